#pragma once
// scene_components.h: animators, cameras, lights and particle systems as scene data.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/range.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

// Bones of a humanoid rig, in the order of Animator::humanBones.
enum class HumanBodyBones {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
};
template <> struct EnumRange<HumanBodyBones> : EnumUpTo<HumanBodyBones::RightHand> {};
inline constexpr int kHumanBoneCount = 17;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
template <> struct EnumRange<AvatarIKGoal> : EnumUpTo<AvatarIKGoal::RightHand> {};
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };
template <> struct EnumRange<AvatarIKHint> : EnumUpTo<AvatarIKHint::RightElbow> {};

// Where an IK goal pulls a hand or foot this pass, and how strongly.
struct IKGoalPose {
    Vector3 position{};
    Quaternion rotation{};
    float positionWeight = 0;
    float rotationWeight = 0;
};

struct IKHintPose {
    Vector3 position{};
    float weight = 0;
};

struct LookAtPose {
    Vector3 position{};
    float weight = 0;
    float bodyWeight = 0;
    float headWeight = 1;
    float eyesWeight = 0;
    float clampWeight = 0.5f;
};

// The state an animator layer plays, as its behaviours see it.
struct AnimatorStateInfo {
    std::string_view name;
    float normalizedTime = 0;  // whole plays so far plus the fraction of the current one
};

// Plays states and poses a humanoid rig. Each animation pass (after the frame's updates and
// sequences) it switches to a state asked for by play(), notifies the state's behaviours, puts
// every bone back to its rest pose, clears the IK goals, then runs the IK pass (on_animator_ik)
// of the components on its object once per layer in ikPassLayers. The pose set there is what
// the frame shows, and what tests read after the frame.
class Animator : public Component {
public:
    static void describe(TypeBuilder<Animator>&);
    bool get_bool(std::string_view name) const { return get_float(name) != 0; }
    void set_bool(std::string_view name, bool v) { set_float(name, v ? 1.0f : 0.0f); }
    float get_float(std::string_view name) const;
    void set_float(std::string_view name, float v);
    int get_integer(std::string_view name) const { return static_cast<int>(get_float(name)); }

    // The state of layer 0; play() takes effect at the next animation pass.
    const std::string& state() const { return state_; }
    void play(std::string_view state);

    bool is_human() const { return !humanBones.empty(); }
    // Null when the rig has no such bone.
    Transform* get_bone_transform(HumanBodyBones bone) const;

    // The IK pass's goals, hints and look-at (weights are limited to 0..1).
    void set_ik_position(AvatarIKGoal goal, Vector3 position);
    void set_ik_rotation(AvatarIKGoal goal, Quaternion rotation);
    void set_ik_position_weight(AvatarIKGoal goal, float weight);
    void set_ik_rotation_weight(AvatarIKGoal goal, float weight);
    void set_ik_hint_position(AvatarIKHint hint, Vector3 position);
    void set_ik_hint_position_weight(AvatarIKHint hint, float weight);
    void set_look_at_position(Vector3 position);
    void set_look_at_weight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    // Sets a bone's local rotation for this pass.
    void set_bone_local_rotation(HumanBodyBones bone, Quaternion rotation);

    const IKGoalPose& ik_goal(AvatarIKGoal goal) const { return goals_[static_cast<int>(goal)]; }
    const IKHintPose& ik_hint(AvatarIKHint hint) const { return hints_[static_cast<int>(hint)]; }
    const LookAtPose& look_at() const { return look_at_; }

    void awake() override;

    // The controller's numbers are its states' lengths in seconds, by state name (default 1).
    AssetRef controller = nullptr;
    float speed = 1;
    // Scene objects of the rig's bones, indexed by HumanBodyBones; empty for a generic rig.
    List<Ref<GameObject>> humanBones;
    // Layers whose IK pass runs, in order.
    List<int> ikPassLayers;
    std::string defaultState = "Idle";

private:
    friend struct EngineAccess;
    // One animation pass: the state's switch or update, the rest pose, the IK layers.
    void animation_pass();
    bool advance_state();
    void reset_pose();
    void run_ik_layers();
    AnimatorStateInfo info() const;
    // Parameters by name; an unset one reads 0 (false).
    std::vector<std::pair<std::string, float>> parameters_;
    std::string state_;
    std::string requested_;
    bool entered_ = false;
    double state_time_ = 0;  // seconds played, by the animator's speed
    double state_length_ = 1;
    IKGoalPose goals_[4]{};
    IKHintPose hints_[4]{};
    LookAtPose look_at_{};
    Quaternion rest_[kHumanBoneCount]{};
};

// A behaviour of one animator state: on the animator's object, notified while that state plays.
class StateMachineBehaviour : public Component {
public:
    // The first pass the state plays.
    virtual void on_state_enter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    // Every later pass while it plays.
    virtual void on_state_update(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    // The pass that leaves it.
    virtual void on_state_exit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}

    // Registers `state`; a derived class's describe() calls it first.
    template <class T> static void describe_state(TypeBuilder<T>& t) {
        t.field("state", &StateMachineBehaviour::state);
    }

    std::string state;  // the animator state this behaviour belongs to
};

// A line from origin along direction (unit length).
struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};
};

// A perspective camera looking along its forward axis onto the screen (world().app()'s size).
// Screen points are pixels from the bottom left, y up; z is the depth along the camera's forward.
class Camera : public Component {
public:
    static void describe(TypeBuilder<Camera>&);
    // The first enabled camera on an object active in hierarchy tagged "MainCamera"; null if none.
    static Camera* main(const World& world);
    Vector3 world_to_screen_point(Vector3 world) const;
    // Through the screen point, starting on the near plane.
    Ray screen_point_to_ray(Vector3 screen) const;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
};

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
template <> struct EnumRange<LightShadows> : EnumUpTo<LightShadows::Soft> {};

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
template <> struct EnumRange<LightType> : EnumUpTo<LightType::Point> {};

// A light of the scene; it points along its object's forward axis.
class Light : public Component {
public:
    static void describe(TypeBuilder<Light>&);
    LightType lightType = LightType::Directional;
    float intensity = 1;
    Color color{1, 1, 1, 1};
    LightShadows shadows = LightShadows::None;
    float range = 10;      // point and spot lights: metres
    float spotAngle = 30;  // spot lights: the cone's whole angle, degrees
};

// Emits particles while playing, rateOverTime a second; nothing is simulated beyond that state.
class ParticleSystem : public Component {
public:
    static void describe(TypeBuilder<ParticleSystem>&);
    bool is_playing() const { return playing_; }
    void set_playing(bool p) { playing_ = p; }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    float rateOverTime = 10;
    bool playOnAwake = true;
    void awake() override { playing_ = playOnAwake; }

private:
    bool playing_ = false;
};

// A material: its shader (an asset of kind "shader"), colour properties and keywords. It is a
// component on a scene object (under the scene's "Materials"), so each world has its own, and
// every renderer and sky naming it shares it.
class Material : public Component {
public:
    static void describe(TypeBuilder<Material>&);
    // "_Color" and "_EmissionColor"; other names read black and set nothing.
    Color get_color(std::string_view property) const;
    void set_color(std::string_view property, Color value);
    void enable_keyword(std::string_view keyword);
    void disable_keyword(std::string_view keyword);
    bool is_keyword_enabled(std::string_view keyword) const;

    AssetRef shader = nullptr;
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};
    List<std::string> shaderKeywords;
};

// The shader asset of that name; null when there is none.
AssetRef find_shader(const World& world, std::string_view name);

enum class PrimitiveMesh { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };
template <> struct EnumRange<PrimitiveMesh> : EnumUpTo<PrimitiveMesh::Plane> {};

// Draws a primitive mesh at its object's transform with its materials (the renderer reads it).
class MeshRenderer : public Component {
public:
    static void describe(TypeBuilder<MeshRenderer>&);
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    List<Ref<Material>> materials;
};

// The scene's render settings: its sky material. One per scene (the object "RenderSettings").
class RenderSettings : public Component {
public:
    static void describe(TypeBuilder<RenderSettings>&);
    // The loaded scene's settings; null when it has none.
    static RenderSettings* of(const World& world);

    Ref<Material> skybox;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
};

}  // namespace cm
