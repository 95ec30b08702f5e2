// vehicle.cpp: the framework's drivable vehicle: speed, smoothed inputs, ground check, driver targets.
#include "character_driving.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
namespace {

// The ground ray starts this far above the vehicle's origin, so ground level with the origin is found.
constexpr float kGroundRayLift = 0.25f;
// Past one of the vehicle's own colliders the ray goes on from just beyond it, this many times at most.
constexpr int kOwnCollidersSkipped = 8;
// Without this step the next ray would start on the surface just hit and could find the same
// collider again.
constexpr float kSkipBeyond = 1e-3f;

bool own_collider(const Collider& c, const Transform& vehicle) { return c.transform().is_child_of(vehicle); }

}  // namespace

void VehicleIKTargets::describe_record(RecordInfo& r) {
    r.name = "VehicleIKTargets";
    record_field(r, "playerLocation", &VehicleIKTargets::playerLocation);
    record_field(r, "leftHandTarget", &VehicleIKTargets::leftHandTarget);
    record_field(r, "rightHandTarget", &VehicleIKTargets::rightHandTarget);
    record_field(r, "leftFootTarget", &VehicleIKTargets::leftFootTarget);
    record_field(r, "rightFootTarget", &VehicleIKTargets::rightFootTarget);
}

void ProceduralAnimationWeights::describe_record(RecordInfo& r) {
    using W = ProceduralAnimationWeights;
    r.name = "ProceduralAnimationWeights";
    record_field(r, "frontalLeanWeight", &W::frontalLeanWeight);
    record_field(r, "sideLeanWeight", &W::sideLeanWeight);
    record_field(r, "lookAtDirectionWeight", &W::lookAtDirectionWeight);
    record_field(r, "hintMovementWeight", &W::hintMovementWeight);
    record_field(r, "footPlacement", &W::footPlacement);
}

// Either component may be absent, so both references are tested before use: without a car the
// inputs are not smoothed, without a body the speed reads 0.
void Vehicle::awake() {
    body_ = game_object().get_component<Rigidbody>();
    car_ = game_object().get_component<CarController>();
}

void Vehicle::update() {
    if (const CarController* car = car_.get()) {
        float k = eased(inputSmoothing, world().delta_time());
        smoothedSteerInput = lerp(smoothedSteerInput, car->steer, k);
        smoothedForwardInput = lerp(smoothedForwardInput, car->throttle, k);
    }
    // Refreshed even when there is no car controller.
    isGrounded = ground_below();
}

// Counts vertical motion too and stays in m/s, unlike CarController::speed, which is horizontal
// and in km/h.
float Vehicle::current_speed() const {
    const Rigidbody* body = body_.get();
    return body ? body->velocity.magnitude() : 0;
}

bool Vehicle::ground_below() const {
    const Transform& t = transform();
    Vector3 down = -t.up();
    Vector3 origin = t.position() - down * kGroundRayLift;
    // The lift is added back, so the ray still reaches groundCheckDistance below the origin. With
    // 0.5 it has 0.75 to travel.
    float left = groundCheckDistance + kGroundRayLift;
    RaycastHit hit;
    for (int i = 0; i <= kOwnCollidersSkipped; ++i) {
        if (!world().physics().raycast(origin, down, left, kAllLayers, hit)) return false;
        // The first collider that is not the vehicle's own counts as ground, on whatever layer it
        // lies.
        if (!own_collider(*hit.collider, t)) return true;
        origin = hit.point + down * kSkipBeyond;
        // Keeps the total reach fixed over all casts. From 0.75, an own collider hit at 0.3 leaves
        // 0.449.
        left -= hit.distance + kSkipBeyond;
        // The skip has already passed the end of the reach, so nothing further down may count.
        if (left < 0) return false;
    }
    // Nine casts in a row met only the vehicle's own colliders, which is taken as being off the
    // ground.
    return false;
}

void Vehicle::describe(TypeBuilder<Vehicle>& t) {
    using V = Vehicle;
    t.field("inputSmoothing", &V::inputSmoothing)
        .field("smoothedSteerInput", &V::smoothedSteerInput)
        .field("smoothedForwardInput", &V::smoothedForwardInput)
        .field("maxVelocity", &V::maxVelocity)
        .field("isGrounded", &V::isGrounded)
        .field("groundCheckDistance", &V::groundCheckDistance)
        .field("ikTargets", &V::ikTargets)
        .field("proceduralWeights", &V::proceduralWeights)
        .readonly("currentSpeed", &V::current_speed);
}

}  // namespace cm
