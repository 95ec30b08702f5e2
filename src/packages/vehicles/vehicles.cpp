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

// Moves cars in fixed steps: the manager picks the active car and writes its throttle and steer
// from input axes and held buttons, and the car's controller turns them into velocity, rotation
// and wheel values. The AI controller uses no throttle or steer; it sets its body's velocity along
// a looping path. The camera finds the active car through the manager's static Instance.
// Velocities are in m/s, while the car's top speeds, speed readout and impact speed are in km/h.
constexpr float kKmhPerMs = 3.6f;
// Below this horizontal speed (m/s) a car counts as standing and does not turn on the spot.
constexpr float kMovingSpeed = 0.01f;

Vector3 horizontal(Vector3 v) { return {v.x, 0, v.z}; }

// Nothing is returned after config_fault, so callers rely on that call not coming back.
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
    // The wheels are gathered afresh each step, so added or removed ones are noticed. The list is
    // cleared first because collect_wheels appends.
    wheels_.clear();
    collect_wheels(game_object(), wheels_);
    hold_up(body);
    // Turning comes before driving, so drive lays the velocity along the new heading.
    // update_wheels comes last because it reads the braking_ flag that drive sets.
    turn(body);
    drive(body);
    update_wheels(body);
}

void CarController::on_collision_enter(const Collision& c) { impactSpeed = c.relativeVelocity.magnitude() * kKmhPerMs; }

// Each wheel's spring pushes the body up from the ground under it, carrying its share of the
// body's weight when pressed to the wheel's place; a wheel off the ground pushes nothing.
void CarController::hold_up(Rigidbody& body) {
    float push = 0;
    const Vector3 up = transform().up();
    // With 1200 kg, four wheels and a gravity of 10, each share is 3000. The empty check also
    // prevents a division by zero.
    const float share = body.useGravity && !wheels_.empty() ? body.mass * -Physics::kGravity.y / wheels_.size() : 0;
    for (WheelCollider* w : wheels_) {
        // The wheel travels suspensionDistance either side of its place.
        const float travel = w->suspensionDistance;
        const Vector3 top = w->transform().position() + up * travel;
        RaycastHit hit;
        // The ray covers the full travel plus the radius: with travel 0.2 and radius 0.35 it is
        // 0.75 long.
        w->isGrounded = world().physics().raycast(top, -up, 2 * travel + w->radius, groundLayers, hit, false);
        if (!w->isGrounded) continue;
        // Zero when the wheel sits at its place. With travel 0.2 and radius 0.35, a hit at 0.45
        // gives 0.1 and one at 0.75 gives -0.2, a drooping wheel that carries less than its share.
        const float pressed = travel + w->radius - hit.distance;
        // The damper takes force away while the body rises and adds it while it sinks. The floor
        // of 0 keeps a wheel from pulling the body down.
        push += std::max(share + w->suspensionSpring * pressed - w->suspensionDamper * dot(body.velocity, up), 0.0f);
    }
    if (push > 0) body.add_force(up * push);
}

// The steering turns the car at turnRate, but never faster than the tyres' grip can pull it
// round at its speed: at speed the turn widens (understeer). Backing up, it turns the other way.
void CarController::turn(const Rigidbody& body) {
    Transform& t = transform();
    const float moving = horizontal(body.velocity).magnitude();
    if (moving <= kMovingSpeed) return;
    float rate = std::clamp(steer, -1.0f, 1.0f) * turnRate;
    if (grip > 0) {
        // Turn rate is sideways acceleration divided by speed, converted to degrees. With grip 1
        // and a gravity of 10, 20 m/s allows 0.5 rad/s, about 28.6 degrees per second. A grip of 0
        // or less lifts the limit.
        const float most = grip * -Physics::kGravity.y / moving * (180 / std::numbers::pi_v<float>);
        rate = std::clamp(rate, -most, most);
    }
    if (dot(body.velocity, t.forward()) < 0) rate = -rate;
    // The turn is about the world's up, not the car's own, so it changes the heading even on a
    // tilted car.
    t.set_rotation(Quaternion::angle_axis(rate * world().delta_time(), Vector3::up()) * t.rotation());
}

void CarController::update_wheels(const Rigidbody& body) {
    // Signed, so the rpm goes negative when backing up.
    const float forward_speed = dot(body.velocity, horizontal(transform().forward()).normalized());
    const float throttle_now = std::clamp(throttle, -1.0f, 1.0f), steer_now = std::clamp(steer, -1.0f, 1.0f);
    for (WheelCollider* w : wheels_) {
        // Motion does not come from these torques, since drive sets the velocity directly. They
        // tell readers of the wheels what the car is doing.
        w->motorTorque = braking_ ? 0 : throttle_now * maxMotorTorque;
        w->brakeTorque = braking_ ? std::abs(throttle_now) * maxBrakeTorque : 0;
        w->steerAngle = w->steer ? steer_now * maxSteerAngle : 0;
        w->rpm = w->radius > 0 ? forward_speed / (2 * std::numbers::pi_v<float> * w->radius) * 60 : 0;
    }
}

void CarController::drive(Rigidbody& body) {
    // Reset before the early return, so a coasting car shows no brake torque.
    braking_ = false;
    // Without throttle the body's drag slows it down.
    if (throttle == 0) return;
    const float dt = world().delta_time();
    const Vector3 forward = horizontal(transform().forward()).normalized();
    const float current = dot(body.velocity, forward);
    const float pedal = std::clamp(throttle, -1.0f, 1.0f);
    // The pedal brakes when it points against the motion. At a near standstill it drives instead,
    // so a stopped car can set off the other way.
    braking_ = current * pedal < 0 && std::abs(current) > kMovingSpeed;
    const float top = pedal > 0 ? maxSpeed : std::min(maxReverseSpeed, maxSpeed);
    // Braking aims for a stop, never past it into the other direction. Otherwise half throttle
    // with maxSpeed 108 aims for 15 m/s.
    const float target = braking_ ? 0 : pedal * top / kKmhPerMs;
    // Braking scales with the pedal; acceleration does not, as there the pedal only sets the
    // target speed.
    const float step = (braking_ ? braking * std::abs(pedal) : acceleration) * dt;
    // The limit keeps a step from overshooting: from 14.9 with a step of 0.2 and a target of 15,
    // the result is 15.
    const float next = current < target ? std::min(current + step, target) : std::max(current - step, target);
    // The engine also works against the body's drag, which the step then takes off again.
    const float covered = 1 + std::max(body.drag, 0.0f) * dt;
    // Sideways slip is dropped (the tyres grip); gravity keeps its hold on the vertical part.
    body.velocity = forward * (next * covered) + Vector3::up() * body.velocity.y;
}

// A missing body reads as 0 here, while fixed_update reports it as a configuration fault.
float CarController::speed() const {
    auto* body = game_object().get_component<Rigidbody>();
    return body ? horizontal(body->velocity).magnitude() * kKmhPerMs : 0;
}

void CarController::describe(TypeBuilder<CarController>& t) {
    t.field("maxSpeed", &CarController::maxSpeed)
        .field("maxReverseSpeed", &CarController::maxReverseSpeed)
        .field("acceleration", &CarController::acceleration)
        .field("braking", &CarController::braking)
        .field("turnRate", &CarController::turnRate)
        .field("grip", &CarController::grip)
        .field("throttle", &CarController::throttle)
        .field("steer", &CarController::steer)
        .field("maxMotorTorque", &CarController::maxMotorTorque)
        .field("maxBrakeTorque", &CarController::maxBrakeTorque)
        .field("maxSteerAngle", &CarController::maxSteerAngle)
        .field("groundLayers", &CarController::groundLayers)
        .readonly("impactSpeed", &CarController::impactSpeed)
        .readonly("speed", &CarController::speed);
}

void AICarController::fixed_update() {
    if (path.empty()) return;
    Rigidbody& body = body_of(*this, "AICarController");
    Transform& t = transform();
    // The path may have become shorter since the last step.
    if (next_ >= path.size()) next_ = 0;
    Vector3 to = horizontal(path[next_]->transform().position() - t.position());
    if (to.magnitude() <= arriveRadius) {
        // Wraps to the first point after the last, so the path is driven as a loop.
        next_ = (next_ + 1) % path.size();
        to = horizontal(path[next_]->transform().position() - t.position());
    }
    Vector3 heading = to.normalized();
    // Directly above or below the point there is no heading, so the car keeps its rotation.
    if (heading.sqr_magnitude() > 0) t.set_rotation(Quaternion::look_rotation(heading));
    // The vertical part is kept so that gravity still acts on the car.
    body.velocity = heading * cruiseSpeed + Vector3::up() * body.velocity.y;
}

void AICarController::describe(TypeBuilder<AICarController>& t) {
    t.field("path", &AICarController::path)
        .field("cruiseSpeed", &AICarController::cruiseSpeed)
        .field("arriveRadius", &AICarController::arriveRadius);
}

void VehicleManager::awake() {
    Instance = this;
    // The chosen type is static, so a choice made earlier carries over to a new manager.
    controlType = chosenControlType;
}

void VehicleManager::on_destroy() {
    // Another manager may have taken over Instance since; its reference must stay.
    if (Instance.get() == this) Instance = nullptr;
}

void VehicleManager::fixed_update() {
    CarController* car = activeVehicle.get();
    // The current car is kept as long as it is active and enabled, and only then is a replacement
    // sought, which may be none.
    if (!car || !car->is_active_and_enabled()) {
        car = first_player_car();
        activeVehicle = car;
    }
    // Done before the early return, so the buttons follow the control type even with no car to
    // drive.
    show_steer_buttons();
    GameObject* controls = driveControls.get();
    if (!car || !controls || !controls->active_in_hierarchy()) return;
    // Gas and brake held together cancel out.
    const float pedals = static_cast<float>(gasHeld) - static_cast<float>(brakeHeld);
    const bool touch = controlType == ControlType::Touch;
    const float buttons = touch ? static_cast<float>(steerRightHeld) - static_cast<float>(steerLeftHeld) : 0;
    // Axis and pedals add up before the clamp: 0.4 plus held gas is 1.4, which becomes 1.
    car->throttle = std::clamp(world().input().axis("Vertical") + pedals, -1.0f, 1.0f);
    car->steer = std::clamp(world().input().axis("Horizontal") + buttons, -1.0f, 1.0f);
}

void VehicleManager::show_steer_buttons() {
    GameObject* buttons = steerButtons.get();
    const bool touch = controlType == ControlType::Touch;
    if (buttons && buttons->active_self() != touch) buttons->set_active(touch);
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
    // An unknown number leaves the present type as it was. The check relies on SteeringWheel being
    // the last control type.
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
        .field("steerButtons", &VehicleManager::steerButtons)
        .field("gasHeld", &VehicleManager::gasHeld)
        .field("brakeHeld", &VehicleManager::brakeHeld)
        .field("steerLeftHeld", &VehicleManager::steerLeftHeld)
        .field("steerRightHeld", &VehicleManager::steerRightHeld)
        .static_field("Instance", &VehicleManager::Instance)
        .static_field("chosenControlType", &VehicleManager::chosenControlType)
        .op("SetControlType", &VehicleManager::SetControlType)
        .op("Gas", &VehicleManager::Gas)
        .op("Brake", &VehicleManager::Brake)
        .op("SteerLeft", &VehicleManager::SteerLeft)
        .op("SteerRight", &VehicleManager::SteerRight);
}

void VehicleCamera::late_update() {
    VehicleManager* manager = VehicleManager::Instance.get();
    CarController* car = manager ? manager->activeVehicle.get() : nullptr;
    if (!car) return;
    const Transform& body = car->transform();
    // Both offset and lookAt are in the car's own axes, so the camera swings round with the car as
    // it turns or tilts.
    const Vector3 from = body.position() + body.rotation() * offset;
    transform().set_position(from);
    transform().set_rotation(Quaternion::look_rotation(body.position() + body.rotation() * lookAt - from));
}

void VehicleCamera::describe(TypeBuilder<VehicleCamera>& t) {
    t.field("offset", &VehicleCamera::offset).field("lookAt", &VehicleCamera::lookAt);
}

}  // namespace cm
