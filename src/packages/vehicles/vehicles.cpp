// vehicles.cpp: the vehicle package's car controllers and scene-wide manager.
#include "vehicles.h"

#include <algorithm>
#include <numbers>
#include <string>

#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm {
namespace {

constexpr float kKmhPerMs = 3.6f;
// Below this horizontal speed (m/s) a car counts as standing and does not turn on the spot.
constexpr float kMovingSpeed = 0.01f;

Vector3 horizontal(Vector3 v) { return {v.x, 0, v.z}; }

Rigidbody& body_of(const Component& c, const char* owner) {
    if (auto* body = c.game_object().get_component<Rigidbody>()) return *body;
    config_fault(&c.world(), "missing reference: Rigidbody on '" + c.game_object().name() + "' (" + owner + ")");
}

// Appends the wheels on o and on every object below it.
void collect_wheels(const GameObject& o, std::vector<WheelCollider*>& out) {
    o.get_components(out);
    const Transform& t = o.transform();
    for (int i = 0; i < t.child_count(); ++i) collect_wheels(t.child(i)->game_object(), out);
}

}  // namespace

void CarController::fixed_update() {
    Rigidbody& body = body_of(*this, "CarController");
    drive(body);
    update_wheels(body);
}

void CarController::update_wheels(const Rigidbody& body) {
    wheels_.clear();
    collect_wheels(game_object(), wheels_);
    const float forward_speed = dot(body.velocity, horizontal(transform().forward()).normalized());
    const float throttle_now = std::clamp(throttle, -1.0f, 1.0f), steer_now = std::clamp(steer, -1.0f, 1.0f);
    for (WheelCollider* w : wheels_) {
        w->motorTorque = throttle_now * maxMotorTorque;
        w->steerAngle = w->steer ? steer_now * maxSteerAngle : 0;
        // The package has no brake or handbrake: nothing holds the wheels.
        w->brakeTorque = 0;
        w->rpm = w->radius > 0 ? forward_speed / (2 * std::numbers::pi_v<float> * w->radius) * 60 : 0;
    }
}

void CarController::drive(Rigidbody& body) {
    Transform& t = transform();
    float dt = world().delta_time();
    if (horizontal(body.velocity).magnitude() > kMovingSpeed) {
        float yaw = std::clamp(steer, -1.0f, 1.0f) * turnRate * dt;
        t.set_rotation(Quaternion::angle_axis(yaw, Vector3::up()) * t.rotation());
    }
    // Without throttle the body's drag slows it down.
    if (throttle == 0) return;
    Vector3 forward = horizontal(t.forward()).normalized();
    float current = dot(body.velocity, forward);
    float target = std::clamp(throttle, -1.0f, 1.0f) * maxSpeed / kKmhPerMs;
    float step = acceleration * dt;
    float next = current < target ? std::min(current + step, target) : std::max(current - step, target);
    // Sideways slip is dropped (the tyres grip); gravity keeps its hold on the vertical part.
    body.velocity = forward * next + Vector3::up() * body.velocity.y;
}

float CarController::speed() const {
    auto* body = game_object().get_component<Rigidbody>();
    return body ? horizontal(body->velocity).magnitude() * kKmhPerMs : 0;
}

void CarController::describe(TypeBuilder<CarController>& t) {
    t.field("maxSpeed", &CarController::maxSpeed)
        .field("acceleration", &CarController::acceleration)
        .field("turnRate", &CarController::turnRate)
        .field("throttle", &CarController::throttle)
        .field("steer", &CarController::steer)
        .field("maxMotorTorque", &CarController::maxMotorTorque)
        .field("maxSteerAngle", &CarController::maxSteerAngle);
}

void AICarController::fixed_update() {
    if (path.empty()) return;
    Rigidbody& body = body_of(*this, "AICarController");
    Transform& t = transform();
    if (next_ >= path.size()) next_ = 0;
    Vector3 to = horizontal(path[next_]->transform().position() - t.position());
    if (to.magnitude() <= arriveRadius) {
        next_ = (next_ + 1) % path.size();
        to = horizontal(path[next_]->transform().position() - t.position());
    }
    Vector3 heading = to.normalized();
    if (heading.sqr_magnitude() > 0) t.set_rotation(Quaternion::look_rotation(heading));
    body.velocity = heading * cruiseSpeed + Vector3::up() * body.velocity.y;
}

void AICarController::describe(TypeBuilder<AICarController>& t) {
    t.field("path", &AICarController::path)
        .field("cruiseSpeed", &AICarController::cruiseSpeed)
        .field("arriveRadius", &AICarController::arriveRadius);
}

void VehicleManager::awake() {
    Instance = this;
    controlType = chosenControlType;
}

void VehicleManager::on_destroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void VehicleManager::fixed_update() {
    CarController* car = activeVehicle.get();
    if (!car || !car->is_active_and_enabled()) {
        car = first_player_car();
        activeVehicle = car;
    }
    GameObject* controls = driveControls.get();
    if (!car || !controls || !controls->active_in_hierarchy()) return;
    car->throttle = world().input().axis("Vertical");
    car->steer = world().input().axis("Horizontal");
}

// The first shown, enabled car controller on an object tagged Player.
CarController* VehicleManager::first_player_car() const {
    const TypeInfo* type = world().registry().find<CarController>();
    if (!type) return nullptr;
    for (Component* component : world().components_of(*type)) {
        auto* c = static_cast<CarController*>(component);
        const GameObject* o = c ? &c->game_object() : nullptr;
        if (o && o->active_in_hierarchy() && o->compare_tag("Player") && c->enabled()) return c;
    }
    return nullptr;
}

void VehicleManager::SetControlType(int type) {
    if (type < 0 || type > static_cast<int>(ControlType::SteeringWheel)) {
        world().log().warning("VehicleManager.SetControlType: no control type " + std::to_string(type) +
                              " (0 touch, 1 tilt, 2 steering wheel)");
        return;
    }
    controlType = static_cast<ControlType>(type);
    chosenControlType = controlType;
}

void VehicleManager::describe(TypeBuilder<VehicleManager>& t) {
    t.field("activeVehicle", &VehicleManager::activeVehicle)
        .field("controlType", &VehicleManager::controlType)
        .field("driveControls", &VehicleManager::driveControls)
        .static_field("Instance", &VehicleManager::Instance)
        .static_field("chosenControlType", &VehicleManager::chosenControlType)
        .op("SetControlType", &VehicleManager::SetControlType);
}

void VehicleCamera::late_update() {
    VehicleManager* manager = VehicleManager::Instance.get();
    CarController* car = manager ? manager->activeVehicle.get() : nullptr;
    if (!car) return;
    const Transform& body = car->transform();
    const Vector3 from = body.position() + body.rotation() * offset;
    transform().set_position(from);
    transform().set_rotation(Quaternion::look_rotation(body.position() + body.rotation() * lookAt - from));
}

void VehicleCamera::describe(TypeBuilder<VehicleCamera>& t) {
    t.field("offset", &VehicleCamera::offset).field("lookAt", &VehicleCamera::lookAt);
}

}  // namespace cm
