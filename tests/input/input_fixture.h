#pragma once
// input_fixture.h: a 1280 × 720 canvas of one of each control, and the desktop input over it.
#include <memory>
#include <string>
#include <vector>

#include "character_controls.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "input/desktop_input.h"
#include "runtime/world_fixture.h"

namespace cm::test {

// Writes "<object>.<event>" for the pointer events on its object, and what bindings hand it.
class Probe : public Component, public PointerHandler {
public:
    static void describe(TypeBuilder<Probe>& t) {
        t.op("Note", &Probe::Note).op("Ended", &Probe::Ended).op("Changed", &Probe::Changed);
    }
    static inline std::vector<std::string>* journal = nullptr;
    void Note(std::string what) { add(what); }
    void Ended(std::string text) { add("end " + text); }
    void Changed(float v) { add("changed " + Value::of(static_cast<double>(v)).to_string()); }
    void on_pointer_enter() override { add(game_object().name() + ".enter"); }
    void on_pointer_exit() override { add(game_object().name() + ".exit"); }
    void on_pointer_down() override { add(game_object().name() + ".down"); }
    void on_pointer_up() override { add(game_object().name() + ".up"); }

private:
    void add(std::string what) {
        if (journal) journal->push_back(std::move(what));
    }
};

// Canvas units are screen pixels here (the reference resolution is the screen's). Rectangles
// are given from the top left, as the mouse is:
//   Play    button 100..300 × 520..620, with a Label image inside it and a Probe
//   Volume  slider 400..600 × 580..620, 0..10
//   Steps   slider 400..600 × 480..520, 0..4 in whole numbers
//   Name    input field 700..900 × 570..620
//   Pad     event trigger 1000..1100 × 520..620
//   Stick   the on-screen joystick 1100..1260 × 160..320
//   Cover   a full-screen panel over them all, hidden
class InputTest : public WorldTest {
protected:
    void register_extra(Registry& r) override {
        register_type<Probe>(r, "Probe");
        register_type<VirtualJoystick>(r, "VirtualJoystick");
    }

    void SetUp() override {
        WorldTest::SetUp();
        Probe::journal = &journal;
        notes = &spawn("Notes").add_component<Probe>();
        canvas = &spawn("Canvas");
        canvas->add_component<Canvas>();
        play = &widget("Play", 100, 520, 200, 100);
        play->add_component<Probe>();
        auto& b = play->add_component<Button>();
        b.onClick = {note("Play.click")};
        widget("Label", 20, 40, 100, 40, &play->transform()).add_component<Image>();
        volume = &slider("Volume", 580, 10, false);
        steps = &slider("Steps", 480, 4, true);
        name = &widget("Name", 700, 570, 200, 50).add_component<InputField>();
        name->onEndEdit = {ended()};
        pad = &widget("Pad", 1000, 520, 100, 100);
        auto& t = pad->add_component<EventTrigger>();
        t.onPointerEnter = {note("Pad.enter")};
        t.onPointerExit = {note("Pad.exit")};
        t.onPointerDown = {note("Pad.down")};
        t.onPointerUp = {note("Pad.up")};
        GameObject& pad_image = widget("Stick", 1100, 160, 160, 160);
        pad_image.add_component<Image>();
        stick = &pad_image.add_component<VirtualJoystick>();
        cover = &spawn("Cover", &canvas->transform());
        auto& rt = cover->add_component<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.width = rt.height = 0;
        cover->add_component<Image>();
        cover->set_active(false);
        input = std::make_unique<DesktopInput>(*world);
    }

    void TearDown() override {
        input.reset();
        Probe::journal = nullptr;
        WorldTest::TearDown();
    }

    // An object on the canvas (or below parent) at x, y from its parent's top left.
    GameObject& widget(const std::string& n, float x, float y, float w, float h, Transform* parent = nullptr) {
        GameObject& o = spawn(n, parent ? parent : &canvas->transform());
        auto& rt = o.add_component<RectTransform>();
        // Rect transforms run up from the bottom: pinned at the top left, the offset goes down.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
        rt.anchoredPosition = {x, -y};
        rt.width = w;
        rt.height = h;
        return o;
    }

    Slider& slider(const std::string& n, float y, float max, bool whole) {
        auto& s = widget(n, 400, y, 200, 40).add_component<Slider>();
        s.maxValue = max;
        s.wholeNumbers = whole;
        return s;
    }

    // A binding that notes text when it runs.
    Binding note(std::string text) {
        Binding b = to_notes("Note");
        b.has_arg = true;
        b.arg = Value::of(std::move(text));
        return b;
    }
    // A binding that notes "end TEXT" with the text its event hands it.
    Binding ended() { return to_notes("Ended"); }

    Binding to_notes(const char* op) {
        Binding b;
        b.target = &notes->game_object();
        b.type = &notes->type();
        b.op = b.type->op(op);
        return b;
    }

    void click_at(Vector2 p) {
        input->mouse_down(p);
        input->mouse_up(p);
    }

    Probe* notes = nullptr;
    GameObject* canvas = nullptr;
    GameObject* play = nullptr;
    Slider* volume = nullptr;
    Slider* steps = nullptr;
    InputField* name = nullptr;
    GameObject* pad = nullptr;
    VirtualJoystick* stick = nullptr;
    GameObject* cover = nullptr;
    std::unique_ptr<DesktopInput> input;
};

}  // namespace cm::test
