// fuzz_ui.cpp: arbitrary bytes as a canvas (its reference resolution, a few nested rect transforms
// with images (sprites drawn as shapes among them), texts, buttons, sliders, input fields and
// on-screen sticks, any float values at all, NaN and infinities too) on a screen of any size, captured as a frame and
// drawn into an offscreen context, as a window draws it.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "character_controls.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "packages/package_types.h"
#include "render/framebuffer.h"
#include "render/gl_context.h"
#include "render/ui_renderer.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"
#include "view/frame_capture.h"

namespace {

constexpr int kLargestScreen = 640;

// Values that broke drawing before, and their neighbours; other floats come from raw bits.
constexpr float kEdges[] = {0,    -0.f,  1e-10f, 1e-6f,   0.5f,     1,      -1,     100,   1280, 720,
                            1e6f, 1e20f, 1e30f,  3.4e38f, -3.4e38f, 1e-38f, 1e-45f, 16384, 65536};

float any_float(FuzzedDataProvider& in) {
    const uint8_t mode = in.ConsumeIntegral<uint8_t>();
    if (mode < std::size(kEdges) * 8) return kEdges[mode % std::size(kEdges)];
    if (mode < 240) return std::bit_cast<float>(in.ConsumeIntegral<uint32_t>());
    if (mode < 248) return mode & 1 ? __builtin_inff() : -__builtin_inff();
    return __builtin_nanf("");
}

cm::Vector2 any_vector(FuzzedDataProvider& in) { return {any_float(in), any_float(in)}; }

// Sprites the renderer draws as shapes of their own.
const cm::Asset kSprites[] = {{"sprite", "Avatar3", {}},   {"sprite", "HandIcon", {}},  {"sprite", "PistolIcon", {}},
                              {"sprite", "RifleIcon", {}}, {"sprite", "Crosshair", {}}, {"sprite", "LogoCircle", {}},
                              {"sprite", "Panel", {}}};

cm::Color any_color(FuzzedDataProvider& in) { return {any_float(in), any_float(in), any_float(in), any_float(in)}; }

struct Fixture {
    cm::Registry registry;
    std::unique_ptr<cm::HostWorld> world;
    cm::render::GlContext gl;
    cm::render::UiRenderer ui;
    cm::render::Framebuffer target;
    cm::view::FrameView frame;

    Fixture() {
        cm::register_engine_types(registry);
        cm::register_package_types(registry);
        world = std::make_unique<cm::HostWorld>(registry);
        world->step(0);
        std::string error;
        if (!gl.open("fuzz ui", 64, 64, false, error) || !ui.init(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
    }
};

void node(cm::World& world, FuzzedDataProvider& in, std::vector<cm::GameObject*>& made) {
    cm::GameObject* parent = made[in.ConsumeIntegralInRange<size_t>(0, made.size() - 1)];
    cm::GameObject& o = world.create_object("Node", &parent->transform());
    made.push_back(&o);
    if (in.ConsumeBool()) {
        auto& rt = o.add_component<cm::RectTransform>();
        rt.width = any_float(in);
        rt.height = any_float(in);
        rt.anchoredPosition = any_vector(in);
        rt.anchorMin = any_vector(in);
        rt.anchorMax = any_vector(in);
        rt.pivot = any_vector(in);
    }
    if (in.ConsumeBool()) o.transform().set_local_position({any_float(in), any_float(in), any_float(in)});
    const uint8_t parts = in.ConsumeIntegral<uint8_t>();
    if (parts & 1) {
        auto& image = o.add_component<cm::Image>();
        image.color = any_color(in);
        image.fillAmount = any_float(in);
        image.sprite = &kSprites[in.ConsumeIntegralInRange<size_t>(0, std::size(kSprites) - 1)];
    }
    if (parts & 2) {
        auto& text = o.add_component<cm::Text>();
        text.set_text(in.ConsumeRandomLengthString(64));
        text.fontSize = in.ConsumeIntegral<int>();
        text.color = any_color(in);
    }
    if (parts & 4) o.add_component<cm::Button>();
    if (parts & 8) {
        auto& slider = o.add_component<cm::Slider>();
        slider.minValue = any_float(in);
        slider.maxValue = any_float(in);
        slider.set_value_without_notify(any_float(in));
    }
    if (parts & 16) {
        auto& field = o.add_component<cm::InputField>();
        field.set_text(in.ConsumeRandomLengthString(32));
        field.placeholder = in.ConsumeRandomLengthString(16);
    }
    if (parts & 32) o.add_component<cm::VirtualJoystick>();
}

}  // namespace

// libFuzzer checks for leaks after every input that frees less than it takes, and the GL driver
// grows its own heap from input to input: those checks scanned Mesa's heap for most of the run.
// The check at exit stays; a flag given on the command line still wins, coming after this one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char no_leak_checks[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, no_leak_checks);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    FuzzedDataProvider in(data, size);
    const int width = in.ConsumeIntegralInRange(1, kLargestScreen),
              height = in.ConsumeIntegralInRange(1, kLargestScreen);
    cm::HostWorld& world = *f.world;
    world.app().set_screen_size(width, height);
    cm::GameObject& root = world.create_object("Canvas");
    auto& canvas = root.add_component<cm::Canvas>();
    canvas.referenceResolution = any_vector(in);
    canvas.matchWidthOrHeight = any_float(in);
    std::vector<cm::GameObject*> made{&root};
    for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n) node(world, in, made);

    cm::view::capture_frame(world, width, height, f.frame);
    // One target of the largest screen: remaking it at each input's size would cost more than the drawing.
    f.target.bind(kLargestScreen, kLargestScreen);
    f.ui.begin_frame(width, height, 1.0 / 60);
    f.ui.draw_canvas(f.frame.ui, f.frame.minimap, f.frame.scene);
    f.ui.draw_ads(f.frame.ads);
    f.ui.end_frame();

    world.destroy(root);
    world.step(0);
    return 0;
}
