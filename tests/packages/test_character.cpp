// The character framework: the player's movement and fire mode, the orbit camera, vehicles,
// driving, the on-screen controls and the point gravity.
#include "package_fixture.h"

#include <string_view>
#include <vector>

#include "character.h"
#include "character_camera.h"
#include "character_controls.h"
#include "character_driving.h"
#include "character_gravity.h"
#include "engine/physics.h"

namespace cm::test {
namespace {

// An action on the character or below it, to see what the base found.
class ProbeAction : public CharacterAction {
public:
    // Nothing to describe, but registration asks for the function.
    static void describe(TypeBuilder<ProbeAction>&) {}
};

// Runs one step of the point gravity and the character alignment every frame.
class GravityProbe : public Component {
public:
    static void describe(TypeBuilder<GravityProbe>&) {}
    void update() override {
        std::string_view tags[] = {"Ignored"};
        // Fills found, which the next call reads, so the two cannot change places. Both get the
        // same stop distance and share the space between them: this one turns bodies farther out
        // than it, the next one turns characters closer in.
        simulate_point_gravity(world(), transform().position(), radius, force, align, stop, align_force, tags, found);
        align_characters_up(transform().position(), found, stop);
    }
    float radius = 10, force = 9.8f, stop = 5, align_force = 35;
    bool align = false;
    std::vector<Collider*> found;
};

class Character : public PackageTest {
protected:
    void register_extra(Registry& r) override {
        PackageTest::register_extra(r);
        register_type<ProbeAction>(r, "ProbeAction");
        register_type<GravityProbe>(r, "GravityProbe");
    }
    void TearDown() override {
        // Writes to the world's input, so it has to run before the base takes the world down.
        release_input();
        PackageTest::TearDown();
    }
    // A kinematic capsule with the character on it, as the game's players are.
    PlayerCharacter& player(Vector3 at = {}) {
        GameObject& o = spawn("Player");
        o.transform().set_position(at);
        auto& body = o.add_component<Rigidbody>();
        // Kinematic and without gravity, so physics neither drops nor pushes it and any movement
        // comes from the character's own code.
        body.isKinematic = true;
        body.useGravity = false;
        o.add_component<CapsuleCollider>().isTrigger = true;
        return o.add_component<PlayerCharacter>();
    }
    CameraController& camera_rig(float yaw) {
        GameObject& o = spawn("Cam");
        o.add_component<Camera>();
        o.transform().set_euler_angles({0, yaw, 0});
        auto& c = o.add_component<CameraController>();
        // Angle and target start equal, so there is no turn left to ease and the heading is exact
        // from the first frame.
        c.yaw = c.targetYaw = yaw;
        c.pitch = c.targetPitch = 0;
        return c;
    }
    void input(float h, float v, bool run = false) {
        world->input().set_axis(input_names::kHorizontal, h);
        world->input().set_axis(input_names::kVertical, v);
        world->input().set_button(input_names::kRun, run);
    }
    void release_input() {
        // Run is released as well, through the default of the last parameter. Buttons other than
        // Run and Fire are left as they are.
        input(0, 0);
        world->input().set_axis(input_names::kCameraHorizontal, 0);
        world->input().set_axis(input_names::kCameraVertical, 0);
        world->input().set_button(input_names::kFire, false);
    }
    // Frames at 60 a second, rounded: seconds(0.5f) runs 30.
    void seconds(float s) { frame(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(Character, StickMovesItOnTheGroundRelativeToTheCameraHeading) {
    const float d = std::sqrt(2.0f);
    struct Case {
        const char* name;
        float camera_yaw;  // < 0: no camera controller
        float own_yaw;
        float h, v;
        bool run;
        Vector3 moved;  // after one second
        Vector3 facing;
    };
    // Walking covers 2 units a second and running 5. The diagonal push is cut to length 1, so it
    // covers 2 in all, or √2 along each axis. Without a camera the heading the character started
    // with counts: at yaw 270 it faces -x, so forward ends at -2 on x. That heading has to stay
    // fixed, or pulling back would keep turning it round.
    const Case cases[] = {
        {"walks forward", 0, 0, 0, 1, false, {0, 0, 2}, {0, 0, 1}},
        {"runs while Run is held", 0, 0, 0, 1, true, {0, 0, 5}, {0, 0, 1}},
        {"forward is the camera's heading", 90, 0, 0, 1, false, {2, 0, 0}, {1, 0, 0}},
        {"right of the camera, turning to face it", 0, 0, 1, 0, false, {2, 0, 0}, {1, 0, 0}},
        {"back, turned round", 0, 0, 0, -1, false, {0, 0, -2}, {0, 0, -1}},
        {"a diagonal is no faster", 0, 0, 1, 1, false, {d, 0, d}, {1 / d, 0, 1 / d}},
        {"half a push, half the speed", 0, 0, 0, 0.5f, false, {0, 0, 1}, {0, 0, 1}},
        {"without a camera, its own forward", -1, 270, 0, 1, false, {-2, 0, 0}, {-1, 0, 0}},
        {"without a camera, back is behind it as it started", -1, 90, 0, -1, false, {-2, 0, 0}, {-1, 0, 0}},
        {"without a camera, right of it as it started", -1, 0, 1, 0, false, {2, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A start away from the origin shows that the movement is added to the position and does
        // not replace it.
        PlayerCharacter& p = player({3, 0, 4});
        p.transform().set_euler_angles({0, c.own_yaw, 0});
        if (c.camera_yaw >= 0) {
            p.cameraController = &camera_rig(c.camera_yaw);
            p.cameraController->target = &p;
        }
        input(c.h, c.v, c.run);
        seconds(1);
        EXPECT_TRUE(near(p.transform().position(), Vector3{3, 0, 4} + c.moved, 1e-2f));
        EXPECT_TRUE(near(p.transform().forward(), c.facing, 1e-3f));
        EXPECT_TRUE(p.isMoving);
        EXPECT_EQ(p.isRunning, c.run);
        world->destroy_immediate(p.game_object());
        // Later rows look the rig up by name, so the old one must be gone before another "Cam" is
        // spawned.
        if (c.camera_yaw >= 0) world->destroy_immediate(*world->find("Cam"));
    }
}

TEST_F(Character, AnOnScreenStickMovesItOnlyWhileItShows) {
    struct Case {
        const char* name;
        bool shown;
        const char* vertical_axis;
        float moved;  // along z after one second
    };
    const Case cases[] = {
        {"shown", true, "Vertical", 2},
        {"hidden, as while driving", false, "Vertical", 0},
        {"reading the axis it names", true, "CameraVertical", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& controls = spawn("Controls");
        // The stick sits below the controls, so hiding the parent hides it without touching the
        // stick itself.
        auto& stick = spawn("Joystick", &controls.transform()).add_component<VirtualJoystick>();
        stick.verticalAxis = c.vertical_axis;
        controls.set_active(c.shown);
        PlayerCharacter& p = player();
        p.joystick = &stick;
        input(0, 1);
        // Set against the other axis, so the direction shows which one was read: -0.5 at 2 units a
        // second gives -1, where Vertical would give 2.
        world->input().set_axis(input_names::kCameraVertical, -0.5f);
        seconds(1);
        EXPECT_NEAR(p.transform().position().z, c.moved, 1e-2f);
        EXPECT_EQ(p.isMoving, c.moved != 0);
        world->destroy_immediate(p.game_object());
        world->destroy_immediate(controls);
    }
}

TEST_F(Character, InFireModeItFacesWhatItAimsAt) {
    struct Case {
        const char* name;
        bool firing;
        Vector3 aim;
        float v;
        Vector3 moved;  // after half a second
        Vector3 facing;
    };
    // Aim height is ignored: {10, 5, 0} still gives a level facing. In the walking row half a
    // second at speed 2 ends at z = 1, level with the aim point, so the facing is exactly +x. A
    // zero aim means there is none.
    const Case cases[] = {
        {"standing, turns to the aim", true, {10, 5, 0}, 0, {}, {1, 0, 0}},
        {"walking, keeps facing the aim", true, {10, 0, 1}, 1, {0, 0, 1}, {1, 0, 0}},
        {"out of fire mode the aim turns nothing", false, {10, 0, 0}, 0, {}, {0, 0, 1}},
        {"out of fire mode it faces where it goes", false, {10, 0, 0}, -1, {0, 0, -1}, {0, 0, -1}},
        {"no aim point", true, {}, 0, {}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        p.cameraController = &camera_rig(0);
        p.firingMode = c.firing;
        p.lookAtPosition = c.aim;
        input(0, c.v);
        // Long enough for any turn here: at 9° a frame, half a turn takes 20 of the 30 frames.
        seconds(0.5f);
        EXPECT_TRUE(near(p.transform().position(), c.moved, 1e-2f));
        EXPECT_TRUE(near(p.transform().forward(), c.facing));
        world->destroy_immediate(p.game_object());
        world->destroy_immediate(*world->find("Cam"));
    }
}

TEST_F(Character, TurnsTowardTheMovementAtTurnSpeed) {
    struct Row {
        int frames;
        float yaw;  // 540°/s is 9° a frame
    };
    // Frames are counted from the start, not from the row before. At 10 frames the turn reaches
    // the 90° of a push to the right, and the row at 20 shows that it does not swing past.
    const Row rows[] = {{1, 9}, {4, 36}, {10, 90}, {20, 90}};
    PlayerCharacter& p = player();
    p.cameraController = &camera_rig(0);
    input(1, 0);
    int done = 0;
    for (const Row& r : rows) {
        frame(r.frames - done);
        done = r.frames;
        EXPECT_NEAR(p.transform().euler_angles().y, r.yaw, 1e-2f) << r.frames;
    }
}

TEST_F(Character, StandsStillWithoutInputOrWhenNotItsOwnToMove) {
    struct Case {
        const char* name;
        float v;
        bool controlled, driving, ragdolled;
    };
    const Case cases[] = {
        {"no input", 0, true, false, false},
        {"a stick within its dead zone", 1e-4f, true, false, false},
        {"not player controlled", 1, false, false, false},
        {"driving", 1, true, true, false},
        {"ragdolled", 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        p.playerControlled = c.controlled;
        p.isDriving = c.driving;
        p.isRagdolled = c.ragdolled;
        // Run is held in all the rows, so isRunning staying false is a result and not just missing
        // input.
        input(0, c.v, true);
        // Others (a navigation agent, a seat) may place it meanwhile: it leaves that be.
        frame();
        p.transform().set_position({1, 0, 1});
        frame(10);
        // Far tighter than in the movement tests: even a tiny step of its own, or a return to its
        // old place, would fail.
        EXPECT_TRUE(near(p.transform().position(), {1, 0, 1}, 1e-6f));
        EXPECT_FALSE(p.isMoving);
        EXPECT_FALSE(p.isRunning);
        world->destroy_immediate(p.game_object());
    }
}

TEST_F(Character, FireModeLastsItsDurationAfterTheLastShotOrAim) {
    PlayerCharacter& p = player();
    p.fireModeDuration = 1;
    world->input().set_button(input_names::kFire, true);
    frame(30);
    EXPECT_TRUE(p.firingMode);
    EXPECT_TRUE(p.firingModeIK);
    EXPECT_EQ(p.fireModeTimer, 0) << "held, the count stays at its start";
    world->input().set_button(input_names::kFire, false);
    frame(30);
    EXPECT_NEAR(p.fireModeTimer, 0.5f, 1e-4f);
    EXPECT_TRUE(p.firingMode);
    p.fireModeTimer = 0;  // an aim restarts the count
    // 59 frames are 0.98 s, just short of the duration; two more make 1.02 s. The exact 60th frame
    // is avoided, where rounding could decide either way.
    frame(59);
    EXPECT_TRUE(p.firingMode);
    EXPECT_TRUE(p.firingModeIK);
    frame(2);
    EXPECT_FALSE(p.firingMode);
    EXPECT_FALSE(p.firingModeIK);
    // Whatever the count stopped at is kept as the reference, since it passes the duration by part
    // of a frame.
    const float ended = p.fireModeTimer;
    frame(10);
    EXPECT_EQ(p.fireModeTimer, ended) << "out of fire mode nothing counts";
}

TEST_F(Character, DrivesItsAnimatorByTheNamesOfItsParameters) {
    PlayerCharacter& p = player();
    Animator& a = p.game_object().add_component<Animator>();
    // The animator was added after the character, so awake is run by hand with it in place.
    p.awake();
    // Renaming one parameter shows that the names are read from the fields: "Sprint" is set and
    // the default "Running" is not.
    p.animatorParameters.Running = "Sprint";
    input(0.5f, 0, true);
    frame();
    EXPECT_TRUE(a.get_bool("Moving"));
    EXPECT_TRUE(a.get_bool("Sprint"));
    EXPECT_FALSE(a.get_bool("Running"));
    // Half a push at the running speed of 5.
    EXPECT_FLOAT_EQ(a.get_float("Speed"), 2.5f);
    EXPECT_FLOAT_EQ(a.get_float("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(a.get_float("Vertical"), 0);
    EXPECT_TRUE(a.get_bool("Grounded"));
    p.isDriving = true;
    frame();
    EXPECT_TRUE(a.get_bool("Driving"));
    // The stick is still pushed and Run still held, but driving overrides both.
    EXPECT_FALSE(a.get_bool("Moving"));
    EXPECT_FLOAT_EQ(a.get_float("Speed"), 0);
}

TEST_F(Character, ItsHeadLooksAtTheAimPointAndInFireModeItsBodyToo) {
    struct Case {
        const char* name;
        Vector3 aim;
        bool fire_ik, driving;
        int layer;
        float weight, body;
    };
    // Fire mode adds half the body to the look. The last row runs the pass on layer 2 alone, where
    // the character sets nothing, so the weight stays 0.
    const Case cases[] = {
        {"on foot, the head alone", {1, 2, 3}, false, false, 0, 1, 0},
        {"in fire mode, the body half way", {1, 2, 3}, true, false, 0, 1, 0.5f},
        {"no aim point", {}, false, false, 0, 0, 0},
        {"driving: the driving pose's own", {1, 2, 3}, false, true, 0, 0, 0},
        {"only on the base layer's pass", {1, 2, 3}, false, false, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        Animator& a = p.game_object().add_component<Animator>();
        a.ikPassLayers.push_back(c.layer);
        p.awake();
        p.lookAtPosition = c.aim;
        p.firingModeIK = c.fire_ik;
        p.isDriving = c.driving;
        frame(2);
        EXPECT_FLOAT_EQ(a.look_at().weight, c.weight);
        EXPECT_FLOAT_EQ(a.look_at().bodyWeight, c.body);
        // With no weight the position has no effect, so it is not compared.
        if (c.weight > 0) {
            EXPECT_TRUE(near(a.look_at().position, c.aim));
        }
        world->destroy_immediate(p.game_object());
    }
}

TEST_F(Character, SetUpDirectionTurnsItsUpKeepingItsHeading) {
    struct Case {
        const char* name;
        float yaw;
        Vector3 up;
        Vector3 forward;
    };
    // The expected forward is the old one carried along by the shortest turn that brings the up
    // vector to its new place. Leaning back from {0, 1, 0} to {0, 0.6, -0.8} turns about x by the
    // angle whose cosine is 0.6 and takes {0, 0, 1} to {0, 0.8, 0.6}. In the last row up goes to
    // where back was, so forward ends pointing straight up.
    const Case cases[] = {
        {"tipped onto its right side", 0, {1, 0, 0}, {0, 0, 1}},
        {"leaning back", 0, {0, 0.6f, -0.8f}, {0, 0.8f, 0.6f}},
        {"upright again", 90, {0, 1, 0}, {1, 0, 0}},
        {"a longer vector counts by its direction", 0, {0, 0, -4}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        p.transform().set_euler_angles({0, c.yaw, 0});
        p.set_up_direction(c.up);
        // Both the transform and the stored direction hold the unit vector, whatever length was
        // passed in.
        EXPECT_TRUE(near(p.transform().up(), c.up.normalized()));
        EXPECT_TRUE(near(p.upDirection, c.up.normalized()));
        EXPECT_TRUE(near(p.transform().forward(), c.forward));
        world->destroy_immediate(p.game_object());
    }
    PlayerCharacter& p = player();
    p.set_up_direction({});
    EXPECT_TRUE(near(p.upDirection, {0, 1, 0})) << "a zero vector has no direction to take";
}

TEST_F(Character, SpineInclinationAddsToTheSpineBonesAnglesByTheLimitedWeight) {
    struct Case {
        const char* name;
        bool own_spine;  // spineBone set, else the rig's spine
        Vector3 axis;
        float angle, weight;
        Vector3 euler;
    };
    // The angle is multiplied by the weight held to 0..1: 10 x 0.5 adds 5°, while 30 with weight 4
    // adds 30° and with weight -1 nothing. The bones start at zero, so the sum is the added part
    // itself.
    const Case cases[] = {
        {"the rig's spine", false, {1, 0, 0}, 10, 0.5f, {5, 0, 0}},
        {"the character's own spine bone", true, {0, 0, 1}, 20, 1, {0, 0, 20}},
        {"weight above 1 counts as 1", false, {0, 1, 0}, 30, 4, {0, 30, 0}},
        {"negative weight counts as 0", false, {1, 0, 0}, 30, -1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        GameObject& hips = spawn("Hips", &p.transform());
        GameObject& spine = spawn("Spine", &hips.transform());
        GameObject& own = spawn("OwnSpine", &hips.transform());
        Animator& a = p.game_object().add_component<Animator>();
        // Bones are told apart by their place in the list: the spine is the second one, after the
        // hips.
        a.humanBones.push_back(&hips);
        a.humanBones.push_back(&spine);
        // No frame runs before the bone is asked for, so awake is called here with the rig already
        // filled in.
        p.awake();
        // Set after awake and still preferred, so the choice between the two bones is made when it
        // is asked for.
        if (c.own_spine) p.spineBone = &own;
        Transform* bone = p.spine_bone();
        ASSERT_EQ(bone, c.own_spine ? &own.transform() : &spine.transform());
        p.spine_inclination(c.axis, c.angle, c.weight);
        EXPECT_TRUE(near(bone->local_rotation().euler_angles(), c.euler, 1e-2f));
        world->destroy_immediate(p.game_object());
    }
    PlayerCharacter& bare = player();
    EXPECT_EQ(bare.spine_bone(), nullptr);
    // Without any spine bone the call has to return quietly; there is nothing to compare
    // afterwards.
    bare.spine_inclination({1, 0, 0}, 10, 1);
}

TEST_F(Character, ActionsFindTheirCharacterAndItsParts) {
    PlayerCharacter& p = player();
    auto& animator = p.game_object().add_component<Animator>();
    CameraController& rig = camera_rig(0);
    p.cameraController = &rig;
    frame();
    // The action sits on a child, so what it reports has to be found by going up to the character,
    // not on its own object.
    auto& below = spawn("Hand", &p.transform()).add_component<ProbeAction>();
    EXPECT_EQ(below.character(), &p);
    EXPECT_EQ(below.animator(), &animator);
    EXPECT_EQ(below.rigidbody(), p.game_object().get_component<Rigidbody>());
    EXPECT_EQ(below.collider(), p.game_object().get_component<CapsuleCollider>());
    EXPECT_EQ(below.camera(), rig.game_object().get_component<Camera>());
    // The camera is reached through the controller on each call, so clearing the controller shows
    // at once, without a frame.
    p.cameraController = nullptr;
    EXPECT_EQ(below.camera(), nullptr);
    auto& alone = spawn("Alone").add_component<ProbeAction>();
    EXPECT_EQ(alone.character(), nullptr);
    EXPECT_EQ(alone.rigidbody(), nullptr);
    EXPECT_EQ(alone.camera(), nullptr);
}

TEST_F(Character, CameraSitsBehindThePivotAtItsAnglesLookingAtIt) {
    struct Case {
        const char* name;
        float yaw, pitch;
        Vector3 position;  // target at (10, 0, 0), pivot 1.6 up, 5 away
    };
    // The rig stands opposite to where it looks. At yaw 270 it looks along -x, so it sits at x =
    // 10 + 5. At 30° down the distance of 5 splits into 5 x sin 30° = 2.5 of height and 5 x cos
    // 30° = 4.33 behind, which at yaw 180 is toward +z.
    const Case cases[] = {
        {"level, behind", 0, 0, {10, 1.6f, -5}},
        {"from the right", 270, 0, {15, 1.6f, 0}},
        {"from above", 0, 90, {10, 6.6f, 0}},
        {"30 degrees down", 180, 30, {10, 1.6f + 2.5f, 5 * std::sqrt(3.0f) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player({10, 0, 0});
        CameraController& rig = camera_rig(c.yaw);
        rig.target = &p;
        // The limits are opened to the full range, or the row looking straight down could be cut
        // short.
        rig.minPitch = -90;
        rig.maxPitch = 90;
        rig.pitch = rig.targetPitch = c.pitch;
        frame();
        Transform& t = rig.transform();
        EXPECT_TRUE(near(t.position(), c.position, 1e-3f));
        // The look direction runs from the expected position to the pivot, 1.6 above the target's
        // origin.
        EXPECT_TRUE(near(t.forward(), (Vector3{10, 1.6f, 0} - c.position).normalized(), 1e-3f));
        world->destroy_immediate(p.game_object());
        world->destroy_immediate(rig.game_object());
    }
}

TEST_F(Character, CameraAxesTurnTheTargetsAndTheAnglesEaseTheShortWay) {
    CameraController& rig = camera_rig(0);
    rig.target = &player();
    rig.steerRate = 6;  // 0.1 of the way a frame at 60 fps
    world->input().set_axis(input_names::kCameraHorizontal, 0.5f);
    world->input().set_axis(input_names::kCameraVertical, 1);
    frame();
    EXPECT_NEAR(rig.targetYaw, 1, 1e-4f);  // 0.5 x 120°/s for a frame
    // Pushing the axis up lowers the pitch: 120°/s for one frame is 2°, taken off. The angle below
    // covers a tenth of it, 0.2°.
    EXPECT_NEAR(rig.targetPitch, -2, 1e-4f);
    EXPECT_NEAR(rig.yaw, 0.1f, 1e-4f);
    EXPECT_NEAR(rig.pitch, -0.2f, 1e-4f);
    // 61 frames of 2° would come to -122° without the limit.
    frame(60);
    EXPECT_EQ(rig.targetPitch, rig.minPitch) << "pitch stops at its limit";
    // With the axes at rest, the targets set by hand below are not turned any further.
    release_input();
    struct Case {
        float yaw, target, after;  // after one frame
    };
    // One frame goes a tenth of the shortest way round. From 350 to 10 that is 20° up, so 352 and
    // not 316. The result is not wrapped: an angle of 720 with target 0 stays 720.
    const Case cases[] = {
        {350, 10, 352},  // up through 360, not down through 180
        {10, 350, 8},
        {0, 180, 18},
        {720, 0, 720},  // whole turns apart: already there
    };
    for (const Case& c : cases) {
        rig.yaw = c.yaw;
        rig.targetYaw = c.target;
        frame();
        EXPECT_NEAR(rig.yaw, c.after, 1e-3f) << c.yaw << " toward " << c.target;
    }
    // 1000 / 60 is far above 1; used as it is, it would throw the angle well past 40.
    rig.steerRate = 1000;
    rig.yaw = 0;
    rig.targetYaw = 40;
    frame();
    EXPECT_NEAR(rig.yaw, 40, 1e-4f) << "the rate is limited to the whole way";
}

TEST_F(Character, CameraFollowsTheShownPlayerWhenItsTargetIsEmptyOrHidden) {
    PlayerCharacter& first = player({0, 0, 0});
    PlayerCharacter& second = player({20, 0, 0});
    PlayerCharacter& third = player({40, 0, 0});
    first.playerControlled = false;
    CameraController& rig = camera_rig(0);
    // Level and at yaw 0 the rig is straight behind its target, so its x alone tells whom it
    // follows.
    frame();
    EXPECT_NEAR(rig.transform().position().x, 20, 1e-3f) << "the first the player controls";
    rig.target = &third;
    frame();
    EXPECT_NEAR(rig.transform().position().x, 40, 1e-3f);
    // The target is still set but hidden, and the second player is hidden too, which leaves the
    // first as the one to follow once it is controlled.
    third.game_object().set_active(false);
    second.game_object().set_active(false);
    first.playerControlled = true;
    frame();
    EXPECT_NEAR(rig.transform().position().x, 0, 1e-3f);
    first.game_object().set_active(false);
    rig.transform().set_position({7, 7, 7});
    frame();
    EXPECT_TRUE(near(rig.transform().position(), {7, 7, 7})) << "nobody to follow: it stays";
}

TEST_F(Character, ObjectAtScreenCenterIsTheFirstHitOnTheMaskWithinTheDistance) {
    CameraController& rig = camera_rig(0);
    // With no player in the world the rig stays at the origin, looking along +z at the boxes
    // placed below.
    frame();
    GameObject& near_box = spawn("Near");
    near_box.transform().set_position({0, 0, 10});
    // A layer of its own, so that the mask ~(1u << 3) looks through this box to the far one.
    near_box.set_layer(3);
    near_box.add_component<BoxCollider>();
    GameObject& far_box = spawn("Far");
    far_box.transform().set_position({0, 0, 20});
    far_box.add_component<BoxCollider>();
    struct Case {
        float distance;
        LayerMask mask;
        const GameObject* hit;
    };
    // A reach of 9 ends before the near box. With that box masked out, 15 ends before the far one
    // and 50 reaches it. An empty mask hits nothing at any distance.
    const Case cases[] = {
        {50, kAllLayers, &near_box}, {50, ~(1u << 3), &far_box}, {15, ~(1u << 3), nullptr},
        {9, kAllLayers, nullptr},    {50, 0, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.object_at_screen_center(c.distance, c.mask), c.hit) << c.distance << " " << c.mask;
    rig.camera = nullptr;
    EXPECT_EQ(rig.object_at_screen_center(50, kAllLayers), nullptr);
}

TEST_F(Character, VehicleSmoothsTheCarsInputsAndReportsItsSpeed) {
    GameObject& o = spawn("Car");
    auto& body = o.add_component<Rigidbody>();
    body.useGravity = false;
    body.isKinematic = true;
    auto& car = o.add_component<CarController>();
    auto& v = o.add_component<Vehicle>();
    v.inputSmoothing = 6;  // 0.1 of the way a frame
    car.steer = -1;
    car.throttle = 1;
    frame();
    EXPECT_NEAR(v.smoothedSteerInput, -0.1f, 1e-5f);
    EXPECT_NEAR(v.smoothedForwardInput, 0.1f, 1e-5f);
    // Each frame leaves 0.9 of the gap, so after 121 frames about 3 millionths of it remain, well
    // inside the tolerance.
    frame(120);
    EXPECT_NEAR(v.smoothedSteerInput, -1, 1e-4f);
    // Speed is the length of the velocity: 3 and 4 give 5.
    body.velocity = {3, 0, 4};
    EXPECT_FLOAT_EQ(v.current_speed(), 5);
    v.inputSmoothing = 1000;
    car.steer = 0.5f;
    frame();
    EXPECT_FLOAT_EQ(v.smoothedSteerInput, 0.5f) << "a fast rate lands on the input";
    // A vehicle with neither a body nor a car controller reports zeros and runs through its frame
    // without them.
    auto& bike = spawn("Bike").add_component<Vehicle>();
    frame();
    EXPECT_EQ(bike.current_speed(), 0);
    EXPECT_EQ(bike.smoothedForwardInput, 0);
}

TEST_F(Character, VehicleGroundCheckFindsGroundBelowButNotItself) {
    struct Case {
        const char* name;
        float height;  // of the vehicle's origin above the ground's top
        bool grounded;
    };
    const Case cases[] = {
        {"standing on it", 0, true},
        {"just within reach", 0.55f, true},
        {"beyond reach", 0.7f, false},
        {"high in the air", 5, false},
    };
    GameObject& ground = spawn("Ground");
    // The box is 1 thick, so with its centre at -0.5 its top lies at 0 and a row's height is the
    // distance to the ground.
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().size = {100, 1, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = spawn("Car");
        o.transform().set_position({0, c.height, 0});
        o.add_component<Rigidbody>().isKinematic = true;
        // Its own body and a wheel below it are in the ray's way.
        o.add_component<BoxCollider>().center = {0, 0.75f, 0};
        GameObject& wheel = spawn("Wheel", &o.transform());
        // The wheel fills 0.2 to 0.4 below the origin, nearer than the ground in the airborne
        // rows. If the check took it for ground, the car 5 units up would count as standing.
        wheel.transform().set_local_position({0, -0.3f, 0});
        wheel.add_component<SphereCollider>().radius = 0.1f;
        auto& v = o.add_component<Vehicle>();
        frame();
        EXPECT_EQ(v.isGrounded, c.grounded);
        world->destroy_immediate(o);
    }
}

TEST_F(Character, DrivingAbilityDrivesTheVehicleItSitsBelow) {
    GameObject& car = spawn("Car");
    auto& vehicle = car.add_component<Vehicle>();
    GameObject& seat = spawn("Seat", &car.transform());
    PlayerCharacter& p = player();
    auto& driving = p.game_object().add_component<DrivingAbility>();
    frame();
    EXPECT_EQ(driving.current_vehicle(), nullptr);
    EXPECT_FALSE(p.isDriving);
    // Sitting below the vehicle is all it takes: no call starts the driving, and the next frame
    // finds the car two levels up, past the seat.
    p.transform().set_parent(&seat.transform());
    frame();
    EXPECT_EQ(driving.current_vehicle(), &vehicle);
    EXPECT_TRUE(p.isDriving);
    input(0, 1);
    Vector3 seated = p.transform().position();
    frame(10);
    EXPECT_TRUE(near(p.transform().position(), seated)) << "the stick drives the car, not the legs";
    // Leaving works the same way: once it is out from under the car, the next frame ends the
    // driving.
    p.transform().set_parent(nullptr);
    frame();
    EXPECT_EQ(driving.current_vehicle(), nullptr);
    EXPECT_FALSE(p.isDriving);
}

TEST_F(Character, VirtualButtonPressesItsInputButtonOnChangeOnly) {
    auto& b = spawn("RunButton").add_component<VirtualButton>();
    Input& in = world->input();
    b.set_pressed(true);
    EXPECT_TRUE(b.is_pressed());
    EXPECT_TRUE(in.button("Run"));
    b.set_pressed(false);
    EXPECT_FALSE(in.button("Run"));
    in.set_button("Run", true);  // pressed elsewhere
    // The button was already released, so this is no change and must not undo the press made
    // elsewhere.
    b.set_pressed(false);
    EXPECT_TRUE(in.button("Run")) << "no change, so the input is left as it is";
    in.set_button("Run", false);
    // Renamed while released. The name is read at the press, so Jump goes down and Run stays as it
    // was.
    b.buttonName = "Jump";
    b.set_pressed(true);
    EXPECT_TRUE(in.button("Jump"));
    EXPECT_FALSE(in.button("Run"));
    // release_input does not know Jump, so it is let go here.
    b.set_pressed(false);
}

TEST_F(Character, VirtualJoystickReadsTheAxesItNames) {
    auto& j = spawn("Joystick").add_component<VirtualJoystick>();
    input(-0.25f, 0.75f);
    EXPECT_FLOAT_EQ(j.horizontal(), -0.25f);
    EXPECT_FLOAT_EQ(j.vertical(), 0.75f);
    // The axis name is looked up on each read, so changing it takes effect without a frame.
    j.verticalAxis = "CameraVertical";
    world->input().set_axis(input_names::kCameraVertical, 0.5f);
    EXPECT_FLOAT_EQ(j.vertical(), 0.5f);
}

class PointGravity : public Character {
protected:
    void SetUp() override {
        Character::SetUp();
        // Left at the origin, so a body's position in these tests is also its offset from the
        // centre.
        probe = &spawn("Sphere").add_component<GravityProbe>();
    }
    // A free-floating body with a unit sphere collider.
    Rigidbody& body(Vector3 at, float mass = 1) {
        GameObject& o = spawn("Body");
        o.transform().set_position(at);
        auto& b = o.add_component<Rigidbody>();
        // Without the world's gravity, whatever velocity the body gains comes from the probe.
        b.useGravity = false;
        b.mass = mass;
        o.add_component<SphereCollider>().radius = 0.5f;
        return b;
    }
    GravityProbe* probe = nullptr;
};

TEST_F(PointGravity, PushesAlongTheLineFromTheCentreFadingWithDistance) {
    struct Case {
        const char* name;
        Vector3 at;
        float mass, force;
        int colliders;
        const char* tag;
        Vector3 velocity;  // after the push of one 0.02 s frame acts over one step
    };
    // G x dt / (d x R) x step: 9.8 x 100 x 0.02 / (2 x 10) x 0.02 = 0.0196 at 2 units.
    const float a2 = 0.0196f;
    // The push fades with distance: at 4 units it is 0.0098, half of that at 2. It is given once
    // for each collider found, so a body with two gets 0.0392. The sphere at 11 reaches in to
    // 10.5, still outside the radius of 10.
    const Case cases[] = {
        {"2 units out, pushed away", {0, 2, 0}, 1, 9.8f, 1, "Untagged", {0, a2, 0}},
        {"mass does not matter", {0, 2, 0}, 50, 9.8f, 1, "Untagged", {0, a2, 0}},
        {"negative force pulls in", {2, 0, 0}, 1, -9.8f, 1, "Untagged", {-a2, 0, 0}},
        {"twice as far, half the push", {0, 0, -4}, 1, 9.8f, 1, "Untagged", {0, 0, -a2 / 2}},
        {"two colliders, pushed twice", {0, 2, 0}, 1, 9.8f, 2, "Untagged", {0, 2 * a2, 0}},
        {"outside the radius", {0, 11, 0}, 1, 9.8f, 1, "Untagged", {}},
        {"at the centre: no direction", {0, 0, 0}, 1, 9.8f, 1, "Untagged", {}},
        {"an ignored tag", {0, 2, 0}, 1, 9.8f, 1, "Ignored", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->force = c.force;
        Rigidbody& b = body(c.at, c.mass);
        b.game_object().set_tag(c.tag);
        if (c.colliders == 2) b.game_object().add_component<BoxCollider>();
        fixed_steps(2);  // the first frame's push acts in the second frame's step
        EXPECT_TRUE(near(b.velocity, c.velocity, 1e-5f));
        // A body left behind would go on being pushed and could get in the way of the next row's.
        world->destroy_immediate(b.game_object());
    }
}

TEST_F(PointGravity, HandsBackEveryColliderInsideFirst) {
    body({0, 3, 0});
    GameObject& wall = spawn("Wall");
    wall.transform().set_position({4, 0, 0});
    Collider& static_one = wall.add_component<BoxCollider>();
    body({30, 0, 0});
    fixed_steps(1);
    // Stops the test here if the count is wrong, since the next line reads the second entry. The
    // wall has no body to push but is handed back all the same; the sphere at 30 is out of range.
    ASSERT_EQ(probe->found.size(), 2u);
    EXPECT_EQ(probe->found[1], &static_one);
}

TEST_F(PointGravity, TurnsBodiesUpAwayFromTheCentreOnlyBeyondTheStopDistance) {
    struct Case {
        const char* name;
        Vector3 at;
        bool align;
        float align_force;
        Vector3 up;
    };
    // The stop distance is 5. Bodies at 7 and 6 are beyond it and turn; the one at exactly 5 does
    // not, so the comparison is strict. The huge align force brings the turn to its full amount
    // within a single frame.
    const Case cases[] = {
        {"snaps upright when the factor reaches 1", {7, 0, 0}, true, 1e5f, {1, 0, 0}},
        {"beneath, turned upside down", {0, -6, 0}, true, 1e5f, {0, -1, 0}},
        {"exactly at the stop distance: pushed, not turned", {5, 0, 0}, true, 1e5f, {0, 1, 0}},
        {"aligning off", {7, 0, 0}, false, 1e5f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->align = c.align;
        probe->align_force = c.align_force;
        Rigidbody& b = body(c.at);
        fixed_steps(1);
        EXPECT_TRUE(near(b.transform().up(), c.up));
        world->destroy_immediate(b.game_object());
    }
    probe->align = true;
    probe->align_force = 35;
    Rigidbody& b = body({7, 0, 0});
    fixed_steps(1);
    // The angle between the body's up and the world's, in degrees. A full turn would give 90; the
    // default force must give some of it, but less than 5.
    const float tilt = std::acos(b.transform().up().y) * 57.29578f;
    EXPECT_GT(tilt, 0.1f) << "a small factor turns part of the way";
    EXPECT_LT(tilt, 5);
}

TEST_F(PointGravity, CharactersCloserThanTheStopDistanceStandAwayFromTheCentre) {
    struct Case {
        const char* name;
        Vector3 at;
        Vector3 up;
    };
    // Here the turning is done by the character alignment alone, as the probe's align flag stays
    // off. It covers the other side of the same distance: 3 and 2 are inside and turn, while 5 and
    // 8 keep the upright they started with.
    const Case cases[] = {
        {"close, beside it", {3, 0, 0}, {1, 0, 0}},
        {"close, beneath it", {0, -2, 0}, {0, -1, 0}},
        {"exactly at the distance: left as it is", {5, 0, 0}, {0, 1, 0}},
        {"farther out", {0, 0, 8}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player's capsule is a trigger, so the gravity has to find triggers too for the
        // character to be turned.
        PlayerCharacter& p = player(c.at);
        fixed_steps(1);
        EXPECT_TRUE(near(p.upDirection, c.up));
        EXPECT_TRUE(near(p.transform().up(), c.up));
        world->destroy_immediate(p.game_object());
    }
}

}  // namespace
}  // namespace cm::test
