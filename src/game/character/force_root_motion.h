#pragma once
// force_root_motion.h: lets the animation move the character while its state plays, upright or upside down.
#include "character.h"
#include "engine/animator.h"
#include "engine/ref.h"

namespace cm {

class ForceRootMotion : public StateMachineBehaviour {
public:
    static void describe(TypeBuilder<ForceRootMotion>& t);
    void on_state_enter(Animator& animator, const AnimatorStateInfo&, int layer) override;
    void on_state_update(Animator& animator, const AnimatorStateInfo&, int layer) override;
    void on_state_exit(Animator& animator, const AnimatorStateInfo&, int layer) override;

    bool ForceRootMotionRotation = false;
    bool DisableOnEndTransition = true;

private:
    // The brain on the animator's object, looked up while none is kept; logs when there is none.
    PlayerCharacter* find_controller(const Animator& animator);
    void report_missing() const;

    Ref<PlayerCharacter> Controller;
};

}  // namespace cm
