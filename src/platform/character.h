#pragma once
// character.h: the character framework's character: its health, items, animator names and actions.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/animator.h"
#include "engine/assets.h"
#include "engine/binding.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/scene_components.h"

namespace cm {

class CharacterController;

template <class T> class TypeBuilder;
struct RecordInfo;
class CameraController;
class VirtualJoystick;

// A layer mask: bit n set takes layer n.
using LayerMask = uint32_t;

// Current and maximum health; reaching 0 raises onDeath once.
class Health : public Component {
public:
    static void describe(TypeBuilder<Health>& t);
    float current_health() const { return currentHealth; }
    void set_current_health(float value);
    void take_damage(float amount);
    // Up to maxHealth; nothing once dead.
    void heal(float amount);
    bool dead() const { return dead_; }

    float currentHealth = 100;
    float maxHealth = 100;
    Bindings onDeath;

private:
    bool dead_ = false;
};

// Something a character can hold.
class Item : public Component {
public:
    static void describe(TypeBuilder<Item>& t);
    std::string itemName;
    int quantity = 1;
    int maxQuantity = 1;
    AssetRef icon = nullptr;
    // Held in the right hand, it keeps aiming from switching the character into fire mode.
    bool blockFireMode = false;
};

// The animator parameter names and layer indices the character brain drives.
struct KesAnimatorParameters {
    static void describe_record(RecordInfo& r);
    int _BaseLayerIndex = 0;
    int _LegsLayerIndex = 1;
    int _RightArmLayerIndex = 2;
    int _LeftArmLayerIndex = 3;
    int _BothArmsLayerIndex = 4;
    int _SwitchWeaponLayerIndex = 5;
    std::string Moving = "Moving";
    std::string Running = "Running";
    std::string Speed = "Speed";
    std::string HorizontalInput = "Horizontal";
    std::string VerticalInput = "Vertical";
    std::string IdleTurn = "IdleTurn";
    std::string MovingTurn = "MovingTurn";
    std::string Grounded = "Grounded";
    std::string Jumping = "Jumping";
    std::string ItemEquiped = "ItemEquiped";
    std::string FireMode = "FireMode";
    std::string Crouch = "Crouched";
    std::string Prone = "Prone";
    std::string Driving = "Driving";
    std::string Dying = "Die";
    std::string Punch = "Punch";
    std::string Roll = "Roll";
    std::string ReloadRightWeapon = "ReloadRightWeapon";
    std::string ReloadLeftWeapon = "ReloadLeftWeapon";
    std::string PullWeaponSlider = "PullWeaponSlider";
    std::string LandingIntensity = "LandingIntensity";
    std::string ItemWieldingRightHandPoseID = "ItemWieldingRightHandPoseID";
    std::string ItemWieldingLeftHandPoseID = "ItemWieldingLeftHandPoseID";
    std::string ItemsWieldingIdentifier = "ItemsWieldingIdentifier";
};

// The framework's character: controller and brain in one. The player's walks, turns toward the
// camera heading and runs from the input; it looks and aims at lookAtPosition; in fire mode its
// timer counts up and ends fire mode at fireModeDuration. It drives its animator with the names
// of animatorParameters.
class PlayerCharacter : public Component {
public:
    static void describe(TypeBuilder<PlayerCharacter>& t);
    void awake() override;
    void update() override;
    void on_animator_ik(int layer) override;

    Animator* animator() const { return animator_; }
    // spineBone, or the animator's spine bone; null without either.
    Transform* spine_bone() const;
    // Adds axis x (weight limited to 0..1) x angle degrees to the spine bone's Euler angles for
    // this animation pass.
    void spine_inclination(Vector3 axis, float angle, float weight);
    // Turns the character so that its up is `up` (a unit vector), keeping its heading.
    void set_up_direction(Vector3 up);
    // Fires the weapons in hand once (right, then left) when an item is equipped, on foot.
    void fire();

    bool playerControlled = true;  // moved by the input; otherwise by other code
    float walkSpeed = 2;           // units per second
    float runSpeed = 5;
    float turnSpeed = 540;       // degrees per second
    float fireModeDuration = 2;  // seconds of fire mode after the last aim or shot

    Vector3 lookAtPosition{};
    bool firingMode = false;
    bool firingModeIK = false;
    float fireModeTimer = 0;
    bool isMoving = false;
    bool isRunning = false;
    bool isDriving = false;
    bool isRagdolled = false;
    bool isJumping = false;
    bool isGrounded = true;
    bool rootMotion = false;
    bool rootMotionRotation = false;
    Vector3 upDirection{0, 1, 0};
    Ref<GameObject> itemPivot;
    Ref<GameObject> spineBone;
    Ref<Item> rightHandItem;
    Ref<Item> leftHandItem;
    bool isItemEquipped = false;
    Ref<CameraController> cameraController;
    // The on-screen stick that moves it, and only while the stick shows; without one, the
    // Horizontal and Vertical axes.
    Ref<VirtualJoystick> joystick;
    KesAnimatorParameters animatorParameters;

private:
    void count_fire_mode(float dt);
    void enter_fire_mode();
    Vector3 stick() const;
    void move(float dt);
    Vector3 aim_direction() const;
    float heading_yaw();
    void drive_animator();

    Animator* animator_ = nullptr;
    CharacterController* controller_ = nullptr;  // on its object, if it walks as a capsule
    Vector2 stick_{};                            // this frame's movement input, zero when not moved by it
    float speed_ = 0;                            // this frame's ground speed
    float own_heading_ = 0;                      // degrees; what the stick is relative to without a camera
};

// Base of the framework's character actions: the character they belong to and its parts,
// found when the object wakes (an action that defines awake() calls this one first).
class CharacterAction : public Component {
public:
    void awake() override;
    PlayerCharacter* character() const { return character_.get(); }
    Animator* animator() const { return animator_.get(); }
    Rigidbody* rigidbody() const { return rigidbody_.get(); }
    Collider* collider() const { return collider_.get(); }
    // The camera of the character's camera controller; null without one.
    Camera* camera() const;

private:
    Ref<PlayerCharacter> character_;
    Ref<Animator> animator_;
    Ref<Rigidbody> rigidbody_;
    Ref<Collider> collider_;
};

}  // namespace cm
