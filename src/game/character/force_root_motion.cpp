// force_root_motion.cpp: the root-motion flags of the character brain, from its state and tilt.
#include "character/force_root_motion.h"

#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
namespace {

// |dot(up, world up)| from here: within about 37° of upright or of upside down.
constexpr float kUprightDot = 0.8f;

// Switches the character brain's two root-motion flags while an animation state plays. Each update
// finds the brain, compares the animator's up with world up and writes both flags anew, so a
// character that tips over loses root motion and regains it once upright or upside down.
// Controller keeps the brain between calls, and exit relies on it without a search of its own.
void set_flags(PlayerCharacter& brain, bool root_motion, bool rotation) {
    brain.rootMotion = root_motion;
    brain.rootMotionRotation = rotation;
}

}  // namespace

void ForceRootMotion::report_missing() const {
    world().log().error("the use of the root motion was not possible, could not find a Kes Controller");
}

PlayerCharacter* ForceRootMotion::find_controller(const Animator& animator) {
    if (!Controller) Controller = animator.game_object().get_component<PlayerCharacter>();
    PlayerCharacter* brain = Controller.get();
    if (!brain) report_missing();
    return brain;
}

// Looks the brain up early, so a missing one is logged on entry; the flags wait for the first
// update.
void ForceRootMotion::on_state_enter(Animator& animator, const AnimatorStateInfo&, int) { find_controller(animator); }

void ForceRootMotion::on_state_update(Animator& animator, const AnimatorStateInfo&, int) {
    PlayerCharacter* brain = find_controller(animator);
    if (!brain) return;
    // A tilt of 30° gives about 0.87 and turns the flags on, 60° gives 0.5 and turns them off,
    // 180° gives -1 and turns them on again.
    const float d = dot(animator.transform().up(), Vector3::up());
    if (d >= kUprightDot || d <= -kUprightDot)
        set_flags(*brain, true, ForceRootMotionRotation);
    else
        set_flags(*brain, false, false);
}

void ForceRootMotion::on_state_exit(Animator&, const AnimatorStateInfo&, int) {
    PlayerCharacter* brain = Controller.get();
    if (!brain) return report_missing();
    // With the option off, the flags stay as the last update left them.
    if (DisableOnEndTransition) set_flags(*brain, false, false);
}

void ForceRootMotion::describe(TypeBuilder<ForceRootMotion>& t) {
    describe_state(t);
    t.field("Controller", &ForceRootMotion::Controller)
        .field("ForceRootMotionRotation", &ForceRootMotion::ForceRootMotionRotation)
        .field("DisableOnEndTransition", &ForceRootMotion::DisableOnEndTransition);
}

}  // namespace cm
