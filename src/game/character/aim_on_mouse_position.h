#pragma once
// aim_on_mouse_position.h: the character's aim point under the screen pointer.
#include "character.h"
#include "engine/math.h"

namespace cm {

template <class T> class TypeBuilder;

// Eases the aim point onto what the camera ray through the pointer hits (side-on: onto the
// pointer near the character's depth plane) and hands it to the character's look-at.
class AimOnMousePosition : public CharacterAction {
public:
    static void describe(TypeBuilder<AimOnMousePosition>& t);
    void update() override;

    // One aim point for every instance.
    static inline Vector3 AimPosition{};
    bool Enabled = true;
    float NormalOffset = 0.1f;  // in front of the hit surface, along its normal
    bool PreventResetingAimPosition = false;
    bool TwoDimensional = false;

private:
    void aim_at_hit(const Ray& ray);
    void aim_side_on(const Ray& ray);
};

}  // namespace cm
