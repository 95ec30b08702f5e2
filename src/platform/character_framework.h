#pragma once
// character_framework.h: the third-person character framework's pieces the game reaches.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/binding.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "engine/ref.h"
#include "engine/scene_components.h"
#include "vehicles.h"

namespace cm {

template <class T> class TypeBuilder;
struct RecordInfo;
class CameraController;
class VirtualJoystick;

// A layer mask: bit n set takes layer n.
using LayerMask = uint32_t;

// Input names the framework reads (set by the window, the on-screen controls or the runner).
namespace input_names {
inline constexpr std::string_view kHorizontal = "Horizontal";              // movement stick, -1 left .. 1 right
inline constexpr std::string_view kVertical = "Vertical";                  // movement stick, -1 back .. 1 forward
inline constexpr std::string_view kCameraHorizontal = "CameraHorizontal";  // camera stick / mouse
inline constexpr std::string_view kCameraVertical = "CameraVertical";
inline constexpr std::string_view kRun = "Run";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kFire = "Fire";
}  // namespace input_names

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
    Vector2 stick_{};        // this frame's movement input, zero when not moved by it
    float speed_ = 0;        // this frame's ground speed
    float own_heading_ = 0;  // degrees; what the stick is relative to without a camera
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

// The framework's third-person camera: it orbits its target character at yaw and pitch, which
// steer toward targetYaw and targetPitch at its own rate; the camera axes turn the targets.
class CameraController : public Component {
public:
    static void describe(TypeBuilder<CameraController>& t);
    void start() override;
    void late_update() override;
    // The object owning the first collider that a ray from the camera along its forward hits
    // within distance on the mask's layers; null when none (or no camera).
    GameObject* object_at_screen_center(float distance, LayerMask mask) const;

    Ref<Camera> camera;
    Ref<PlayerCharacter> target;
    float targetYaw = 0;  // degrees
    float targetPitch = 10;
    float yaw = 0;
    float pitch = 10;
    float distance = 5;         // behind the target's pivot
    float height = 1.6f;        // the pivot above the target's origin
    float steerRate = 10;       // per second, easing toward the targets
    float rotationSpeed = 120;  // degrees per second per unit of camera axis
    float minPitch = -40;
    float maxPitch = 70;
    LayerMask crosshairRayMask = 0xffffffffu;
    // Solid colliders on these layers between the pivot and the camera pull the camera in, a
    // sphere of collisionRadius kept clear of them (0: it goes through walls).
    LayerMask collisionMask = 0xffffffffu;
    float collisionRadius = 0.2f;

private:
    void steer(float dt);
    PlayerCharacter* followed();
    void place(Transform& rig, const PlayerCharacter& character) const;

    Ref<PlayerCharacter> fallback_;  // followed while target is empty or hidden
};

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
// character drives while it sits below a vehicle's object.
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

// The framework's on-screen button: its pressed state is the input button buttonName.
class VirtualButton : public Component {
public:
    static void describe(TypeBuilder<VirtualButton>& t);
    bool is_pressed() const { return isPressed; }
    void set_pressed(bool pressed);

    std::string buttonName = "Run";
    bool isPressed = false;
    bool pressedLook = false;  // drawn pressed
};

// Holds its object's virtual button while a finger (or the mouse) is down on it: the on-screen
// fire pad. The run button presses its own by sliding, so it has none.
class TouchButton : public Component, public PointerHandler {
public:
    static void describe(TypeBuilder<TouchButton>& t);
    void on_pointer_down() override;
    void on_pointer_up() override;
};

// The framework's on-screen joystick: its axes are the input axes it names.
class VirtualJoystick : public Component {
public:
    static void describe(TypeBuilder<VirtualJoystick>& t);
    float horizontal() const;
    float vertical() const;

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
};

// The framework's point gravity, one step: every collider overlapping the sphere goes to out;
// each whose own object has a rigid body (and is not tagged one of ignore_tags) is pushed along
// the line from center by G x dt x mass / (d x radius), G = force x 100, and, when
// align_rigidbodies and farther than distance_to_stop_aligning, turned to stand away from center.
void simulate_point_gravity(World& world, Vector3 center, float radius, float force, bool align_rigidbodies,
                            float distance_to_stop_aligning, float align_force,
                            std::span<const std::string_view> ignore_tags, std::vector<Collider*>& out);

// Turns each framework character among colliders closer to center than distance to stand away
// from center.
void align_characters_up(Vector3 center, std::span<Collider* const> colliders, float distance);

}  // namespace cm
