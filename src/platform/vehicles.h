#pragma once
// vehicles.h: the vehicle package: car controllers, the scene-wide manager, control types, the driving camera.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/range.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;
class AudioSource;
class Rigidbody;
class WheelCollider;
struct Asset;

// How the player steers on screen.
enum class ControlType { Touch = 0, Tilt = 1, SteeringWheel = 2 };
template <> struct EnumRange<ControlType> : EnumUpTo<ControlType::SteeringWheel> {};

// Drives its object's rigid body from throttle and steering in -1..1 (set by controls or AI), and
// shows them on the wheels below it (torque, brake, steer angle, turning speed). Throttle against
// the way the car rolls brakes it; from standing it reverses.
class CarController : public Component {
public:
    static void describe(TypeBuilder<CarController>& t);
    void fixed_update() override;
    void on_collision_enter(const Collision& c) override;
    // Current speed in km/h, from the rigid body's velocity.
    float speed() const;

    float maxSpeed = 120;        // km/h
    float maxReverseSpeed = 40;  // km/h, at most maxSpeed
    float acceleration = 8;      // m/s²
    float braking = 12;          // m/s² at full brake
    float turnRate = 60;         // degrees per second at full steer
    float grip = 0.9f;           // the sideways pull the tyres hold, in g: at speed it limits the turn
    float throttle = 0;
    float steer = 0;
    float maxMotorTorque = 400;           // N·m at full throttle
    float maxBrakeTorque = 1500;          // N·m at full brake
    float maxSteerAngle = 30;             // degrees at full steer, on the steering wheels
    uint32_t groundLayers = 0xffffffffu;  // what the wheels stand on
    float impactSpeed = 0;                // km/h: the bodies' relative speed as the last collision began

private:
    void hold_up(Rigidbody& body);
    void drive(Rigidbody& body);
    void turn(const Rigidbody& body);
    void update_wheels(const Rigidbody& body);
    bool braking_ = false;                // this step's throttle works against the way the car rolls
    std::vector<WheelCollider*> wheels_;  // refilled each step, kept for its capacity
};

// Drives its object along a loop of waypoints while enabled.
class AICarController : public Component {
public:
    static void describe(TypeBuilder<AICarController>& t);
    void fixed_update() override;

    List<Ref<GameObject>> path;
    float cruiseSpeed = 10;  // m/s
    float arriveRadius = 2;

private:
    int next_ = 0;
};

// One per scene: the car the player drives and the on-screen control type.
class VehicleManager : public Component {
public:
    static void describe(TypeBuilder<VehicleManager>& t);
    void awake() override;
    // Keeps activeVehicle on the player's shown car, and drives it from the "Vertical" and
    // "Horizontal" axes and the touch controls while the drive controls are on screen. Tilt and
    // the steering wheel steer by the "Horizontal" axis (the gamepad's stick or the keys stand in).
    void fixed_update() override;
    void on_destroy() override;
    // The scene's manager; empty without one.
    static inline Ref<VehicleManager> Instance;
    // The package's control-type selection (0 touch, 1 tilt, 2 steering wheel); the choice
    // holds for every later scene's manager in this process.
    void SetControlType(int type);
    static inline ControlType chosenControlType = ControlType::Touch;

    // The touch controls, held while pressed: they add to the axes.
    void Gas(bool held) { gasHeld = held; }
    void Brake(bool held) { brakeHeld = held; }
    void SteerLeft(bool held) { steerLeftHeld = held; }
    void SteerRight(bool held) { steerRightHeld = held; }

    Ref<CarController> activeVehicle;
    ControlType controlType = ControlType::Touch;
    Ref<GameObject> driveControls;
    Ref<GameObject> steerButtons;  // shown only while the control type is touch
    bool gasHeld = false, brakeHeld = false, steerLeftHeld = false, steerRightHeld = false;

private:
    CarController* first_player_car() const;
    void show_steer_buttons();
};

// A car's sounds while someone drives it: the engine's loop pitched by its wheels' turning and
// louder under throttle, the tyres squealing in hard turns, crashes, and a door as the driver
// gets in or out.
class CarSounds : public Component {
public:
    static void describe(TypeBuilder<CarSounds>& t);
    void update() override;
    void on_collision_enter(const Collision& c) override;

    Ref<AudioSource> engine;  // looping
    Ref<AudioSource> tyres;   // looping
    const Asset* crashSound = nullptr;
    const Asset* doorSound = nullptr;
    float idlePitch = 0.7f;
    float pitchPerRpm = 0.006f;  // of the wheels turning
    float loadPitch = 0.15f;     // added at full throttle
    float maxPitch = 3;
    float squealSpeed = 30;  // km/h, above which a hard turn squeals
    float crashSpeed = 4;    // m/s of the bodies' relative speed

    // The engine's pitch now (for tests and the inspector).
    float enginePitch() const;

private:
    bool driven() const;
    float wheel_rpm() const;
    bool was_driven_ = false;
};

// The driving camera's rig: after the frame's updates it sits behind and above the car the
// player drives (VehicleManager's), looking at it; without one it stays where it is.
class VehicleCamera : public Component {
public:
    static void describe(TypeBuilder<VehicleCamera>& t);
    void late_update() override;

    Vector3 offset{0, 3, -7};  // in the car's frame
    Vector3 lookAt{0, 1, 0};   // in the car's frame
};

}  // namespace cm
