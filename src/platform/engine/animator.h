#pragma once
// animator.h: the animator that plays states and poses a humanoid rig, and its state behaviours.
#include <string>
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
// of the components on its object once per layer in ikPassLayers, and last turns the rig's limbs
// onto the goals set there (bending toward their hints) and its head to the look-at. That pose
// is what the frame shows, and what tests read after the frame.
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
    friend class World;
    // One animation pass: the state's switch or update, the rest pose, the IK layers.
    void animation_pass();
    bool advance_state();
    void reset_pose();
    bool run_ik_layers();
    // The limbs onto the goals with weight, the head toward the look-at.
    void solve_ik();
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

}  // namespace cm
