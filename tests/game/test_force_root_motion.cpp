// Root-motion forcing: while its state plays, the brain's root-motion flags follow the character's
// tilt; leaving the state clears them (or not); a missing brain is reported each time it is needed.
#include <gtest/gtest.h>

#include <memory>

#include "character.h"
#include "character/force_root_motion.h"
#include "menu_fixture.h"

namespace cm::test {
namespace {

constexpr const char* kNoBrain = "the use of the root motion was not possible, could not find a Kes Controller";

class ForceRootMotionTest : public MenuTest {
protected:
    // "Hero": an animator in Idle and, unless told otherwise, the framework's brain; the behaviour
    // belongs to the Roll state.
    void build(bool with_brain = true) {
        GameObject& o = object("Hero");
        animator = &o.add_component<Animator>();
        if (with_brain) brain = &o.add_component<PlayerCharacter>();
        behaviour = &o.add_component<ForceRootMotion>();
        behaviour->state = "Roll";
        frame();
    }
    void tilt(float degrees) { animator->transform().set_rotation(Quaternion::euler({0, 30, degrees})); }
    // Plays state and runs the pass that switches to it.
    void play(const char* state) {
        animator->play(state);
        frame();
    }

    Animator* animator = nullptr;
    PlayerCharacter* brain = nullptr;
    ForceRootMotion* behaviour = nullptr;
};

TEST_F(ForceRootMotionTest, WhileTheStatePlaysTheFlagsFollowTheTilt) {
    struct Case {
        const char* name;
        float roll;  // degrees about the forward axis
        bool rotation;
        bool root_motion;
        bool root_motion_rotation;
    };
    const Case cases[] = {
        {"upright, d = 1", 0, false, true, false},
        {"upright, with rotation", 0, true, true, true},
        {"tilted 45 degrees, d about 0.71", 45, true, false, false},
        {"on a wall, d = 0", 90, true, false, false},
        {"upside down, d = -1", 180, true, true, true},
        {"d just above 0.8", 36.86f, true, true, true},
        {"d just below 0.8", 36.88f, true, false, false},
        {"d just below -0.8", 143.14f, false, true, false},
        {"d just above -0.8", 143.12f, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        behaviour->ForceRootMotionRotation = c.rotation;
        // The opposite of what is expected, so every write shows.
        brain->rootMotion = !c.root_motion;
        brain->rootMotionRotation = !c.root_motion_rotation;
        tilt(c.roll);
        play("Roll");
        EXPECT_EQ(brain->rootMotion, !c.root_motion) << "entering changes nothing";
        EXPECT_EQ(brain->rootMotionRotation, !c.root_motion_rotation);
        frame();
        EXPECT_EQ(brain->rootMotion, c.root_motion);
        EXPECT_EQ(brain->rootMotionRotation, c.root_motion_rotation);
        world->destroy_immediate(animator->game_object());
    }
}

TEST_F(ForceRootMotionTest, TiltingDuringTheStateTurnsRootMotionOffAndBackOn) {
    build();
    play("Roll");
    frame();
    EXPECT_TRUE(brain->rootMotion);
    tilt(45);
    frame();
    EXPECT_FALSE(brain->rootMotion);
    tilt(0);
    frame();
    EXPECT_TRUE(brain->rootMotion);
}

TEST_F(ForceRootMotionTest, LeavingTheStateClearsTheFlagsOnlyWhenAskedTo) {
    for (bool disable : {true, false}) {
        SCOPED_TRACE(disable ? "DisableOnEndTransition" : "kept on");
        build();
        behaviour->ForceRootMotionRotation = true;
        behaviour->DisableOnEndTransition = disable;
        play("Roll");
        frame();
        ASSERT_TRUE(brain->rootMotion);
        play("Idle");
        EXPECT_EQ(brain->rootMotion, !disable);
        EXPECT_EQ(brain->rootMotionRotation, !disable);
        frame(3);
        EXPECT_EQ(brain->rootMotion, !disable) << "nothing else writes them once the state is left";
        world->destroy_immediate(animator->game_object());
    }
}

TEST_F(ForceRootMotionTest, AMissingBrainIsReportedOnEntryEveryUpdateAndOnceOnExit) {
    build(false);
    LogCapture log(world->log());
    play("Roll");
    EXPECT_EQ(log.count(LogLevel::Error), 1) << "on entry";
    frame(3);
    EXPECT_EQ(log.count(LogLevel::Error), 4) << "on every update";
    // A brain that turns up now is not looked for on the way out.
    PlayerCharacter& late = animator->game_object().add_component<PlayerCharacter>();
    late.rootMotion = true;
    play("Idle");
    EXPECT_EQ(log.count(LogLevel::Error), 5) << "once on exit";
    EXPECT_TRUE(late.rootMotion);
    for (const auto& line : log.lines()) EXPECT_EQ(line.text, kNoBrain);
    frame(2);
    EXPECT_EQ(log.count(LogLevel::Error), 5) << "another state's passes say nothing";
}

TEST_F(ForceRootMotionTest, TheBrainFoundOnEntryIsKeptInController) {
    build();
    play("Roll");
    const FieldInfo* field = behaviour->type().field("Controller");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type->get(field->address(behaviour)).component, brain);
    for (const char* f : {"ForceRootMotionRotation", "DisableOnEndTransition", "state"})
        EXPECT_NE(behaviour->type().field(f), nullptr) << f;
}

}  // namespace
}  // namespace cm::test
