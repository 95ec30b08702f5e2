// The bicycle crank: turned by the rear wheel's drive while grounded and rolling, pedals kept level.
#include <gtest/gtest.h>

#include "character/bike_pedal.h"
#include "drive_fixture.h"

namespace cm::test {
namespace {

// Where the bicycle stands and where the ground is laid; the airborne cases are lifted from this
// same spot.
constexpr Vector3 kParked{-10, 0, 0};

// Builds a bicycle with a rear wheel and a crank below it, then checks how one frame turns the
// crank and levels the pedals. The bicycle comes first, as the wheel and the crank are made its
// children, and the wheel must exist before the crank refers to it. The crank's links to the
// bicycle and the orientator are left empty, for its set-up to fill in on the first frame. A test
// sets speed and torque through ride, runs a frame and reads the local rotations.
class BikePedalTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        ground({-10, 0, 0});
        // The 10 degree roll tips the bicycle's up away from the world's, so pedals levelled to
        // the world instead of to the bicycle would be noticed.
        bike = &vehicle("Bicycle", kParked, {0, 45, 10});
        bike->maxVelocity = 20;
        wheel = &child("BackWheel", bike->transform(), {0, 0.35f, -0.5f}).add_component<WheelCollider>();
        pedal = &crank_with_pedals();
        crank = &pedal->game_object();
        right_pedal = pedal->RightPedal.get();
        left_pedal = pedal->LeftPedal.get();
    }
    // A crank below the bicycle with two tilted pedals, each carrying its foot target.
    BikePedal& crank_with_pedals() {
        GameObject& c = child("Crank", bike->transform(), {0, 0.3f, 0});
        BikePedal& p = c.add_component<BikePedal>();
        p.BackWheel = wheel;
        // The pedals start 40 degrees off in opposite directions, so levelling them has something
        // to undo on both sides.
        p.RightPedal = &child("RightPedal", c.transform(), {0.2f, -0.15f, 0}, {40, 0, 0});
        p.LeftPedal = &child("LeftPedal", c.transform(), {-0.2f, 0.15f, 0}, {-40, 0, 0});
        p.RightFootTarget = &child("RightFootTarget", p.RightPedal->transform(), {0, 0.05f, 0});
        p.LeftFootTarget = &child("LeftFootTarget", p.LeftPedal->transform(), {0, 0.05f, 0});
        return p;
    }
    // Airborne: lifted well clear of the ground below the stand.
    void ride(float speed, float torque, bool grounded = true) {
        // Position, speed and torque are all set afresh, so a case does not inherit an airborne
        // position from the one before.
        bike->transform().set_position(grounded ? kParked : kParked + Vector3{0, 3, 0});
        set_speed(*bike, speed);
        wheel->motorTorque = torque;
    }
    Quaternion crank_turn() const { return crank->transform().local_rotation(); }
    // Compares the up directions only; a pedal turned about its up axis still counts as level.
    static bool level_with(const BikePedal& p, const Transform& orientator) {
        const Vector3 up = orientator.up();
        return p.RightPedal->transform().up() == up && p.LeftPedal->transform().up() == up;
    }

    Vehicle* bike = nullptr;
    WheelCollider* wheel = nullptr;
    BikePedal* pedal = nullptr;
    GameObject* crank = nullptr;
    GameObject* right_pedal = nullptr;
    GameObject* left_pedal = nullptr;
};

// A torque of 100 at speed 10 with a top speed of 20 gives 100 x 0.2 x 10 / 20 = 10 degrees per
// second, and negative torque turns the crank backward. A top speed of zero must give no turn
// rather than a division by zero.
TEST_F(BikePedalTest, TheCrankTurnsWithTorqueTimesSpeedOverTopSpeedOnlyWhileGrounded) {
    struct Case {
        const char* name;
        bool grounded;
        float speed, torque, top_speed;
        float degrees_per_second;  // torque x 0.2 x speed / top speed
    };
    // The creeping row has a huge torque on purpose. The formula alone would give 500 degrees per
    // second there, so the expected zero can only come from a speed threshold.
    const Case cases[] = {
        {"rolling", true, 10, 100, 20, 10},
        {"at full speed", true, 20, 50, 20, 10},
        {"backward torque", true, 10, -100, 20, -10},
        {"no torque", true, 10, 0, 20, 0},
        {"standing with torque", true, 0, 100, 20, 0},
        {"creeping counts as standing", true, 0.00005f, 1e9f, 20, 0},
        {"airborne", false, 10, 100, 20, 0},
        {"no top speed", true, 10, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case's turn, so the rotation read below is that of a single frame.
        crank->transform().set_local_rotation(Quaternion::identity());
        bike->maxVelocity = c.top_speed;
        ride(c.speed, c.torque, c.grounded);
        frame();
        const Quaternion want = Quaternion::euler({c.degrees_per_second * world->delta_time(), 0, 0});
        expect_same_turn(crank_turn(), want, 1e-5f);
    }
}

// One missing link stops both the turning and the levelling. The first row changes nothing and
// shows that the same starting state does move when complete.
TEST_F(BikePedalTest, AnyMissingReferenceLeavesCrankAndPedalsAlone) {
    // The destroyed target comes last because it is not restored, unlike the references put back
    // at the top of the loop.
    const Spoil cases[] = {
        {"complete, as a control", [] {}},
        {"no back wheel", [this] { pedal->BackWheel = nullptr; }},
        {"no orientator", [this] { pedal->FootUpOrientator = nullptr; }},
        {"no bike", [this] { pedal->Bike = nullptr; }},
        {"no right foot target", [this] { pedal->RightFootTarget = nullptr; }},
        {"left foot target destroyed", [this] { world->destroy_immediate(*pedal->LeftFootTarget); }},
    };
    // Lets the set-up find the bicycle and the orientator, so that the links saved next are not
    // empty.
    frame();
    const Ref<GameObject> orientator = pedal->FootUpOrientator, right = pedal->RightFootTarget;
    const Ref<Vehicle> found = pedal->Bike;
    for (const Spoil& c : cases) {
        SCOPED_TRACE(c.name);
        pedal->BackWheel = wheel;
        pedal->FootUpOrientator = orientator;
        pedal->Bike = found;
        pedal->RightFootTarget = right;
        crank->transform().set_local_rotation(Quaternion::identity());
        // Tilted again, or pedals levelled by the control row would still look level in the rows
        // that must do nothing.
        right_pedal->transform().set_local_rotation(Quaternion::euler({40, 0, 0}));
        left_pedal->transform().set_local_rotation(Quaternion::euler({-40, 0, 0}));
        ride(10, 100);
        c.apply();
        frame();
        // Compares addresses, which works because the loop variable is a reference into the array.
        const bool acted = &c == &cases[0];
        EXPECT_EQ(angle(crank_turn(), Quaternion::identity()) > 0.1f, acted);
        EXPECT_EQ(level_with(*pedal, orientator->transform()), acted);
    }
}

TEST_F(BikePedalTest, SetUpFindsTheBikeAboveAndPedalsTakeTheOrientatorsUpWhichIsTheBikesUnlessGiven) {
    GameObject& given = spawn("Orientator");
    given.transform().set_rotation(Quaternion::euler({15, 0, -20}));
    BikePedal& with_given = crank_with_pedals();
    // Assigned before the first frame, so the set-up finds the link already filled and must keep
    // it.
    with_given.FootUpOrientator = &given;
    ride(10, 100);
    frame();
    // Both cranks hang below the same bicycle and must find it. They differ in the orientator: the
    // first falls back to the bicycle, the second keeps the object it was given.
    for (auto [p, orientator] : {std::pair{pedal, &bike->game_object()}, std::pair{&with_given, &given}}) {
        EXPECT_EQ(p->Bike.get(), bike);
        EXPECT_EQ(p->FootUpOrientator.get(), orientator);
        EXPECT_TRUE(level_with(*p, orientator->transform()));
    }
    // They stay level while the crank keeps turning them.
    frame(30);
    EXPECT_TRUE(level_with(*pedal, bike->transform()));
    // Confirms that the crank really moved during those frames; otherwise the level pedals would
    // prove nothing.
    EXPECT_GT(angle(crank_turn(), Quaternion::identity()), 1);
}

}  // namespace
}  // namespace cm::test
