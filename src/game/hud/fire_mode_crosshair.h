#pragma once
// fire_mode_crosshair.h: shows the crosshair at the screen's centre while the player aims to fire.
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

// Each frame: crosshair shown while the current player is in fire mode, hidden otherwise.
// It sits on the controls, so it also goes whenever they do (driving, openings, panels).
class FireModeCrosshair : public Component {
public:
    static void describe(TypeBuilder<FireModeCrosshair>& t);
    void update() override;

    Ref<GameObject> crosshair;
};

}  // namespace cm
