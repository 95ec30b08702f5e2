// Car controllers drive their rigid body; the manager holds the scene's control type; the
// driving camera follows the driven car.
#include "package_fixture.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/physics.h"
#include "vehicles.h"

namespace cm::test {
namespace {

// Checks the driving code by setting controls or waypoints, running fixed steps and comparing the
// resulting velocity, heading and wheel values with figures worked out by hand. Most car tests
// build on body_on(), which removes gravity and drag, and car_on(), which sets round limits.
// SprungCar instead keeps gravity and adds wheels and a floor, and AICar adds a path of waypoints.
// Loops that reuse a scene destroy the case's objects before the next one, so that cars do not
// pile up at the same place.
class Vehicles : public PackageTest {
protected:
    // A body that neither falls nor slows, so only the controller changes its velocity.
    Rigidbody& body_on(GameObject& o, Vector3 velocity = {}) {
        auto& b = o.add_component<Rigidbody>();
        b.useGravity = false;
        b.drag = 0;
        b.velocity = velocity;
        return b;
    }
    // 36 km/h is 10 m/s; 5 m/s² is 0.1 m/s per fixed step.
    CarController& car_on(GameObject& o) {
        auto& c = o.add_component<CarController>();
        c.maxSpeed = 36;
        c.acceleration = 5;
        c.turnRate = 60;
        return c;
    }
};

TEST_F(Vehicles, SetControlTypeTakesTheThreeTypesAndWarnsOnOthers) {
    struct Case {
        int arg;
        ControlType expected;
        int warnings;
    };
    const Case cases[] = {
        {0, ControlType::Touch, 0}, {1, ControlType::Tilt, 0},  {2, ControlType::SteeringWheel, 0},
        {3, ControlType::Tilt, 1},  {-1, ControlType::Tilt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        auto& m = spawn("Manager").add_component<VehicleManager>();
        // Starts from Tilt so that a refused value, 3 or -1, can be seen to leave the setting
        // alone and not fall back to the first type.
        m.controlType = ControlType::Tilt;
        // A new capture for each case, so the count holds that case's warnings only.
        LogCapture cap(world->log());
        call(m, "VehicleManager", "SetControlType", Value::of(static_cast<double>(c.arg)));
        EXPECT_EQ(m.controlType, c.expected);
        EXPECT_EQ(cap.count(LogLevel::Warning), c.warnings);
    }
}

TEST_F(Vehicles, InstanceIsTheLatestManagerUntilThatOneIsDestroyed) {
    GameObject& a = spawn("A");
    auto& first = a.add_component<VehicleManager>();
    EXPECT_EQ(VehicleManager::Instance.get(), &first);
    GameObject& b = spawn("B");
    auto& second = b.add_component<VehicleManager>();
    EXPECT_EQ(VehicleManager::Instance.get(), &second);
    // The first manager is no longer the instance, so destroying it must leave Instance on the
    // second. Clearing it whatever it pointed to would fail here.
    world->destroy(a);
    frame();
    EXPECT_EQ(VehicleManager::Instance.get(), &second);
    world->destroy(b);
    frame();
    EXPECT_EQ(VehicleManager::Instance.get(), nullptr);
}

// Throttle sets a target speed and the velocity moves toward it by 0.1 m/s a step. From rest, 10
// steps give 1 m/s, and 150 steps would give 15 but stop at the 10 m/s limit. From 8 m/s at half
// throttle the target is 5, so 10 steps bring it down to 7. Sideways slip goes in a single step
// while the vertical part is kept; with no throttle neither is touched.
TEST_F(Vehicles, CarVelocityApproachesThrottleTimesTopSpeedAlongItsHeading) {
    struct Case {
        const char* name;
        float yaw;
        float throttle;
        Vector3 start;
        int steps;
        Vector3 expected;
    };
    const Case cases[] = {
        {"accelerates from rest", 0, 1, {}, 10, {0, 0, 1}},
        {"holds top speed", 0, 1, {}, 150, {0, 0, 10}},
        {"half throttle, half top speed", 0, 0.5f, {}, 100, {0, 0, 5}},
        {"reverses", 0, -1, {}, 150, {0, 0, -10}},
        {"slows down to a lower target", 0, 0.5f, {0, 0, 8}, 10, {0, 0, 7}},
        {"throttle beyond full counts as full", 0, 3, {}, 150, {0, 0, 10}},
        {"follows its heading", 90, 1, {}, 10, {1, 0, 0}},
        {"keeps its fall, loses its slip", 0, 1, {3, -2, 0}, 1, {0, -2, 0.1f}},
        {"no throttle leaves the body to its drag", 0, 0, {3, -2, 4}, 10, {3, -2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = spawn("Car");
        // The yaw is set before any step because the drive follows the heading: at 90 degrees
        // forward is +x.
        o.transform().set_euler_angles({0, c.yaw, 0});
        Rigidbody& body = body_on(o, c.start);
        CarController& car = car_on(o);
        car.throttle = c.throttle;
        fixed_steps(c.steps);
        EXPECT_TRUE(near(body.velocity, c.expected));
        float horizontal = std::hypot(c.expected.x, c.expected.z);
        // speed() is in km/h and leaves out the vertical part: the last case, (3, -2, 4), has a
        // level speed of 5 m/s and so reads 18.
        EXPECT_NEAR(car.speed(), horizontal * 3.6f, 1e-2f);
        world->destroy_immediate(o);
    }
}

// Steering needs motion. Ten steps of 1.2 degrees make 12, and to the left 360 - 12 = 348, as yaw
// is read from 0 to 360. Pulling away, the first step still finds the body at rest, so only nine
// steps turn it: 9 x 1.2 = 10.8.
TEST_F(Vehicles, CarTurnsWithSteerOnlyWhileMoving) {
    struct Case {
        const char* name;
        float steer;
        float throttle;
        Vector3 start;
        float expected_yaw;  // after 10 steps of 1.2° at full steer
    };
    const Case cases[] = {
        {"standing still", 1, 0, {}, 0},
        {"rolling", 1, 0, {0, 0, 5}, 12},
        {"rolling, steering left", -1, 0, {0, 0, 5}, 348},
        {"steer beyond full counts as full", 4, 0, {0, 0, 5}, 12},
        {"pulling away: no turn before the first step moves it", 1, 1, {}, 10.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = spawn("Car");
        body_on(o, c.start);
        CarController& car = car_on(o);
        car.steer = c.steer;
        car.throttle = c.throttle;
        fixed_steps(10);
        EXPECT_NEAR(o.transform().euler_angles().y, c.expected_yaw, 1e-2f);
        world->destroy_immediate(o);
    }
}

TEST_F(Vehicles, CarWithoutRigidbodyIsAFaultEachStepAndOthersStillDrive) {
    LogCapture cap(world->log());
    // The car without a body is spawned first, and its fault must not keep the later car from
    // being driven in the same step.
    spawn("Bare").add_component<CarController>().throttle = 1;
    GameObject& o = spawn("Car");
    Rigidbody& body = body_on(o);
    car_on(o).throttle = 1;
    fixed_steps(3);
    EXPECT_TRUE(near(body.velocity, {0, 0, 0.3f}));
    // An assertion that ends the test, since the next line reads the first captured line and needs
    // one to exist.
    ASSERT_EQ(cap.count(LogLevel::Error), 3);
    EXPECT_EQ(cap.lines()[0].text, "missing reference: Rigidbody on 'Bare' (CarController)");
}

// Full throttle gives 400 of torque and full steer 30 degrees, both scaled by the input once it is
// limited to -1..1. The rpm uses the forward speed after the step: 0.1 m/s over a turn of about
// 3.14 m is roughly 1.9 rpm, and 5 m/s is roughly 95.5.
TEST_F(Vehicles, CarWritesThrottleSteerAndTurningSpeedOnItsWheelsEachStep) {
    struct Case {
        const char* name;
        float throttle;
        float steer;
        Vector3 velocity;  // held by throttle 0 and no drag
        float torque;
        float front_angle;
        float rpm;  // 0.5 m radius: 2π·0.5 m a turn
    };
    const float turn = 2 * std::numbers::pi_v<float> * 0.5f;
    const Case cases[] = {
        {"standing, no input", 0, 0, {}, 0, 0, 0},
        {"full throttle, full right", 1, 1, {}, 400, 30, 0.1f / turn * 60},
        {"half reverse, half left", -0.5f, -0.5f, {}, -200, -15, -0.1f / turn * 60},
        {"beyond full counts as full", 3, -2, {}, 400, -30, 0.1f / turn * 60},
        {"rolling forward at 5 m/s", 0, 0, {0, 0, 5}, 0, 0, 5 / turn * 60},
        {"rolling backward, sideways slip ignored", 0, 0, {2, 0, -5}, 0, 0, -5 / turn * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = spawn("Car");
        body_on(o, c.velocity);
        CarController& car = car_on(o);
        car.acceleration = 5;
        car.throttle = c.throttle;
        car.steer = c.steer;
        // The front wheel hangs two levels below the car and the rear one directly under it, so
        // the search for wheels has to reach deeper than the children.
        GameObject& axle = spawn("Axle", &o.transform());
        auto& front = spawn("Front", &axle.transform()).add_component<WheelCollider>();
        front.steer = true;
        front.radius = 0.5f;
        auto& rear = spawn("Rear", &o.transform()).add_component<WheelCollider>();
        rear.radius = 0.5f;
        // Leftover values that the step must overwrite with 0, both for a wheel that does not
        // steer and for a car that is not braking.
        rear.steerAngle = 12;
        rear.brakeTorque = 50;
        fixed_steps(1);
        for (WheelCollider* w : {&front, &rear}) {
            EXPECT_FLOAT_EQ(w->motorTorque, c.torque);
            EXPECT_FLOAT_EQ(w->brakeTorque, 0);
            EXPECT_NEAR(w->rpm, c.rpm, 1e-3f);
        }
        EXPECT_FLOAT_EQ(front.steerAngle, c.front_angle);
        EXPECT_FLOAT_EQ(rear.steerAngle, 0) << "a wheel not marked steering keeps straight";
        world->destroy_immediate(o);
    }
}

TEST_F(Vehicles, WheelLimitsAreFieldsOfTheCar) {
    GameObject& o = spawn("Car");
    body_on(o);
    CarController& car = car_on(o);
    car.maxMotorTorque = 1000;
    car.maxSteerAngle = 45;
    car.throttle = 0.5f;
    car.steer = 1;
    // This wheel sits on the car's own object, which must be searched as well as its children.
    auto& w = o.add_component<WheelCollider>();
    w.steer = true;
    fixed_steps(1);
    EXPECT_FLOAT_EQ(w.motorTorque, 500);
    EXPECT_FLOAT_EQ(w.steerAngle, 45);
}

// Throttle against the motion acts as a brake, at 12 m/s² instead of the motor's 5, and scales
// with the pedal: full takes 10 m/s to 9.76, half to 9.88. While braking the motor torque is 0. At
// 0.1 m/s a full step of 0.24 would overshoot to -0.14, so the speed is held at 0; from a stand
// the same throttle drives the car backward on the motor.
TEST_F(Vehicles, ThrottleAgainstTheRollBrakesToAStandThenReverses) {
    struct Case {
        const char* name;
        float throttle;
        Vector3 start;
        float expected;  // along the heading after one step; 12 m/s² is 0.24 m/s a step
        float brake;     // on every wheel
        float torque;
    };
    const Case cases[] = {
        {"full brake rolling forward", -1, {0, 0, 10}, 9.76f, 1500, 0},
        {"half brake", -0.5f, {0, 0, 10}, 9.88f, 750, 0},
        {"throttle while rolling backward brakes", 1, {0, 0, -5}, -4.76f, 1500, 0},
        {"a brake stops at a stand, not past it", -1, {0, 0, 0.1f}, 0, 1500, 0},
        {"standing, it reverses on the motor", -1, {}, -0.1f, 0, -400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = spawn("Car");
        Rigidbody& body = body_on(o, c.start);
        CarController& car = car_on(o);
        car.throttle = c.throttle;
        auto& wheel = spawn("Wheel", &o.transform()).add_component<WheelCollider>();
        fixed_steps(1);
        EXPECT_NEAR(body.velocity.z, c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(wheel.brakeTorque, c.brake);
        EXPECT_FLOAT_EQ(wheel.motorTorque, c.torque);
        world->destroy_immediate(o);
    }
}

TEST_F(Vehicles, AtSpeedTheTurnIsHeldToWhatTheTyresGripAllows) {
    struct Case {
        const char* name;
        float speed;  // m/s along the heading, held (no throttle, no drag)
        float grip;
        float expected_yaw;  // after 10 steps at full right steer
    };
    // 0.9 g at 20 m/s is 0.441 rad/s: 2.53° in the 0.2 s, not the 12° steered.
    const Case cases[] = {
        {"slow: as steered", 5, 0.9f, 12},
        {"fast: the grip's limit", 20, 0.9f, 0.9f * 9.81f / 20 * 0.2f * 180 / std::numbers::pi_v<float>},
        {"no grip limit set", 20, 0, 12},
        {"backing up turns the other way", -5, 0.9f, 348},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = spawn("Car");
        body_on(o, {0, 0, c.speed});
        CarController& car = car_on(o);
        car.grip = c.grip;
        car.steer = 1;
        fixed_steps(10);
        EXPECT_NEAR(o.transform().euler_angles().y, c.expected_yaw, 0.05f);
        world->destroy_immediate(o);
    }
}

// A drag of 2 divides the speed by 1.04 each step. Without making up for that, the car would sag
// below its target; under throttle it must hold 10 m/s. Coasting for ten steps then leaves 10 /
// 1.04^10, about 6.76.
TEST_F(Vehicles, UnderThrottleTheMotorCoversTheBodysDrag) {
    GameObject& o = spawn("Car");
    Rigidbody& body = body_on(o);
    body.drag = 2;
    CarController& car = car_on(o);
    car.throttle = 1;
    fixed_steps(150);
    EXPECT_NEAR(body.velocity.z, 10, 1e-3f) << "held at its top speed";
    car.throttle = 0;
    fixed_steps(10);
    EXPECT_NEAR(body.velocity.z, 10 * std::pow(1 / 1.04f, 10.0f), 1e-3f) << "coasting, the drag slows it";
}

// A car on four sprung wheels over a static floor whose top is at floor_y.
class SprungCar : public Vehicles {
protected:
    // Does not use body_on(), because the springs need gravity to work against. The floor box is 1
    // thick, so its centre lies 0.5 below floor_y. The shell is 1.3 high around 0.85, which puts
    // its underside 0.2 above the car's origin. Wheels are appended, so a second build needs the
    // list emptied first.
    void build(float floor_y, bool floor = true) {
        if (floor) {
            GameObject& ground = spawn("Ground");
            auto& box = ground.add_component<BoxCollider>();
            box.center = {0, floor_y - 0.5f, 0};
            box.size = {40, 1, 40};
        }
        car = &spawn("Car");
        car->transform().set_position({0, 0.3f, 0});
        body = &car->add_component<Rigidbody>();
        body->mass = 1200;
        body->constraints = FreezeRotation;
        auto& shell = car->add_component<BoxCollider>();
        shell.center = {0, 0.85f, 0};
        shell.size = {2, 1.3f, 4.5f};
        car_on(*car);
        for (float x : {-0.85f, 0.85f})
            for (float z : {-1.45f, 1.45f}) {
                GameObject& w = spawn("Wheel", &car->transform());
                w.transform().set_local_position({x, 0.35f, z});
                wheels.push_back(&w.add_component<WheelCollider>());
            }
    }
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(SprungCar, SettlesWithItsWheelsOnTheFloorAndItsShellClearOfIt) {
    struct Case {
        const char* name;
        float floor_y;
    };
    const Case cases[] = {{"level ground", 0}, {"a kerb's height up", 0.04f}, {"down a dip", -0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.floor_y);
        // 150 steps are 3 s, time for the drop from 0.3 and the bouncing to die out. The car's
        // origin then rests level with the floor's top.
        fixed_steps(150);
        EXPECT_NEAR(car->transform().position().y, c.floor_y, 1e-4f);
        EXPECT_NEAR(body->velocity.y, 0, 1e-3f) << "at rest on its springs, not bouncing";
        for (const WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded);
        // The pointers go before the wheels they point to are destroyed with the car. The ground
        // must go too, or the next case would rest on two floors.
        wheels.clear();
        world->destroy_immediate(*car);
        world->destroy_immediate(*world->find("Ground"));
    }
}

TEST_F(SprungCar, WithNothingUnderItsWheelsItFalls) {
    build(0, false);
    fixed_steps(50);
    // Free fall covers about 4.9 m in the 1 s of 50 steps, taking the car from 0.3 to about -4.6,
    // so -4 leaves some margin.
    EXPECT_LT(car->transform().position().y, -4);
    for (const WheelCollider* w : wheels) EXPECT_FALSE(w->isGrounded);
}

// Pedals and axes are summed and then limited to -1..1: gas plus a stick at 1 stays 1, and gas
// plus brake is 0. The steer buttons count only for Touch, where right against a stick at -1 gives
// 0, while the pedals work for Tilt too.
TEST_F(Vehicles, TouchPedalsAddToTheAxesAndItsSteerButtonsShowOnlyForTouch) {
    GameObject& controls = spawn("DriveControls");
    GameObject& buttons = spawn("SteerButtons");
    auto& manager = spawn("Manager").add_component<VehicleManager>();
    manager.driveControls = &controls;
    manager.steerButtons = &buttons;
    GameObject& o = spawn("Car");
    body_on(o);
    CarController& car = car_on(o);
    manager.activeVehicle = &car;
    struct Case {
        const char* name;
        ControlType type;
        bool gas, brake, left, right;
        float vertical, horizontal;  // the axes
        float throttle, steer;
    };
    const Case cases[] = {
        {"gas", ControlType::Touch, true, false, false, false, 0, 0, 1, 0},
        {"brake", ControlType::Touch, false, true, false, false, 0, 0, -1, 0},
        {"both pedals cancel", ControlType::Touch, true, true, false, false, 0, 0, 0, 0},
        {"gas with the stick held forward stays full", ControlType::Touch, true, false, false, false, 1, 0, 1, 0},
        {"steer left", ControlType::Touch, false, false, true, false, 0, 0, 0, -1},
        {"steer right against the stick", ControlType::Touch, false, false, false, true, -0.5f, -1, -0.5f, 0},
        {"tilt steers by the axis alone", ControlType::Tilt, true, false, true, false, 0, 0.3f, 1, 0.3f},
        {"the wheel steers by the axis alone", ControlType::SteeringWheel, false, false, false, true, 0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager and car serve all cases, so each case sets every input again and nothing
        // held in the last one carries over.
        manager.controlType = c.type;
        manager.Gas(c.gas);
        manager.Brake(c.brake);
        manager.SteerLeft(c.left);
        manager.SteerRight(c.right);
        world->input().set_axis("Vertical", c.vertical);
        world->input().set_axis("Horizontal", c.horizontal);
        fixed_steps(1);
        EXPECT_FLOAT_EQ(car.throttle, c.throttle);
        EXPECT_FLOAT_EQ(car.steer, c.steer);
        EXPECT_EQ(buttons.active_self(), c.type == ControlType::Touch);
    }
}

// The offset turns with the car: 7 behind is -z at yaw 0 but -x at yaw 90, which puts the rig at
// (3, 3, 5). It gets there in a single frame, without easing.
TEST_F(Vehicles, TheVehicleCameraSitsBehindAndAboveTheDrivenCarLookingAtIt) {
    GameObject& rig = spawn("RCam");
    rig.transform().set_position({1, 2, 3});
    auto& camera = rig.add_component<VehicleCamera>();
    auto& manager = spawn("Manager").add_component<VehicleManager>();
    // No car driven: the rig stays where it is.
    frame();
    EXPECT_TRUE(near(rig.transform().position(), {1, 2, 3}));
    GameObject& o = spawn("Car");
    o.transform().set_position({10, 0, 5});
    body_on(o);
    manager.activeVehicle = &car_on(o);
    struct Case {
        float yaw;
        Vector3 at;  // 7 behind, 3 up
    };
    const Case cases[] = {{0, {10, 3, -2}}, {90, {3, 3, 5}}, {180, {10, 3, 12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        o.transform().set_rotation(Quaternion::euler({0, c.yaw, 0}));
        frame();
        EXPECT_TRUE(near(rig.transform().position(), c.at));
        // The camera aims 1 above the car's origin, not at the origin itself.
        const Vector3 look = (Vector3{10, 1, 5} - c.at).normalized();
        EXPECT_TRUE(near(rig.transform().forward(), look));
    }
    // Changed while running, to show that the offset is read again each frame. The car still has
    // the last case's yaw of 180, so 2 behind is z = 5 + 2 = 7.
    camera.offset = {0, 1, -2};
    frame();
    EXPECT_TRUE(near(rig.transform().position(), {10, 1, 7}));
}

class AICar : public Vehicles {
protected:
    // A loop of three waypoints; the car starts at the origin.
    void SetUp() override {
        Vehicles::SetUp();
        const Vector3 points[] = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
        GameObject& o = spawn("AI");
        // The body starts with a fall of 1 m/s, so the tests can see that steering replaces only
        // the level part of the velocity.
        body = &body_on(o, {0, -1, 0});
        ai = &o.add_component<AICarController>();
        ai->cruiseSpeed = 5;
        ai->arriveRadius = 1;
        for (Vector3 p : points) {
            GameObject& w = spawn("W");
            w.transform().set_position(p);
            ai->path.push_back(&w);
        }
    }
    Rigidbody* body = nullptr;
    AICarController* ai = nullptr;
};

TEST_F(AICar, HeadsForTheNextWaypointAndLoops) {
    struct Row {
        Vector3 at;
        Vector3 heading;
    };
    const float d = std::sqrt(0.5f);
    // The rows must run in this order, because the controller remembers its current waypoint
    // between them. At (0.5, 0, 10) the first point is 0.5 away, inside the radius of 1, so the
    // car already heads for the second.
    const Row rows[] = {
        {{0, 0, 0}, {0, 0, 1}},                                // toward the first point
        {{0, 0, 5}, {0, 0, 1}},                                // still on the way
        {{0.5f, 0, 10}, {1, 0, 0}},                            // within the radius: on to the second
        {{10, 0, 10}, {0, 0, -1}},  {{10, 0, 0}, {-d, 0, d}},  // past the last: back to the first
        {{0, 0, 10}, {1, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.at.x << "," << r.at.z);
        ai->transform().set_position(r.at);
        fixed_steps(1);
        // The cruise speed is there after a single step, with no build-up as in CarController, and
        // the fall of -1 is kept.
        EXPECT_TRUE(near(body->velocity, r.heading * 5 + Vector3{0, -1, 0}));
        EXPECT_TRUE(near(ai->transform().forward(), r.heading));
    }
}

TEST_F(AICar, DisabledItSetsNothing) {
    ai->set_enabled(false);
    fixed_steps(5);
    EXPECT_TRUE(near(body->velocity, {0, -1, 0}));
    ai->set_enabled(true);
    fixed_steps(1);
    EXPECT_TRUE(near(body->velocity, {0, -1, 5}));
}

}  // namespace
}  // namespace cm::test
