#pragma once
// character_driving.h: the character framework's vehicles and the driving ability that sits a character in one.
#include "character.h"
#include "engine/component.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "vehicles.h"

namespace cm {

template <class T> class TypeBuilder;
struct RecordInfo;

// The hands', feet's and seat's places on a vehicle.
struct VehicleIKTargets {
    static void describe_record(RecordInfo& r);
    Ref<GameObject> playerLocation;
    Ref<GameObject> leftHandTarget;
    Ref<GameObject> rightHandTarget;
    Ref<GameObject> leftFootTarget;
    Ref<GameObject> rightFootTarget;
};

// How strongly a driver's procedural pose follows the vehicle.
struct ProceduralAnimationWeights {
    static void describe_record(RecordInfo& r);
    float frontalLeanWeight = 1;
    float sideLeanWeight = 1;
    float lookAtDirectionWeight = 1;
    float hintMovementWeight = 1;
    bool footPlacement = true;
};

// The framework's drivable vehicle, beside the vehicle package's car controller (or alone, on a
// bicycle): its speed, smoothed inputs, ground check and the targets its driver's body takes.
class Vehicle : public Component {
public:
    static void describe(TypeBuilder<Vehicle>& t);
    void awake() override;
    void update() override;
    // World units per second, from the rigid body.
    float current_speed() const;

    float inputSmoothing = 5;        // per second
    float smoothedSteerInput = 0;    // -1 left .. 1 right
    float smoothedForwardInput = 0;  // -1 back .. 1 forward
    float maxVelocity = 20;          // the engine's maximum, world units per second
    bool isGrounded = true;          // the ground check: ground within groundCheckDistance below
    float groundCheckDistance = 0.6f;
    VehicleIKTargets ikTargets;
    ProceduralAnimationWeights proceduralWeights;

private:
    bool ground_below() const;

    Ref<Rigidbody> body_;
    Ref<CarController> car_;
};

// The framework's driving ability on a character: the vehicle it drives, empty on foot. The
// character drives while it sits below a vehicle's object, and sits where the vehicle's player
// location is, facing as it faces.
class DrivingAbility : public Component {
public:
    static void describe(TypeBuilder<DrivingAbility>& t);
    void awake() override;
    void update() override;
    Vehicle* current_vehicle() const { return currentVehicle.get(); }

    Ref<Vehicle> currentVehicle;

private:
    Ref<PlayerCharacter> character_;
};

}  // namespace cm
