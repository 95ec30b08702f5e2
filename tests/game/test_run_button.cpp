// Run button: pointer events against the movement stick, the run lock on real time and the
// widget's pulse, on a real widget beside the framework's button and joystick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/run_button.h"
#include "character_controls.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game_world_fixture.h"

namespace cm::test {
namespace {

// Feeds a RunButton pointer events and stepped frames, then reads back the button flags, the run
// lock, the log and the widget's scale. SetUp gives each test the same widget, carrying both the
// framework's VirtualButton and the RunButton, with a hidden lock image below it. The order of
// calls matters: the stick must be set before Enter is raised, because the button looks at it at
// that moment. After that the time stepped decides the rest, since the lock comes one second after
// a running Enter and the pulse plays out over several frames.
class RunButtonTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        GameObject& stick = spawn("Joystick");
        stick.add_component<VirtualJoystick>();
        widget = &spawn("Run");
        button = &widget->add_component<VirtualButton>();
        run = &widget->add_component<RunButton>();
        lock = &spawn("Lock", &widget->transform());
        lock->set_active(false);
        run->playerJoystick = stick.get_component<VirtualJoystick>();
        run->lockImage = lock;
        run->runningLockDuration = 1;
        log = std::make_unique<LogCapture>(world->log());
        // Whatever this frame logs is captured too. Tests that compare the whole log without
        // clearing it, such as the plain tap, rely on it logging nothing.
        frame();
    }
    void TearDown() override {
        // The capture was made from the world's log, so it goes before the base fixture tears
        // down.
        log.reset();
        GameWorldTest::TearDown();
    }
    void stick(float vertical) { world->input().set_axis("Vertical", vertical); }
    // The event goes straight to the widget, with no screen position. A failed ASSERT here leaves
    // only this helper, and the test itself runs on.
    void pointer(PointerEvent e) { ASSERT_TRUE(raise_pointer_event(*widget, e)); }
    bool pressed() const {
        // EXPECT and not ASSERT, because ASSERT can only return from a void function.
        EXPECT_EQ(button->isPressed, button->pressedLook) << "the two flags go together";
        return button->isPressed;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : log->lines()) out.push_back(l.text);
        return out;
    }
    float scale() const { return widget->transform().local_scale().x; }
    void frames_of(double dt, int n) {
        for (int i = 0; i < n; ++i) world->step(dt);
    }
    // From entering with the stick pushed to the lock, at 60 frames a second.
    void run_until_locked() {
        stick(0.6f);
        pointer(PointerEvent::Enter);
        frame(60);
        ASSERT_TRUE(run->isRunningLocked);
    }

    GameObject* widget = nullptr;
    GameObject* lock = nullptr;
    VirtualButton* button = nullptr;
    RunButton* run = nullptr;
    std::unique_ptr<LogCapture> log;
};

TEST_F(RunButtonTest, EnteringRunsOnlyWithTheStickPushedBeyondHalfWayEitherWay) {
    struct Case {
        float vertical;
        bool runs;
    };
    // The limit itself does not count, and the sign is ignored: 0.5 and -0.5 stay still, 0.5001
    // and -0.8 run.
    for (Case c : {Case{0.6f, true}, Case{0.5f, false}, Case{-0.8f, true}, Case{-0.5f, false}, Case{0.0f, false},
                   Case{0.5001f, true}}) {
        SCOPED_TRACE(c.vertical);
        log->clear();
        stick(c.vertical);
        pointer(PointerEvent::Enter);
        EXPECT_TRUE(run->isHovering);
        EXPECT_EQ(pressed(), c.runs);
        EXPECT_EQ(lines(), c.runs ? std::vector<std::string>{"Player is running!"} : std::vector<std::string>{});
        frame();
        pointer(PointerEvent::Exit);
        EXPECT_FALSE(run->isHovering);
        EXPECT_FALSE(pressed());
    }
}

TEST_F(RunButtonTest, PushingTheStickAfterEnteringRunsOnlyOnceTheFingerEntersAgain) {
    stick(0);
    pointer(PointerEvent::Enter);
    stick(1);
    // Enter has already read the stick at 0, so ten frames with it fully pushed change nothing.
    frame(10);
    EXPECT_FALSE(pressed());
    pointer(PointerEvent::Exit);
    pointer(PointerEvent::Enter);
    EXPECT_TRUE(pressed());
}

TEST_F(RunButtonTest, APlainTapOnlyLogsThePress) {
    stick(0);
    pointer(PointerEvent::Enter);
    pointer(PointerEvent::Down);
    // 1.5 s, well past the 1 s lock duration, so a lock wrongly started by the press would show by
    // now.
    frame(90);
    EXPECT_EQ(lines(), std::vector<std::string>{" Button Pressed"});
    EXPECT_FALSE(pressed());
    EXPECT_FALSE(run->isRunningLocked);
    EXPECT_FALSE(lock->active_self());
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(RunButtonTest, LeavingReleasesTheButtonUnlessTheRunIsLocked) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        stick(0.9f);
        pointer(PointerEvent::Enter);
        // Written directly, so the test covers only what Exit decides and need not wait out the
        // duration.
        run->isRunningLocked = locked;
        pointer(PointerEvent::Exit);
        EXPECT_EQ(pressed(), locked);
    }
}

TEST_F(RunButtonTest, SetVirtualRunButtonWritesBothFlags) {
    for (bool state : {true, false, true}) {
        // Called by its registered name, so renaming the op breaks this test even if the method
        // still works.
        const OpInfo* op = run->type().op("SetVirtualRunButton");
        ASSERT_NE(op, nullptr);
        std::vector<Value> args{Value::of(state)};
        op->call(*run, args);
        EXPECT_EQ(pressed(), state);
    }
}

TEST_F(RunButtonTest, AFingerRestingOnTheButtonLocksTheRunAfterTheLockDurationOfRealTime) {
    struct Case {
        const char* what;
        float time_scale;
    };
    for (Case c : {Case{"normal time", 1}, Case{"slow motion", 0.25f}}) {
        SCOPED_TRACE(c.what);
        log->clear();
        run->isRunningLocked = false;
        lock->set_active(false);
        world->set_time_scale(c.time_scale);
        stick(0.6f);
        pointer(PointerEvent::Enter);
        // 59/60 s is just short of the duration. In slow motion 60 frames are only 0.25 s of
        // scaled time, so a lock on the next frame shows that real time is counted.
        frame(59);
        EXPECT_FALSE(run->isRunningLocked);
        EXPECT_FALSE(lock->active_self());
        frame();  // 1 s of real time
        EXPECT_TRUE(run->isRunningLocked);
        EXPECT_TRUE(lock->active_self());
        EXPECT_TRUE(pressed());
        EXPECT_EQ(lines(), (std::vector<std::string>{"Player is running!", "LOCK NOW"}));
        // Locked: the finger can leave and the run goes on.
        pointer(PointerEvent::Exit);
        stick(0);
        frame(30);
        EXPECT_TRUE(pressed());
        world->set_time_scale(1);
        // One second at normal speed outlasts the 0.4 s pulse, so the next case does not begin in
        // the middle of it.
        frame(60);  // the pulse ends
    }
}

TEST_F(RunButtonTest, ALockComesOnlyForAFingerThatStayedTheWholeDuration) {
    stick(0.6f);
    pointer(PointerEvent::Enter);
    frame(30);
    pointer(PointerEvent::Exit);
    stick(0);
    pointer(PointerEvent::Enter);  // back on the button, but not running
    // The first Enter would have locked 30 frames into this wait, so a count that survived the
    // Exit would show.
    frame(60);
    EXPECT_FALSE(run->isRunningLocked);
    EXPECT_FALSE(pressed());
    // A new run counts from its own start.
    pointer(PointerEvent::Exit);
    stick(0.7f);
    // The stick is pushed but the finger is away, so these 12 frames must not count. If they did,
    // the lock would come 48 frames after Enter and not 60.
    frame(12);
    pointer(PointerEvent::Enter);
    frame(59);
    EXPECT_FALSE(run->isRunningLocked);
    frame();
    EXPECT_TRUE(run->isRunningLocked);
}

TEST_F(RunButtonTest, APressWhileLockedUnlocksHidesTheLockAndPulses) {
    run_until_locked();
    frame(60);  // the lock's pulse is over
    EXPECT_EQ(scale(), 1.0f);
    pointer(PointerEvent::Exit);
    log->clear();
    pointer(PointerEvent::Enter);  // stick still pushed: running again, already locked
    pointer(PointerEvent::Down);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Player is running!", " Button Pressed"}));
    EXPECT_FALSE(run->isRunningLocked);
    EXPECT_FALSE(pressed());
    EXPECT_FALSE(lock->active_self());
    frame();
    EXPECT_GT(scale(), 1.0f) << "the pulse has begun";
    // Two seconds is twice the lock duration, so a count begun by the Enter above would have
    // locked again.
    frame(120);
    EXPECT_FALSE(run->isRunningLocked) << "no lock pending from before";
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(RunButtonTest, ThePulseGrowsToTwoHoldsThenShrinksToExactlyOne) {
    struct Case {
        float from;
        std::vector<float> want;  // the scale after each frame of 0.04 s
    };
    // Up over 0.1 s in three frames, held for 0.15 s of real time (four frames), down over 0.15 s.
    const Case cases[] = {
        {1, {1.4f, 1.8f, 2, 2, 2, 2, 2, 2 - 1 / 3.75f, 2 - 2 / 3.75f, 2 - 3 / 3.75f, 1, 1}},
        {1.5f, {1.7f, 1.9f, 2, 2, 2, 2, 2, 2 - 1 / 3.75f, 2 - 2 / 3.75f, 2 - 3 / 3.75f, 1, 1}},
    };
    // A 0.04 s frame is 0.4 of the 0.1 s rise. From 1 that gives 1.4, 1.8, then a clamped 2; from
    // 1.5 only half a unit is left, so 1.7, 1.9, 2. On the way down a frame is 0.04 / 0.15 = 1 /
    // 3.75, and the fourth would overshoot, so it stops at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        widget->transform().set_local_scale(Vector3::one() * c.from);
        const OpInfo* op = run->type().op("ButtonAnimation");
        ASSERT_NE(op, nullptr);
        op->call(*run, {});
        EXPECT_EQ(scale(), c.from) << "the first step is where it starts";
        std::vector<float> got;
        for (size_t i = 0; i < c.want.size(); ++i) {
            frames_of(0.04, 1);
            got.push_back(scale());
        }
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5f) << "frame " << i + 1;
        const Vector3 end = widget->transform().local_scale();
        // Exact here, where the frames above allow a tolerance: a small remainder would otherwise
        // stay on the widget after the pulse.
        EXPECT_EQ(end.x, 1.0f);
        EXPECT_EQ(end.y, 1.0f);
        EXPECT_EQ(end.z, 1.0f);
    }
}

TEST_F(RunButtonTest, ThePulseStandsStillWhileTimeIsStopped) {
    const OpInfo* op = run->type().op("ButtonAnimation");
    op->call(*run, {});
    world->set_time_scale(0);
    frame(30);
    EXPECT_EQ(scale(), 1.0f);
    world->set_time_scale(1);
    frames_of(0.04, 1);
    // The same 1.4 as a first frame from rest, so the 30 stopped frames added nothing to the
    // pulse's progress.
    EXPECT_NEAR(scale(), 1.4f, 1e-5f);
}

}  // namespace
}  // namespace cm::test
