// bike_pedal.cpp: the bicycle crank, one step a frame.
#include "character/bike_pedal.h"

#include <cmath>

#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
namespace {

constexpr float kStillSpeed = 0.0001f;

// Turns the pedal so that its up is the orientator's up.
void level(Transform& pedal, const Transform& orientator) {
    pedal.set_rotation(Quaternion::from_to_rotation(pedal.up(), orientator.up()) * pedal.rotation());
}

}  // namespace

void BikePedal::start() {
    Bike = game_object().get_component_in_parent<Vehicle>();
    if (!FootUpOrientator && Bike) FootUpOrientator = &Bike->game_object();
}

void BikePedal::update() {
    const Vehicle* bike = Bike.get();
    const WheelCollider* wheel = BackWheel.get();
    const GameObject* orientator = FootUpOrientator.get();
    if (!wheel || !orientator || !bike || !LeftFootTarget || !RightFootTarget || !bike->isGrounded) return;
    turn_crank(*bike, *wheel);
    for (const Ref<GameObject>* pedal : {&RightPedal, &LeftPedal}) {
        if (!*pedal) return;
        level((*pedal)->transform(), orientator->transform());
    }
}

void BikePedal::turn_crank(const Vehicle& bike, const WheelCollider& wheel) {
    // A bicycle without a top speed has no crank ratio; its crank stays where it is.
    if (bike.maxVelocity <= 0) return;
    const float speed = std::abs(bike.current_speed());
    const float m = speed <= kStillSpeed ? 0 : speed;
    const float degrees = world().delta_time() * wheel.motorTorque * (PedalRotateSpeed * m / bike.maxVelocity);
    transform().rotate({degrees, 0, 0});
}

void BikePedal::describe(TypeBuilder<BikePedal>& t) {
    t.field("Bike", &BikePedal::Bike)
        .field("BackWheel", &BikePedal::BackWheel)
        .field("PedalRotateSpeed", &BikePedal::PedalRotateSpeed)
        .field("RightPedal", &BikePedal::RightPedal)
        .field("LeftPedal", &BikePedal::LeftPedal)
        .field("FootUpOrientator", &BikePedal::FootUpOrientator)
        .field("RightFootTarget", &BikePedal::RightFootTarget)
        .field("LeftFootTarget", &BikePedal::LeftFootTarget);
}

}  // namespace cm
