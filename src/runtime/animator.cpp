// animator.cpp: animator parameters, states and their behaviours, the rig's pose and the IK pass.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/animator.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/limb_ik.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// Runs an animator's step: it moves the state machine, puts the rig back in its rest pose, lets
// components set IK goals, then bends the limbs and turns the head toward them. animation_pass
// fixes that order and stops early when a callback has destroyed the object. The rest pose is what
// awake read from the bones. Goals, hints and the look-at target are shared scratch state:
// reset_pose clears them, the IK hooks fill them and solve_ik reads them. The describe functions
// publish the same state by name.
enum class Notice { Enter, Update, Exit };

// Tells the enabled behaviours of info's state on the animator's object; false when a behaviour
// destroyed that object.
bool notify(Animator& a, const AnimatorStateInfo& info, Notice notice) {
    GameObject& o = a.game_object();
    World& w = a.world();
    // Kept because a behaviour may destroy the object, and o must not be touched after that; the
    // id can still be looked up.
    const ObjectId id = o.id();
    // By index: a behaviour may add components.
    for (size_t i = 0; i < o.components().size(); ++i) {
        auto* b = dynamic_cast<StateMachineBehaviour*>(o.components()[i].get());
        if (!b || !b->enabled() || b->state != info.name) continue;
        WorldState::of(w).guarded(b, [&] {
            switch (notice) {
            case Notice::Enter: b->on_state_enter(a, info, 0); break;
            case Notice::Update: b->on_state_update(a, info, 0); break;
            case Notice::Exit: b->on_state_exit(a, info, 0); break;
            }
        });
        if (!w.resolve(id)) return false;
    }
    return true;
}

}  // namespace

float Animator::get_float(std::string_view name) const {
    for (const auto& [n, v] : parameters_)
        if (n == name) return v;
    return 0;
}

void Animator::set_float(std::string_view name, float v) {
    for (auto& [n, value] : parameters_)
        if (n == name) {
            value = v;
            return;
        }
    parameters_.emplace_back(std::string(name), v);
}

// Only records the name, and advance_state acts on it in the next pass. The last call before that
// pass wins, and an empty name counts as no request.
void Animator::play(std::string_view state) { requested_ = state; }

void Animator::awake() {
    state_ = defaultState;
    // Makes the first pass send Enter for the default state instead of Update.
    entered_ = false;
    // A longer bone list is cut at kHumanBoneCount, and reset_pose uses the same bound. Empty
    // slots are skipped, so rest_ holds a captured rotation only for bones assigned by now.
    const int bones = std::min(humanBones.size(), kHumanBoneCount);
    for (int i = 0; i < bones; ++i)
        if (Transform* t = get_bone_transform(static_cast<HumanBodyBones>(i))) rest_[i] = t->local_rotation();
}

// Null when the bone lies outside the list or its slot is empty; callers rely on that to skip
// parts a rig lacks.
Transform* Animator::get_bone_transform(HumanBodyBones bone) const {
    const int i = static_cast<int>(bone);
    if (i < 0 || i >= humanBones.size()) return nullptr;
    GameObject* o = humanBones[i].get();
    return o ? &o->transform() : nullptr;
}

// Goals count only when set from an IK hook: reset_pose wipes them before the hooks run, so a
// value set earlier is lost before solve_ik reads it.
void Animator::set_ik_position(AvatarIKGoal goal, Vector3 position) {
    goals_[static_cast<int>(goal)].position = position;
}

void Animator::set_ik_rotation(AvatarIKGoal goal, Quaternion rotation) {
    goals_[static_cast<int>(goal)].rotation = rotation;
}

void Animator::set_ik_position_weight(AvatarIKGoal goal, float w) {
    // Clamping keeps the blend in solve_ik between the current pose and the goal: 1.5 is stored as
    // 1, -0.2 as 0.
    goals_[static_cast<int>(goal)].positionWeight = clamp01(w);
}

void Animator::set_ik_rotation_weight(AvatarIKGoal goal, float w) {
    goals_[static_cast<int>(goal)].rotationWeight = clamp01(w);
}

void Animator::set_ik_hint_position(AvatarIKHint hint, Vector3 position) {
    hints_[static_cast<int>(hint)].position = position;
}

void Animator::set_ik_hint_position_weight(AvatarIKHint hint, float w) {
    hints_[static_cast<int>(hint)].weight = clamp01(w);
}

void Animator::set_look_at_position(Vector3 position) { look_at_.position = position; }

void Animator::set_look_at_weight(float w, float body, float head, float eyes, float clamp) {
    look_at_.weight = clamp01(w);
    look_at_.bodyWeight = clamp01(body);
    look_at_.headWeight = clamp01(head);
    look_at_.eyesWeight = clamp01(eyes);
    look_at_.clampWeight = clamp01(clamp);
}

// Called from an IK hook, this lands after the rest pose and before solve_ik, which then starts
// from the turned bone. The next reset_pose undoes it for bones in the rig.
void Animator::set_bone_local_rotation(HumanBodyBones bone, Quaternion rotation) {
    if (Transform* t = get_bone_transform(bone)) t->set_local_rotation(rotation);
}

// Solving waits until the hooks of each layer have run, so a later layer can overwrite a goal set
// by an earlier one.
void Animator::animation_pass() {
    if (!advance_state()) return;
    reset_pose();
    if (run_ik_layers()) solve_ik();
}

namespace {

// A limb's goal, its three bones and its hint; without a hint it bends toward `bend`, in the
// character's own axes: knees forward, elbows down.
struct Limb {
    AvatarIKGoal goal;
    HumanBodyBones upper, lower, end;
    AvatarIKHint hint;
    Vector3 bend;
};
constexpr Limb kLimbs[] = {
    {AvatarIKGoal::LeftFoot,
     HumanBodyBones::LeftUpperLeg,
     HumanBodyBones::LeftLowerLeg,
     HumanBodyBones::LeftFoot,
     AvatarIKHint::LeftKnee,
     {0, 0, 1}},
    {AvatarIKGoal::RightFoot,
     HumanBodyBones::RightUpperLeg,
     HumanBodyBones::RightLowerLeg,
     HumanBodyBones::RightFoot,
     AvatarIKHint::RightKnee,
     {0, 0, 1}},
    {AvatarIKGoal::LeftHand,
     HumanBodyBones::LeftUpperArm,
     HumanBodyBones::LeftLowerArm,
     HumanBodyBones::LeftHand,
     AvatarIKHint::LeftElbow,
     {0, -1, 0}},
    {AvatarIKGoal::RightHand,
     HumanBodyBones::RightUpperArm,
     HumanBodyBones::RightLowerArm,
     HumanBodyBones::RightHand,
     AvatarIKHint::RightElbow,
     {0, -1, 0}},
};

}  // namespace

void Animator::solve_ik() {
    const Quaternion own = transform().rotation();
    for (const Limb& limb : kLimbs) {
        const IKGoalPose& goal = goals_[static_cast<int>(limb.goal)];
        // With both weights at zero the limb keeps the pose it has.
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
        Transform* upper = get_bone_transform(limb.upper);
        Transform* lower = get_bone_transform(limb.lower);
        Transform* end = get_bone_transform(limb.end);
        // A limb needs its three bones, even when only the end's rotation is wanted.
        if (!upper || !lower || !end) continue;
        if (goal.positionWeight > 0) {
            const IKHintPose& hint = hints_[static_cast<int>(limb.hint)];
            const Vector3 joint = lower->position();
            // The pole starts beside the middle joint, offset by bend turned into world axes, and
            // moves toward the hint by its weight: 0 keeps the default, 0.25 goes a quarter of the
            // way, 1 uses the hint itself.
            const Vector3 pole = lerp(joint + own * limb.bend, hint.position, hint.weight);
            // The target is blended before solving: with the foot at height 0, a goal at 0.4 and
            // weight 0.5, the limb reaches for 0.2.
            limb_ik::reach(*upper, *lower, *end, lerp(end->position(), goal.position, goal.positionWeight), pole);
        }
        // Follows reach so that the blend starts from the rotation the bent limb leaves, and
        // bending cannot disturb the result.
        if (goal.rotationWeight > 0) end->set_rotation(slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
    if (look_at_.weight > 0)
        if (Transform* head = get_bone_transform(HumanBodyBones::Head))
            limb_ik::look(*head, look_at_.position, look_at_.weight * look_at_.headWeight);
}

// A requested state other than the current one: exit, then enter. Else the current state's
// first pass enters it and every later one updates it.
bool Animator::advance_state() {
    // Added before the notices, so Exit and Update see this step included: a delta of 0.02 at
    // speed 2 adds 0.04.
    if (entered_) state_time_ += static_cast<double>(world().delta_time()) * speed;
    // Playing the current state does not restart it; the request is simply dropped below.
    if (!requested_.empty() && requested_ != state_) {
        // Sent while state_ still names the old state, so info() describes the one being left. A
        // state never entered gets no Exit. requested_ is read afterwards, so a play call from
        // on_state_exit redirects the change.
        if (entered_ && !notify(*this, info(), Notice::Exit)) return false;
        state_ = requested_;
        entered_ = false;
    }
    // Cleared before the Update or Enter notice, so a play call made inside either one survives
    // until the next pass.
    requested_.clear();
    if (entered_) return notify(*this, info(), Notice::Update);
    entered_ = true;
    state_time_ = 0;
    const double length = controller ? controller->number(state_, 1) : 1;
    // A zero or negative length becomes 1, since info() divides by it.
    state_length_ = length > 0 ? length : 1;
    return notify(*this, info(), Notice::Enter);
}

// The time is in state lengths and does not wrap: 5 seconds in a state of length 2 gives 2.5.
AnimatorStateInfo Animator::info() const { return {state_, static_cast<float>(state_time_ / state_length_)}; }

void Animator::reset_pose() {
    const int bones = std::min(humanBones.size(), kHumanBoneCount);
    for (int i = 0; i < bones; ++i)
        if (Transform* t = get_bone_transform(static_cast<HumanBodyBones>(i))) t->set_local_rotation(rest_[i]);
    // Without this, a goal no hook sets in this pass would keep pulling its limb with last pass's
    // weight.
    std::fill(std::begin(goals_), std::end(goals_), IKGoalPose{});
    std::fill(std::begin(hints_), std::end(hints_), IKHintPose{});
    look_at_ = {};
}

// Each listed layer, every started live component on this object that defines the IK hook;
// false once one of them ended the object or this animator.
bool Animator::run_ik_layers() {
    GameObject& o = game_object();
    World& w = world();
    const ObjectId id = o.id();
    for (int l = 0; l < ikPassLayers.size(); ++l) {
        const int layer = ikPassLayers[l];
        // The index and the size are read afresh because a hook may add components. With layers 0
        // and 1 and components A and B, the order is A0, B0, A1, B1.
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            const EngineRecord& r = WorldState::record(*c);
            if (!(c->type().hooks & kAnimatorIK) || !r.live || !r.started) continue;
            WorldState::of(w).guarded(c, [&] { c->on_animator_ik(layer); });
            // The id is checked first: once the object is gone, this animator's own record must
            // not be read. Returning false makes animation_pass skip solve_ik.
            if (!w.resolve(id) || !WorldState::record(*this).live) return false;
        }
    }
    return true;
}

namespace {

constexpr std::pair<AvatarIKGoal, const char*> kGoalNames[] = {{AvatarIKGoal::LeftFoot, "leftFoot"},
                                                               {AvatarIKGoal::RightFoot, "rightFoot"},
                                                               {AvatarIKGoal::LeftHand, "leftHand"},
                                                               {AvatarIKGoal::RightHand, "rightHand"}};
constexpr std::pair<AvatarIKHint, const char*> kHintNames[] = {{AvatarIKHint::LeftKnee, "leftKnee"},
                                                               {AvatarIKHint::RightKnee, "rightKnee"},
                                                               {AvatarIKHint::LeftElbow, "leftElbow"},
                                                               {AvatarIKHint::RightElbow, "rightElbow"}};

void describe_pose(TypeBuilder<Animator>& t) {
    for (const auto& [goal, name] : kGoalNames) {
        // Plain copies, captured by value, so the getters do not depend on the loop's variables
        // after it ends.
        const AvatarIKGoal g = goal;
        const std::string n = name;
        // Names are joined from prefix and suffix, as in leftFootIKPosition.
        t.computed<Vector3>(n + "IKPosition", [g](const Animator& a) { return a.ik_goal(g).position; })
            .computed<float>(n + "IKPositionWeight", [g](const Animator& a) { return a.ik_goal(g).positionWeight; })
            .computed<Quaternion>(n + "IKRotation", [g](const Animator& a) { return a.ik_goal(g).rotation; })
            .computed<float>(n + "IKRotationWeight", [g](const Animator& a) { return a.ik_goal(g).rotationWeight; });
    }
    for (const auto& [hint, name] : kHintNames) {
        const AvatarIKHint h = hint;
        const std::string n = name;
        t.computed<Vector3>(n + "HintPosition", [h](const Animator& a) {
             return a.ik_hint(h).position;
         }).computed<float>(n + "HintWeight", [h](const Animator& a) { return a.ik_hint(h).weight; });
    }
    t.computed<Vector3>("lookAtPosition", [](const Animator& a) { return a.look_at().position; })
        .computed<float>("lookAtWeight", [](const Animator& a) { return a.look_at().weight; })
        .computed<float>("lookAtBodyWeight", [](const Animator& a) { return a.look_at().bodyWeight; })
        .computed<float>("lookAtHeadWeight", [](const Animator& a) { return a.look_at().headWeight; })
        .computed<float>("lookAtEyesWeight", [](const Animator& a) { return a.look_at().eyesWeight; })
        .computed<float>("lookAtClampWeight", [](const Animator& a) { return a.look_at().clampWeight; });
}

}  // namespace

// The state is published read-only; a change by name goes through Play and so waits for the next
// pass.
void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("humanBones", &Animator::humanBones)
        .field("ikPassLayers", &Animator::ikPassLayers)
        .field("defaultState", &Animator::defaultState)
        .readonly("state", &Animator::state)
        .op("SetBool", &Animator::set_bool)
        .op("SetFloat", &Animator::set_float)
        .op("Play", &Animator::play);
    describe_pose(t);
}

}  // namespace cm
