// Configuration faults abandon only the callback, handler or sequence step that meets them.
#include "world_fixture.h"

#include "engine/ui.h"

namespace cm::test {
namespace {

class Faulty : public Component {
public:
    static void describe(TypeBuilder<Faulty>& t) {
        // The button test finds Show by this registered name and calls it through a binding.
        t.field("Panel", &Faulty::Panel).field("Target", &Faulty::Target).op("Show", &Faulty::Show);
    }
    void awake() override {
        // The site is what a fault's message names: owner, field and index. -1 means no index, so
        // a fault on Target reads "Faulty.Target", while a list adds the index that was asked for.
        Panel.bind_site({this, "Panel", -1});
        Target.bind_site({this, "Target", -1});
    }
    void update() override {
        ++updates;
        // A bad index or a missing object throws here, so `updates` counts the calls begun and
        // `after` those that got to the end.
        if (use_index >= 0) Panel[use_index]->set_active(true);
        ++after;
    }
    void Show() {
        Target->set_active(true);
        ++after;
    }
    Sequence Steps() {
        ++steps;
        co_await wait_seconds(0.1);
        // Faults while Panel is empty, which leaves `steps` at 1.
        Panel[0]->set_active(false);
        ++steps;
        co_await wait_seconds(0.1);
        ++steps;
    }
    List<Ref<GameObject>> Panel;
    Ref<GameObject> Target;
    int use_index = -1;
    int updates = 0, after = 0, steps = 0;
};

class Faults : public WorldTest {
protected:
    void register_extra(Registry& r) override { register_type<Faulty>(r, "Faulty"); }
};

TEST_F(Faults, IndexOutOfRangeAbandonsThatUpdateOnly) {
    LogCapture cap(world->log());
    auto& a = spawn("A").add_component<Faulty>();
    // Keeps use_index at -1, so its update never touches the list and must finish in both frames.
    auto& b = spawn("B").add_component<Faulty>();
    a.Panel.push_back(&spawn("P0"));
    a.use_index = 7;
    frame(2);
    EXPECT_EQ(a.updates, 2);
    EXPECT_EQ(a.after, 0);
    EXPECT_EQ(b.after, 2);
    ASSERT_EQ(cap.count(LogLevel::Error), 2);
    EXPECT_EQ(cap.lines()[0].text, "index out of range: Faulty.Panel[7] on 'A' (size 1)");
}

TEST_F(Faults, MissingOrDestroyedReferenceIsReportedWithItsSite) {
    LogCapture cap(world->log());
    auto& a = spawn("A").add_component<Faulty>();
    GameObject& p = spawn("P0");
    a.Panel.push_back(&p);
    // The element gets a site of its own, with its index, because here the index is valid and it
    // is the reference itself that fails.
    a.Panel[0].bind_site({&a, "Panel", 0});
    a.use_index = 0;
    frame();
    EXPECT_EQ(a.after, 1);
    world->destroy_immediate(p);
    frame();
    EXPECT_EQ(a.after, 1);
    ASSERT_EQ(cap.count(LogLevel::Error), 1);
    EXPECT_EQ(cap.lines()[0].text, "missing reference: Faulty.Panel[0] on 'A' (GameObject)");
}

TEST_F(Faults, SequenceEndsAtTheFaultingStep) {
    LogCapture cap(world->log());
    auto& a = spawn("A").add_component<Faulty>();
    a.start_sequence(a.Steps());
    // 30 frames of 1/60 s are 0.5 s, well past both waits: a sequence that went on would have
    // reached 3 steps.
    frame(30);
    EXPECT_EQ(a.steps, 1);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 0u);
    // The component itself goes on.
    EXPECT_EQ(a.updates, 30);
}

TEST_F(Faults, ButtonHandlerStopsAtTheFaultAndTheGameGoesOn) {
    LogCapture cap(world->log());
    GameObject& host = spawn("Host");
    auto& f = host.add_component<Faulty>();
    GameObject& shown = spawn("Shown");
    shown.set_active(false);
    auto& button = spawn("Button").add_component<Button>();
    Binding faulting;
    faulting.target = &host;
    faulting.type = &f.type();
    faulting.op = f.type().op("Show");
    Binding later;
    later.target = &shown;
    later.has_arg = true;
    later.arg = Value::of(true);
    // The order matters: Shown staying inactive proves that the second binding was not reached.
    button.onClick = {faulting, later};
    // The fault is logged and also passed on to whoever called click().
    EXPECT_THROW(button.click(), ConfigFault);
    EXPECT_EQ(cap.lines().at(0).text, "missing reference: Faulty.Target on 'Host' (GameObject)");
    EXPECT_FALSE(shown.active_self());
    frame();
    EXPECT_EQ(f.updates, 1);
}

}  // namespace
}  // namespace cm::test
