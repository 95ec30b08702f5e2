// The animation pass: state behaviours, the rig's rest pose, IK goals and the IK layers.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "vector_expect.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

using Journal = std::vector<std::string>;

// Notes "<state>.<notice>@<normalized time>" for the state it belongs to.
class Watcher : public StateMachineBehaviour {
public:
    // describe_state registers the `state` field that ties a behaviour to its state; the last test
    // looks that field up on this type.
    static void describe(TypeBuilder<Watcher>& t) { describe_state(t); }
    void note(const char* what, const AnimatorStateInfo& info) {
        // snprintf cuts a longer number short rather than overrun the buffer; two decimals are
        // enough to tell the times in these tests apart.
        char t[16];
        std::snprintf(t, sizeof t, "%.2f", info.normalizedTime);
        // With no journal attached the note is dropped, so a Watcher can also run outside a
        // recording test.
        if (Recording::journal) Recording::journal->push_back(state + "." + what + "@" + t);
    }
    void on_state_enter(Animator&, const AnimatorStateInfo& i, int) override { note("enter", i); }
    void on_state_update(Animator&, const AnimatorStateInfo& i, int) override { note("update", i); }
    void on_state_exit(Animator&, const AnimatorStateInfo& i, int) override { note("exit", i); }
};

// Sets the left hand's goal and turns the head in the layers it is told to.
class Reacher : public Component {
public:
    static void describe(TypeBuilder<Reacher>&) {}
    // Noted before `reach` is checked, so a test can switch the goals off and still see which
    // layers were passed, and in what order.
    void on_animator_ik(int layer) override {
        if (Recording::journal) Recording::journal->push_back("ik" + std::to_string(layer));
        if (!reach) return;
        // Dereferenced unchecked: a Reacher needs an Animator on its own object, which hero() adds
        // first.
        Animator& a = *game_object().get_component<Animator>();
        a.set_ik_position(AvatarIKGoal::LeftHand, {1, 2, 3});
        a.set_ik_position_weight(AvatarIKGoal::LeftHand, 0.75f);
        a.set_ik_hint_position(AvatarIKHint::RightKnee, {0, 0.5f, 1});
        a.set_ik_hint_position_weight(AvatarIKHint::RightKnee, 1);
        // Where the head turned 40° faces already: the look-at leaves that turn as it is.
        a.set_look_at_position(Quaternion::euler({0, 40, 0}) * Vector3{0, 0, 5});
        // Only the overall and body weights are given; the head weight keeps its default, which
        // the field table in the last test expects to read 1.
        a.set_look_at_weight(1, 0.25f);
        // Differs from the 10° of the rest pose, so a test can tell whether the head shows this
        // pass's turn or has been put back.
        a.set_bone_local_rotation(HumanBodyBones::Head, Quaternion::euler({0, 40, 0}));
    }
    bool reach = true;
};

// Destroys its object when its state is entered, or in its IK pass.
class Wrecker : public StateMachineBehaviour {
public:
    static void describe(TypeBuilder<Wrecker>& t) { describe_state(t); }
    // Takes this behaviour down along with its object, in the middle of the animator's own pass,
    // so nothing may follow the call.
    void on_state_enter(Animator&, const AnimatorStateInfo&, int) override { world().destroy_immediate(game_object()); }
    void on_animator_ik(int) override {
        // Noted first, since this component is gone once the next statement has run.
        if (Recording::journal) Recording::journal->push_back("wreck");
        world().destroy_immediate(game_object());
    }
};

// Assets by name: the controller's numbers are its states' lengths.
class ControllerContent : public EmptyContent {
public:
    // Only Roll has a length, 2 s. Idle is left out on purpose, so that the state test can show
    // what a state without one gets.
    Asset humanoid{"controller", "Humanoid", {{"Roll", 2.0}}};
};

class AnimatorTest : public WorldTest {
protected:
    void register_extra(Registry& r) override {
        register_type<Watcher>(r, "Watcher");
        register_type<Reacher>(r, "Reacher");
        register_type<Wrecker>(r, "Wrecker");
    }
    // "Hero" with a three-bone rig (hips, spine, head, the head turned 10° at rest), an animator
    // on IK layers, and behaviours for Idle and Roll; woken once all is in place, as a scene is.
    Animator& hero(List<int> layers = {0}) {
        GameObject& o = spawn("Hero");
        // Kept inactive while it is put together. The wake at the end then finds the bones listed
        // and the head already turned, and so takes 10° as the rest pose to go back to.
        o.set_active(false);
        Animator& a = o.add_component<Animator>();
        a.ikPassLayers = layers;
        for (const char* bone : {"Hips", "Spine", "Chest", "Neck", "Head"}) {
            GameObject& b = spawn(bone, &o.transform());
            // A bone is found by its place in this list: Spine is 1 and Head is 4. Chest therefore
            // keeps its slot as a null entry; leaving it out would shift Neck and Head down by
            // one.
            a.humanBones.push_back(std::string(bone) == "Chest" ? nullptr : &b);
        }
        head = &a.humanBones[4]->transform();
        head->set_local_rotation(Quaternion::euler({0, 10, 0}));
        // Idle's watcher is added before Roll's; the state test relies on that order when it picks
        // the second one.
        for (const char* state : {"Idle", "Roll"}) o.add_component<Watcher>().state = state;
        reacher = &o.add_component<Reacher>();
        o.set_active(true);
        // Empties the journal, so a test sees only what happens after the wake.
        take();
        return a;
    }
    // Both pointers are set by hero() and point into the rig it made last, so they hold only as
    // long as that rig does.
    Transform* head = nullptr;
    Reacher* reacher = nullptr;
};

TEST_F(AnimatorTest, TheIKHookRunsOnlyOnAnAnimatorsObjectOncePerListedLayer) {
    struct Case {
        const char* name;
        bool animator;
        bool enabled;
        List<int> layers;
        // The calls of one ordinary frame, with the start already done and fixed updates left out.
        Journal seen;
    };
    const Case cases[] = {
        {"no animator: never called", false, true, {0}, {"A.update", "A.late_update"}},
        {"no IK layers", true, true, {}, {"A.update", "A.late_update"}},
        {"one layer, between update and late update",
         true,
         true,
         {0},
         {"A.update", "A.on_animator_ik", "A.late_update"}},
        {"each layer in order",
         true,
         true,
         {3, 1},
         {"A.update", "A.on_animator_ik", "A.on_animator_ik", "A.late_update"}},
        {"a disabled animator runs no pass", true, false, {0}, {"A.update", "A.late_update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = spawn("A");
        o.add_component<Recording>();
        if (c.animator) {
            Animator& a = o.add_component<Animator>();
            a.ikPassLayers = c.layers;
            a.set_enabled(c.enabled);
        }
        // The first frame also holds the wake and the start; its calls are thrown away so that
        // only repeating frames are compared.
        frame();
        take();
        frame(2);
        // Two frames were run, so the case's calls are expected twice over: with one layer that is
        // update, IK, late update, then the same three again.
        Journal expected = c.seen;
        expected.insert(expected.end(), c.seen.begin(), c.seen.end());
        // Fixed steps fall in some frames; they are not what this test is about.
        Journal j = take();
        std::erase(j, std::string("A.fixed_update"));
        EXPECT_EQ(j, expected);
        // Otherwise this object would go on writing "A." entries into the next case's journal.
        world->destroy_immediate(o);
    }
}

TEST_F(AnimatorTest, LayersArePassedInTheirListedOrder) {
    hero({2, 0, 5}).game_object().get_component<Reacher>()->reach = false;
    frame();
    Journal j = take();
    // rfind from position 0 matches only at the start of the text, so this keeps the "ik" entries
    // and drops the watchers' notes.
    std::erase_if(j, [](const std::string& s) { return s.rfind("ik", 0) != 0; });
    EXPECT_EQ(j, (Journal{"ik2", "ik0", "ik5"}));
}

TEST_F(AnimatorTest, ThePoseSetInTheIKPassHoldsUntilTheNextPassClearsIt) {
    Animator& a = hero();
    frame();
    const IKGoalPose& hand = a.ik_goal(AvatarIKGoal::LeftHand);
    expect_vec(hand.position, {1, 2, 3});
    EXPECT_FLOAT_EQ(hand.positionWeight, 0.75f);
    EXPECT_FLOAT_EQ(a.ik_hint(AvatarIKHint::RightKnee).weight, 1);
    EXPECT_FLOAT_EQ(a.look_at().weight, 1);
    EXPECT_FLOAT_EQ(a.look_at().bodyWeight, 0.25f);
    EXPECT_NEAR(head->local_rotation().euler_angles().y, 40, 1e-3f);
    // Changes made between passes (an update's) do not survive the next pass either.
    a.set_ik_rotation_weight(AvatarIKGoal::RightFoot, 1);
    // With the Reacher silent, nothing sets a goal in the next pass, so the zeros below can only
    // come from the pass clearing the old ones.
    reacher->reach = false;
    frame();
    EXPECT_FLOAT_EQ(a.ik_goal(AvatarIKGoal::LeftHand).positionWeight, 0);
    EXPECT_FLOAT_EQ(a.ik_goal(AvatarIKGoal::RightFoot).rotationWeight, 0);
    EXPECT_FLOAT_EQ(a.ik_hint(AvatarIKHint::RightKnee).weight, 0);
    EXPECT_FLOAT_EQ(a.look_at().weight, 0);
    EXPECT_NEAR(head->local_rotation().euler_angles().y, 10, 1e-3f) << "back to the rest pose of the wake";
}

TEST_F(AnimatorTest, WeightsAreLimitedToZeroToOne) {
    Animator& a = hero();
    // Pairs of given and kept: -0.5 is raised to 0, 1.7 is lowered to 1, and both limits and the
    // value between them stay as they are. No frame is run, so the limit must already hold when
    // the setter returns.
    const float cases[][2] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.7f, 1}};
    for (const auto& [given, kept] : cases) {
        SCOPED_TRACE(given);
        a.set_ik_position_weight(AvatarIKGoal::RightHand, given);
        a.set_ik_rotation_weight(AvatarIKGoal::LeftFoot, given);
        a.set_ik_hint_position_weight(AvatarIKHint::LeftElbow, given);
        a.set_look_at_weight(given, given, given, given, given);
        EXPECT_FLOAT_EQ(a.ik_goal(AvatarIKGoal::RightHand).positionWeight, kept);
        EXPECT_FLOAT_EQ(a.ik_goal(AvatarIKGoal::LeftFoot).rotationWeight, kept);
        EXPECT_FLOAT_EQ(a.ik_hint(AvatarIKHint::LeftElbow).weight, kept);
        const LookAtPose& l = a.look_at();
        for (float w : {l.weight, l.bodyWeight, l.headWeight, l.eyesWeight, l.clampWeight}) EXPECT_FLOAT_EQ(w, kept);
    }
}

TEST_F(AnimatorTest, BonesAreTheRigsObjectsAndMissingOnesAreNull) {
    Animator& a = hero();
    EXPECT_TRUE(a.is_human());
    EXPECT_EQ(a.get_bone_transform(HumanBodyBones::Spine), &a.humanBones[1]->transform());
    EXPECT_EQ(a.get_bone_transform(HumanBodyBones::Chest), nullptr) << "listed as none";
    EXPECT_EQ(a.get_bone_transform(HumanBodyBones::RightHand), nullptr) << "beyond the rig's list";
    // There is no such bone to turn; the call must simply do nothing.
    a.set_bone_local_rotation(HumanBodyBones::RightHand, Quaternion::euler({0, 90, 0}));
    // The list still has its entry for Spine; only the object behind it is gone.
    world->destroy_immediate(*a.humanBones[1]);
    EXPECT_EQ(a.get_bone_transform(HumanBodyBones::Spine), nullptr) << "destroyed";
    // A pass must also get through a rig that has lost one of its bones.
    frame();
    EXPECT_FALSE(spawn("Plain").add_component<Animator>().is_human());
}

TEST_F(AnimatorTest, StatesEnterUpdateAndExitAtTheNextPassAfterPlay) {
    ControllerContent assets;
    Animator& a = hero();
    a.controller = &assets.humanoid;
    EXPECT_EQ(a.state(), "Idle") << "the default state, from the wake";
    // Drops the Reacher's "ik" entries and leaves the watchers' notes.
    auto states = [&] {
        Journal j = take();
        std::erase_if(j, [](const std::string& s) { return s.rfind("ik", 0) == 0; });
        return j;
    };
    // The pass that enters a state sends no update for it, and its time counts from 0 at that
    // point.
    frame();
    EXPECT_EQ(states(), (Journal{"Idle.enter@0.00"}));
    world->step(0.5);
    EXPECT_EQ(states(), (Journal{"Idle.update@0.50"})) << "Idle has no length of its own: 1 s";
    a.play("Roll");
    EXPECT_EQ(a.state(), "Idle") << "until the next pass";
    // The old state is moved on before it is left: 0.50 + 0.25 / 1 s gives the exit at 0.75, while
    // Roll enters at 0.
    world->step(0.25);
    EXPECT_EQ(states(), (Journal{"Idle.exit@0.75", "Roll.enter@0.00"}));
    EXPECT_EQ(a.state(), "Roll");
    world->step(1);
    EXPECT_EQ(states(), (Journal{"Roll.update@0.50"})) << "Roll lasts 2 s by the controller";
    a.speed = 2;
    // 0.5 s at speed 2 is 1 s of Roll's 2 s, so 0.50 becomes 1.00.
    world->step(0.5);
    EXPECT_EQ(states(), (Journal{"Roll.update@1.00"})) << "then 0.5 s at twice the speed";
    a.play("Roll");
    // Neither an exit nor a restart: 1.00 + 0.5 s * 2 / 2 s = 1.50. The normalized time runs on
    // past 1 without wrapping.
    world->step(0.5);
    EXPECT_EQ(states(), (Journal{"Roll.update@1.50"})) << "playing the state it plays changes nothing";
    std::vector<Watcher*> watchers;
    a.game_object().get_components<Watcher>(watchers);
    // The second watcher is Roll's, so the change back to Idle leaves no "Roll.exit" note.
    watchers[1]->set_enabled(false);
    a.play("Idle");
    world->step(0.5);
    EXPECT_EQ(states(), (Journal{"Idle.enter@0.00"})) << "a disabled behaviour hears nothing";
}

TEST_F(AnimatorTest, ABehaviourOrIKHookDestroyingTheObjectEndsItsPassAndOthersRunOn) {
    for (const char* wrecked_in : {"Idle", "IK"}) {
        SCOPED_TRACE(wrecked_in);
        GameObject& o = spawn("Doomed");
        Animator& doomed = o.add_component<Animator>();
        doomed.ikPassLayers = {0, 1};
        // "Idle" is entered in the first pass, so the object goes there. "none" is never played,
        // so that Wrecker lives until its IK hook runs for the first layer.
        o.add_component<Wrecker>().state = std::string(wrecked_in) == "Idle" ? "Idle" : "none";
        // Added after the Wrecker, so its IK hook would be next in line if the pass went on over
        // the destroyed object.
        o.add_component<Recording>();
        Animator& other = hero();
        frame();
        EXPECT_EQ(world->find("Doomed"), nullptr);
        EXPECT_EQ(other.ik_goal(AvatarIKGoal::LeftHand).positionWeight, 0.75f) << "the next animator's pass ran";
        Journal j = take();
        EXPECT_EQ(std::count(j.begin(), j.end(), "Doomed.on_animator_ik"), 0);
        // None when the object went on entering Idle, one when it went in the IK hook; two would
        // mean that the second layer was still passed.
        EXPECT_LE(std::count(j.begin(), j.end(), "wreck"), 1);
        world->destroy_immediate(other.game_object());
    }
}

TEST_F(AnimatorTest, FieldsAndPlayAreRegisteredForScenesAndTheRunner) {
    Animator& a = hero();
    // Runs the Reacher once, so the fields below have its goals to show; the right foot and left
    // elbow, which it never sets, read 0.
    frame();
    const TypeInfo& t = a.type();
    struct Row {
        const char* field;
        Value expected;
    };
    const Row rows[] = {
        {"state", Value::of(std::string("Idle"))},
        {"leftHandIKPosition", Value::of(Vector3{1, 2, 3})},
        {"leftHandIKPositionWeight", Value::of(0.75)},
        {"rightFootIKRotationWeight", Value::of(0.0)},
        {"rightKneeHintPosition", Value::of(Vector3{0, 0.5f, 1})},
        {"rightKneeHintWeight", Value::of(1.0)},
        {"leftElbowHintWeight", Value::of(0.0)},
        {"lookAtPosition", Value::of(Quaternion::euler({0, 40, 0}) * Vector3{0, 0, 5})},
        {"lookAtWeight", Value::of(1.0)},
        {"lookAtBodyWeight", Value::of(0.25)},
        {"lookAtHeadWeight", Value::of(1.0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        const FieldInfo* f = t.field(r.field);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->read_only);
        Value v = f->get(&a);
        EXPECT_EQ(v.kind, r.expected.kind);
        if (v.kind == Value::Kind::Vector)
            expect_vec(v.vector, r.expected.vector);
        else if (v.kind == Value::Kind::Number)
            EXPECT_NEAR(v.number, r.expected.number, 1e-6);
        else
            EXPECT_EQ(v.text, r.expected.text);
        // A read-only field must refuse even the value it already holds.
        EXPECT_FALSE(f->set(&a, r.expected));
    }
    for (const char* f : {"humanBones", "ikPassLayers", "defaultState", "controller", "speed"})
        EXPECT_NE(t.field(f), nullptr) << f;
    const OpInfo* play = t.op("Play");
    ASSERT_NE(play, nullptr);
    const Value roll = Value::of(std::string("Roll"));
    // Like play() itself, the call only asks for the state; the frame after it makes the change.
    play->call(a, std::span<const Value>(&roll, 1));
    frame();
    EXPECT_EQ(a.state(), "Roll");
    EXPECT_NE(registry.find("Watcher")->field("state"), nullptr);
}

}  // namespace
}  // namespace cm::test
