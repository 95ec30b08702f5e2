// car_sounds.cpp: a car's engine, tyres, crashes and doors.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "vehicles.h"

namespace cm {
namespace {

// A wheel's rpm for a car without wheel colliders, as a 0.35 m wheel would turn.
constexpr float kNominalWheelRadius = 0.35f;

}  // namespace

// The active car counts as driven only while the drive controls are shown. Hiding them therefore
// silences the engine and tyres and plays the door sound, even if activeVehicle has not changed.
bool CarSounds::driven() const {
    const VehicleManager* manager = VehicleManager::Instance.get();
    const CarController* car = game_object().get_component<CarController>();
    const GameObject* controls = manager ? manager->driveControls.get() : nullptr;
    return car && manager && manager->activeVehicle.get() == car && controls && controls->active_in_hierarchy();
}

// A wheel collider's own rpm is used if there is one. Otherwise it is worked out from the car's
// speed: 36 km/h is 10 m/s, which over a circumference of about 2.2 m gives some 273 rpm.
float CarSounds::wheel_rpm() const {
    if (const auto* wheel = game_object().get_component_in_children<WheelCollider>()) return wheel->rpm;
    const CarController* car = game_object().get_component<CarController>();
    const float ms = car ? car->speed() / 3.6f : 0;
    return ms / (2 * std::numbers::pi_v<float> * kNominalWheelRadius) * 60;
}

float CarSounds::enginePitch() const {
    const CarController* car = game_object().get_component<CarController>();
    const float load = car ? std::min(std::abs(car->throttle), 1.0f) : 0;
    // The rpm is negative when backing up, hence the absolute value. With idlePitch 0.8,
    // pitchPerRpm 0.001, loadPitch 0.2, 273 rpm and half throttle, the pitch is 0.8 + 0.273 + 0.1
    // = 1.173, unless maxPitch is lower.
    return std::min(idlePitch + std::abs(wheel_rpm()) * pitchPerRpm + load * loadPitch, maxPitch);
}

void CarSounds::update() {
    const bool now = driven();
    // Plays on a change in either direction, so both getting in and getting out are heard once.
    if (now != was_driven_) AudioSource::play_clip_at_point(world(), doorSound, transform().position());
    was_driven_ = now;
    AudioSource* motor = engine.get();
    AudioSource* squeal = tyres.get();
    const CarController* car = game_object().get_component<CarController>();
    if (motor) {
        // Started only when silent, so the clip is not restarted each frame.
        if (now && !motor->clip_playing()) motor->play();
        if (!now && motor->clip_playing()) motor->stop();
        const float load = car ? std::min(std::abs(car->throttle), 1.0f) : 0;
        motor->pitch = enginePitch();
        // Runs from 0.45 with no throttle to 1 at full throttle in either direction.
        motor->volume = 0.45f + 0.55f * load;
    }
    if (squeal) {
        // squealSpeed is in km/h, as speed() returns it.
        const bool hard = now && car && car->speed() > squealSpeed && std::abs(car->steer) > 0.6f;
        if (hard && !squeal->clip_playing()) squeal->play();
        if (!hard && squeal->clip_playing()) squeal->stop();
    }
}

void CarSounds::on_collision_enter(const Collision& c) {
    // The relative velocity is not converted here, so crashSpeed is in m/s, unlike squealSpeed.
    if (c.relativeVelocity.magnitude() >= crashSpeed)
        AudioSource::play_clip_at_point(world(), crashSound, transform().position());
}

void CarSounds::describe(TypeBuilder<CarSounds>& t) {
    t.field("engine", &CarSounds::engine)
        .field("tyres", &CarSounds::tyres)
        .field("crashSound", &CarSounds::crashSound)
        .field("doorSound", &CarSounds::doorSound)
        .field("idlePitch", &CarSounds::idlePitch)
        .field("pitchPerRpm", &CarSounds::pitchPerRpm)
        .field("loadPitch", &CarSounds::loadPitch)
        .field("maxPitch", &CarSounds::maxPitch)
        .field("squealSpeed", &CarSounds::squealSpeed)
        .field("crashSpeed", &CarSounds::crashSpeed)
        .readonly("enginePitch", &CarSounds::enginePitch);
}

}  // namespace cm
