// render_bench.cpp: frames per second and CPU time per frame of drawing a world at 1280 × 720:
// the stress scene (N cubes of 1 m on a 2 m grid under one sun) or the shipped gameplay scene.
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/scene_components.h"
#include "engine/world.h"
#include "render/framebuffer.h"
#include "render/gl_context.h"
#include "render/scene_renderer.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"
#include "view/frame_capture.h"

namespace cm {
namespace {

using Clock = std::chrono::steady_clock;
// Draws a scene frame after frame at a fixed size and prints one RESULT line of timings and draw
// counts. main fills Options from the command line; bench opens the GL context, makes the world
// (StressScene or the game's own) and hands it to run. Each frame goes from the simulated world
// through a captured SceneView to a framebuffer and then the window, with the clock read between
// stages. Setup order counts: the context comes before the renderer's init, and the scene's
// defaults before the options that override them.
constexpr double kFrame = 1.0 / 60;

struct Options {
    std::string scene = "stress";
    int cubes = 10000;
    bool shadows = false;
    int frames = 300;
    int warm = 60;
    int width = 1280, height = 720;
    float shadow_distance = 0;  // 0: the renderer's own
    int samples = 4;
    std::string quality = "default";
    // In the stress scene this changes only the sky; the sun keeps its shadows setting.
    bool night = false;
    int lamps = 0;  // stress scene: point lamps over the grid, lit by a night sky
    std::string png;
};

// The cubes in rows on the ground, one material, the sun at 50 degrees, a camera over the grid
// that sees them all.
class StressScene {
public:
    explicit StressScene(const Options& o) {
        register_engine_types(registry_);
        world_ = std::make_unique<HostWorld>(registry_);
        world_->app().set_screen_size(o.width, o.height);
        world_->step(0);
        // The smallest square that holds the cubes, 2 m to a cell: 10,000 cubes give 100 columns
        // and a 200 m grid, 10,001 give 101 and 202 m.
        const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(o.cubes))));
        grid_ = static_cast<float>(cols) * 2;
        // Material is a component, so an object has to carry it. Every cube points at this one,
        // and it must live as long as they do.
        Material& m = world_->create_object("Cubes").add_component<Material>();
        m.color = {0.8f, 0.6f, 0.4f, 1};
        // Each cube sits in the middle of its cell and rests on the ground: with 100 columns, cube
        // 205 is in column 5, row 2, at (11, 0.5, 5).
        for (int i = 0; i < o.cubes; ++i)
            add_mesh(PrimitiveMesh::Box, &m,
                     {static_cast<float>(i % cols) * 2 + 1, 0.5f, static_cast<float>(i / cols) * 2 + 1});
        // The scale takes the plane mesh to be 10 m wide, so a 200 m grid gives 20.
        add_mesh(PrimitiveMesh::Plane, nullptr, {grid_ / 2, 0, grid_ / 2})
            .transform()
            .set_local_scale({grid_ / 10, 1, grid_ / 10});
        GameObject& sun = world_->create_object("Sun");
        sun.transform().set_rotation(Quaternion::euler({50, 30, 0}));
        sun.add_component<Light>().shadows = o.shadows ? LightShadows::Hard : LightShadows::None;
        GameObject& cam = world_->create_object("Main Camera");
        cam.set_tag("MainCamera");
        const Vector3 centre{grid_ / 2, 0, grid_ / 2};
        // Equal height and distance back make the camera look down at 45 degrees. For a 200 m grid
        // it is at (100, 150, -50), and the far corners, about 308 m away, are well inside the 800
        // m far plane.
        const Vector3 eye = centre + Vector3{0, 0.75f * grid_, -0.75f * grid_};
        cam.transform().set_position_and_rotation(eye, Quaternion::look_rotation(centre - eye));
        Camera& c = cam.add_component<Camera>();
        c.fieldOfView = 70;
        c.nearClipPlane = 0.05f;
        c.farClipPlane = 4 * grid_;
        add_lamps(o.lamps);
        if (o.night || o.lamps > 0) {
            Material& sky = world_->create_object("NightSky").add_component<Material>();
            sky.color = {0.05f, 0.05f, 0.15f, 1};
            world_->create_object("RenderSettings").add_component<RenderSettings>().skybox = &sky;
        }
    }
    HostWorld& world() { return *world_; }
    // The peer's shadows reach twice across the grid.
    float shadow_distance() const { return 2 * grid_; }

private:
    // Lamps 3 m over the grid in rows, each reaching 6 m.
    void add_lamps(int n) {
        // Uses grid_, so the constructor must have set it. 100 lamps on a 200 m grid stand 20 m
        // apart, the first at (10, 3, 10). With no lamps cols is 0, and the loop that divides by
        // it does not run.
        const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        for (int i = 0; i < n; ++i) {
            GameObject& o = world_->create_object("Lamp");
            const float step = grid_ / static_cast<float>(cols);
            o.transform().set_position(
                {(static_cast<float>(i % cols) + 0.5f) * step, 3, (static_cast<float>(i / cols) + 0.5f) * step});
            Light& l = o.add_component<Light>();
            l.lightType = LightType::Point;
            l.intensity = 8;
            l.range = 6;
        }
    }
    GameObject& add_mesh(PrimitiveMesh shape, Material* m, Vector3 at) {
        GameObject& o = world_->create_object("Cube");
        o.transform().set_position(at);
        MeshRenderer& r = o.add_component<MeshRenderer>();
        r.mesh = shape;
        if (m) r.materials.push_back(m);
        return o;
    }
    // Declared before world_, so it is destroyed after the world that was made from it.
    Registry registry_;
    std::unique_ptr<HostWorld> world_;
    float grid_ = 0;
};

struct Timings {
    // One entry per measured frame. cpu_us is elapsed time on the calling thread from the start of
    // the step to the end of present: it includes step_us and capture_us, but not the swap or the
    // wait for the GPU.
    std::vector<double> frame_us, cpu_us, step_us, capture_us;
    double total_us = 0;
    double all_threads_us = 0;
    render::SceneStats stats;
};

// Processor time of every thread of the process (the renderer's own workers too), in µs.
double process_cpu_us() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto us = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    return us(u.ru_utime) + us(u.ru_stime);
}

// Takes a copy, so sorting leaves the caller's samples in frame order. An even count gives the
// upper of the two middle values: 3 for {1, 2, 3, 4}.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The gameplay scene's night: its night sky and the sun's shadows off, as the day's cycle leaves them.
void make_night(World& world) {
    Material* night = nullptr;
    // If several objects have the name, the last one decides; if that leaves no material, the sky
    // stays as it was.
    for (GameObject* o : world.objects())
        if (o->name() == "NightSky") night = o->get_component<Material>();
    if (RenderSettings* settings = RenderSettings::of(world); settings && night) settings->skybox = night;
    for (GameObject* o : world.objects())
        if (Light* l = o->get_component<Light>(); l && l->lightType == LightType::Directional)
            l->shadows = LightShadows::None;
}

// One frame as a game would run it: simulate, capture, draw (multisampled), show.
Timings run(HostWorld& world, render::GlContext& gl, render::SceneRenderer& renderer, render::Framebuffer& target,
            const Options& o) {
    Timings t;
    view::SceneView scene;
    Clock::time_point previous = Clock::now(), start = previous;
    for (int f = 0; f < o.warm + o.frames; ++f) {
        const Clock::time_point begin = Clock::now();
        world.step(kFrame);
        const Clock::time_point stepped = Clock::now();
        view::capture_scene(world, scene);
        const Clock::time_point captured = Clock::now();
        target.bind(o.width, o.height);
        renderer.draw(scene, o.width, o.height);
        target.resolve();
        target.present(o.width, o.height);
        const Clock::time_point submitted = Clock::now();
        gl.swap();
        // Waits until the GPU has finished, so the frame's time includes its drawing and no work
        // carries over into the next.
        glFinish();
        const Clock::time_point end = Clock::now();
        if (f == o.warm) {
            // previous is still the end of the last warm-up frame, or the time before the loop if
            // there was none, so total_us spans every measured frame whole.
            start = previous;
            t.all_threads_us = -process_cpu_us();
        }
        if (f >= o.warm) {
            t.cpu_us.push_back(std::chrono::duration<double, std::micro>(submitted - begin).count());
            t.step_us.push_back(std::chrono::duration<double, std::micro>(stepped - begin).count());
            t.capture_us.push_back(std::chrono::duration<double, std::micro>(captured - stepped).count());
            t.frame_us.push_back(std::chrono::duration<double, std::micro>(end - previous).count());
        }
        previous = end;
    }
    t.total_us = std::chrono::duration<double, std::micro>(previous - start).count();
    t.all_threads_us += process_cpu_us();
    t.stats = renderer.stats();
    return t;
}

// Draws the world again without stepping it, so the picture shows the state the last frame left.
// The multisampled image has to be resolved before its pixels can be read.
bool save_png(HostWorld& world, render::SceneRenderer& renderer, render::Framebuffer& target, const Options& o,
              std::string& error) {
    view::SceneView scene;
    view::capture_scene(world, scene);
    target.bind(o.width, o.height);
    renderer.draw(scene, o.width, o.height);
    target.resolve();
    std::vector<std::uint8_t> rgba;
    target.read(rgba);
    return render::write_png(o.png, o.width, o.height, rgba, error);
}

int bench(const Options& o) {
    // Declared first so that it is destroyed last: the renderer and the target go while the
    // context still exists.
    render::GlContext gl;
    render::SceneRenderer renderer;
    render::Framebuffer target;
    std::string error;
    if (!gl.open("City Mission render bench", o.width, o.height, true, error) || !renderer.init(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<StressScene> stress;
    Game game;
    HostWorld* world = nullptr;
    if (o.scene == "stress") {
        stress = std::make_unique<StressScene>(o);
        renderer.set_shadow_distance(stress->shadow_distance());
        world = &stress->world();
    } else {
        if (!game.open({CM_BENCH_CONTENT_DIR, ":memory:"}, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        world = &game.world();
        world->app().set_screen_size(o.width, o.height);
        // A later visit at level 0's start: no balloon intro.
        world->store().set_int("Baloon", 1);
        world->load_scene(2);
        // The first of these steps builds the scene, so make_night has to come after them to find
        // its objects.
        for (int i = 0; i < 120; ++i) world->step(kFrame);
        if (o.night) make_night(*world);
    }
    // Comes after the stress scene's own setting so that the option wins; 0 leaves what is there.
    if (o.shadow_distance > 0) renderer.set_shadow_distance(o.shadow_distance);
    const bool low = o.quality == "low";
    renderer.set_quality(low ? render::Quality::Low : render::Quality::Default);
    // Low quality turns multisampling off whatever --samples says.
    target.set_samples(low ? 1 : o.samples);
    const Timings t = run(*world, gl, renderer, target, o);
    // shadow tells whether the last frame had casters, not whether --shadows was given. fps comes
    // from the whole measured time, so 300 frames in 2.5 s give 120, while the times beside it
    // marked as frame, cpu, step and capture are medians.
    std::printf(
        "RESULT bench=render scene=%s meshes=%d shadow=%d frames=%d fps=%.2f median_frame_us=%.0f cpu_us=%.0f "
        "step_us=%.0f capture_us=%.0f all_threads_us=%.0f drawn=%d casters=%d cascades=%d lamps=%d samples=%d "
        "draw_calls=%d driver=%s renderer=%s\n",
        o.scene.c_str(), t.stats.meshes, t.stats.shadow_casters > 0 ? 1 : 0, o.frames, o.frames * 1e6 / t.total_us,
        median(t.frame_us), median(t.cpu_us), median(t.step_us), median(t.capture_us), t.all_threads_us / o.frames,
        t.stats.drawn, t.stats.shadow_casters, t.stats.cascades, t.stats.lamps, target.samples(), t.stats.draw_calls,
        gl.driver(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (!o.png.empty() && !save_png(*world, renderer, target, o, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace
}  // namespace cm

int main(int argc, char** argv) {
    cm::Options o;
    CLI::App app{"Frames per second of drawing a world at a window's size"};
    app.add_option("--scene", o.scene, "stress or gameplay")->check(CLI::IsMember({"stress", "gameplay"}));
    app.add_option("-n,--cubes", o.cubes, "cubes of the stress scene");
    app.add_flag("--shadows", o.shadows, "the sun casts shadows (stress scene)");
    app.add_option("--frames", o.frames, "frames measured");
    app.add_option("--warm", o.warm, "frames before measuring");
    app.add_option("--shadow-distance", o.shadow_distance, "how far the sun's shadows reach (metres)");
    app.add_option("--samples", o.samples, "multisampling (1: none)");
    app.add_option("--quality", o.quality, "default or low")->check(CLI::IsMember({"default", "low"}));
    app.add_flag("--night", o.night, "the night sky: lamps on, the sun's shadows off (gameplay scene)");
    app.add_option("--lamps", o.lamps, "point lamps over the stress scene's grid, by night");
    app.add_option("--png", o.png, "writes the last frame here");
    // Returns from main itself on --help or a bad argument. The IsMember check above lets bench
    // take every scene other than stress as gameplay.
    CLI11_PARSE(app, argc, argv);
    return cm::bench(o);
}
