#pragma once
// fire_mode_crosshair.h: shows the crosshair while the player, on foot, aims to fire.
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

// Each frame: crosshair shown while the on-foot controls show and the current player is in fire
// mode, hidden otherwise (driving, openings and panels hide the controls).
class FireModeCrosshair : public Component {
public:
    static void describe(TypeBuilder<FireModeCrosshair>& t);
    void late_update() override;

    Ref<GameObject> crosshair;
    Ref<GameObject> controls;
};

}  // namespace cm
