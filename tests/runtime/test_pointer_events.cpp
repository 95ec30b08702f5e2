// Pointer events reach the object's enabled pointer handlers, then its event trigger.
#include <string>
#include <vector>

#include "engine/binding.h"
#include "engine/ui.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

// Notes each pointer event under its object's name and its label.
class Pad : public Component, public PointerHandler {
public:
    // Describes nothing to the registry: the tests set label and hide_on_down straight on the
    // component.
    static void describe(TypeBuilder<Pad>&) {}
    std::string label = "pad";
    bool hide_on_down = false;
    void note(const char* what) {
        // Entries read object.label.event, such as "Stick.a.enter", so pads on one object can be
        // told apart. Without a journal the event goes unrecorded.
        if (Recording::journal) Recording::journal->push_back(game_object().name() + "." + label + "." + what);
    }
    void on_pointer_enter() override { note("enter"); }
    void on_pointer_exit() override { note("exit"); }
    void on_pointer_down() override {
        note("down");
        // Runs while raise_pointer_event is still working through the object's handlers, and after
        // the note, so "down" stands in the journal before anything the hiding causes.
        if (hide_on_down) game_object().set_active(false);
    }
    void on_pointer_up() override { note("up"); }
};

class PointerEvents : public WorldTest {
protected:
    void register_extra(Registry& r) override { register_type<Pad>(r, "Pad"); }
    Pad& pad(GameObject& o, const char* label) {
        Pad& p = o.add_component<Pad>();
        p.label = label;
        return p;
    }
    // An event trigger whose pointer-down pings the object's Recording.
    EventTrigger& trigger(GameObject& o) {
        auto& r = o.add_component<Recording>();
        // Drops whatever adding the Recording wrote, so that later expectations hold only what the
        // events cause.
        take();
        auto& t = o.add_component<EventTrigger>();
        Binding b;
        b.target = &o;
        b.type = &r.type();
        b.op = r.type().op("Ping");
        // Only pointer-down gets a binding, which is why "Stick.Ping" is expected for Down and for
        // no other event.
        t.onPointerDown.push_back(b);
        return t;
    }
};

TEST_F(PointerEvents, EachEventReachesEveryEnabledHandlerInOrderThenTheTrigger) {
    GameObject& o = spawn("Stick");
    pad(o, "a");
    // Sits between two enabled pads, so the expected lists show both that it is skipped and that
    // the walk goes on past it.
    pad(o, "off").set_enabled(false);
    pad(o, "b");
    trigger(o);
    struct Case {
        PointerEvent e;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {PointerEvent::Enter, {"Stick.a.enter", "Stick.b.enter"}},
        {PointerEvent::Down, {"Stick.a.down", "Stick.b.down", "Stick.Ping"}},
        {PointerEvent::Up, {"Stick.a.up", "Stick.b.up"}},
        {PointerEvent::Exit, {"Stick.a.exit", "Stick.b.exit"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.e));
        EXPECT_TRUE(raise_pointer_event(o, k.e));
        EXPECT_EQ(take(), k.seen);
    }
}

TEST_F(PointerEvents, WhatAnswersDecidesTheResult) {
    struct Case {
        const char* name;
        bool handler_enabled;
        bool has_trigger;
        bool trigger_enabled;
        bool active;
        bool answered;
    };
    const Case cases[] = {
        {"a handler alone answers", true, false, false, true, true},
        {"a trigger alone answers", false, true, true, true, true},
        {"disabled handler, no trigger", false, false, false, true, false},
        {"disabled handler and trigger", false, true, false, true, false},
        {"hidden object: nothing answers", true, true, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& o = spawn("Target");
        // Each target has a pad; in the rows without an answering handler it is merely disabled.
        // The object without one is tried after the loop.
        pad(o, "p").set_enabled(k.handler_enabled);
        if (k.has_trigger) trigger(o).set_enabled(k.trigger_enabled);
        o.set_active(k.active);
        // Hiding the object may itself be journaled, so the journal is emptied just before the
        // event.
        take();
        EXPECT_EQ(raise_pointer_event(o, PointerEvent::Down), k.answered);
        EXPECT_EQ(take().empty(), !k.answered);
        world->destroy_immediate(o);
    }
    EXPECT_FALSE(raise_pointer_event(spawn("Bare"), PointerEvent::Down));
}

TEST_F(PointerEvents, AHandlerHidingItsObjectEndsTheEventThere) {
    GameObject& o = spawn("Button");
    pad(o, "first").hide_on_down = true;
    pad(o, "second");
    trigger(o);
    EXPECT_TRUE(raise_pointer_event(o, PointerEvent::Down));
    // "Button.on_disable" comes from the Recording that trigger() added. Neither the second pad
    // nor the Ping follows it, yet the event counts as answered because the first pad got it.
    EXPECT_EQ(take(), (std::vector<std::string>{"Button.first.down", "Button.on_disable"}));
}

}  // namespace
}  // namespace cm::test
