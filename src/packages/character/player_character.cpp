// player_character.cpp: the framework's character: input movement, fire mode, up direction, spine.
#include <algorithm>

#include "character.h"
#include "character_camera.h"
#include "character_combat.h"
#include "character_controls.h"
#include "engine/app.h"
#include "engine/character_controller.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
namespace {

// Stick input of this length or less counts as none.
constexpr float kDeadZone = 1e-3f;

Quaternion rotate_towards(Quaternion from, Quaternion to, float max_degrees) {
    float a = angle(from, to);
    return a <= max_degrees ? to : slerp(from, to, max_degrees / a);
}

// How much of the turn toward the aim point the body takes in fire mode (the head takes all).
constexpr float kAimBodyWeight = 0.5f;

Vector3 on_plane(Vector3 v, Vector3 normal) { return v - normal * dot(v, normal); }

}  // namespace

void PlayerCharacter::awake() {
    animator_ = game_object().get_component<Animator>();
    if (!animator_) animator_ = game_object().get_component_in_children<Animator>(true);
    controller_ = game_object().get_component<CharacterController>();
}

void PlayerCharacter::update() {
    float dt = world().delta_time();
    count_fire_mode(dt);
    if (world().input().button(input_names::kFire)) {
        enter_fire_mode();
        if (playerControlled) fire();
    }
    move(dt);
    drive_animator();
}

void PlayerCharacter::enter_fire_mode() {
    firingMode = true;
    firingModeIK = true;
    fireModeTimer = 0;
}

void PlayerCharacter::fire() {
    if (!isItemEquipped || isDriving) return;
    enter_fire_mode();
    for (Item* held : {rightHandItem.get(), leftHandItem.get()})
        if (auto* weapon = dynamic_cast<Weapon*>(held)) weapon->fire();
}

void PlayerCharacter::count_fire_mode(float dt) {
    if (!firingMode) return;
    fireModeTimer += dt;
    if (fireModeTimer < fireModeDuration) return;
    firingMode = false;
    firingModeIK = false;
}

// Only the stick moves the character, so whatever else places it (a navigation agent, a seat)
// is left alone while the stick rests or its on-screen stick is hidden.
void PlayerCharacter::move(float dt) {
    const Vector3 input = stick();
    float push = std::min(input.magnitude(), 1.0f);
    Vector3 direction =
        on_plane(Quaternion::angle_axis(heading_yaw(), Vector3::up()) * input, upDirection).normalized();
    isMoving = playerControlled && !isDriving && !isRagdolled && push > kDeadZone && direction != Vector3{};
    isRunning = isMoving && world().input().button(input_names::kRun);
    stick_ = isMoving ? Vector2{input.x, input.z} : Vector2{};
    speed_ = isMoving ? (isRunning ? runSpeed : walkSpeed) * push : 0;
    if (!playerControlled || isDriving || isRagdolled) return;
    Transform& t = transform();
    // With a character controller it walks as a capsule: along walls, up kerbs, never through.
    if (CharacterController* c = controller_; c && c->is_active_and_enabled())
        c->move(direction * (speed_ * dt));
    else
        t.translate(direction * (speed_ * dt));
    Vector3 facing = aim_direction();
    if (facing == Vector3{}) facing = isMoving ? direction : Vector3{};
    if (facing != Vector3{})
        t.set_rotation(rotate_towards(t.rotation(), Quaternion::look_rotation(facing, upDirection), turnSpeed * dt));
}

// In fire mode it faces what it aims at; the zero vector is no aim point (an aim that hit nothing).
Vector3 PlayerCharacter::aim_direction() const {
    if (!firingMode || lookAtPosition == Vector3{}) return {};
    return on_plane(lookAtPosition - transform().position(), upDirection).normalized();
}

Vector3 PlayerCharacter::stick() const {
    if (const VirtualJoystick* j = joystick.get())
        return j->is_active_and_enabled() ? Vector3{j->horizontal(), 0, j->vertical()} : Vector3{};
    const Input& in = world().input();
    return {in.axis(input_names::kHorizontal), 0, in.axis(input_names::kVertical)};
}

float PlayerCharacter::heading_yaw() {
    const CameraController* controller = cameraController.get();
    if (const Camera* camera = controller ? controller->camera.get() : nullptr)
        return camera->transform().euler_angles().y;
    // Without a camera, its own heading as the move starts: turning toward the move must not
    // turn the move itself.
    if (!isMoving) own_heading_ = transform().euler_angles().y;
    return own_heading_;
}

void PlayerCharacter::drive_animator() {
    if (!animator_) return;
    const KesAnimatorParameters& p = animatorParameters;
    Animator& a = *animator_;
    a.set_bool(p.Moving, isMoving);
    a.set_bool(p.Running, isRunning);
    a.set_float(p.Speed, speed_);
    a.set_float(p.HorizontalInput, stick_.x);
    a.set_float(p.VerticalInput, stick_.y);
    a.set_bool(p.Grounded, isGrounded);
    a.set_bool(p.Jumping, isJumping);
    a.set_bool(p.ItemEquiped, isItemEquipped);
    a.set_bool(p.FireMode, firingMode);
    a.set_bool(p.Driving, isDriving);
}

Transform* PlayerCharacter::spine_bone() const {
    if (GameObject* bone = spineBone.get()) return &bone->transform();
    return animator_ ? animator_->get_bone_transform(HumanBodyBones::Spine) : nullptr;
}

// The head looks at the aim point; in fire mode the upper body turns with it. A driver's pose
// belongs to the driving animation.
void PlayerCharacter::on_animator_ik(int layer) {
    if (!animator_ || layer != animatorParameters._BaseLayerIndex || isDriving || isRagdolled) return;
    if (lookAtPosition == Vector3{}) return;
    animator_->set_look_at_position(lookAtPosition);
    animator_->set_look_at_weight(1, firingModeIK ? kAimBodyWeight : 0);
}

void PlayerCharacter::spine_inclination(Vector3 axis, float angle, float weight) {
    Transform* bone = spine_bone();
    if (!bone) return;
    Vector3 euler = bone->local_rotation().euler_angles() + axis * (clamp01(weight) * angle);
    bone->set_local_rotation(Quaternion::euler(euler));
}

void PlayerCharacter::set_up_direction(Vector3 up) {
    Vector3 u = up.normalized();
    if (u == Vector3{}) return;
    Transform& t = transform();
    t.set_rotation(Quaternion::from_to_rotation(t.up(), u) * t.rotation());
    upDirection = u;
}

void PlayerCharacter::describe(TypeBuilder<PlayerCharacter>& t) {
    using P = PlayerCharacter;
    t.field("playerControlled", &P::playerControlled)
        .field("walkSpeed", &P::walkSpeed)
        .field("runSpeed", &P::runSpeed)
        .field("turnSpeed", &P::turnSpeed)
        .field("fireModeDuration", &P::fireModeDuration)
        .field("lookAtPosition", &P::lookAtPosition)
        .field("firingMode", &P::firingMode)
        .field("firingModeIK", &P::firingModeIK)
        .field("fireModeTimer", &P::fireModeTimer)
        .field("isMoving", &P::isMoving)
        .field("isRunning", &P::isRunning)
        .field("isDriving", &P::isDriving)
        .field("isRagdolled", &P::isRagdolled)
        .field("isJumping", &P::isJumping)
        .field("isGrounded", &P::isGrounded)
        .field("rootMotion", &P::rootMotion)
        .field("rootMotionRotation", &P::rootMotionRotation)
        .field("upDirection", &P::upDirection)
        .field("itemPivot", &P::itemPivot)
        .field("spineBone", &P::spineBone)
        .field("rightHandItem", &P::rightHandItem)
        .field("leftHandItem", &P::leftHandItem)
        .field("isItemEquipped", &P::isItemEquipped)
        .field("cameraController", &P::cameraController)
        .field("joystick", &P::joystick)
        .field("animatorParameters", &P::animatorParameters)
        .op("Fire", &P::fire);
}

}  // namespace cm
