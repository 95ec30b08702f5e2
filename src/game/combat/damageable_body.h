#pragma once
// damageable_body.h: turns a humanoid's bone colliders into hit zones with per-zone damage multipliers.
#include <vector>

#include "character_combat.h"
#include "engine/animator.h"
#include "engine/ref.h"

namespace cm {

class DamageableBody : public Component {
public:
    static void describe(TypeBuilder<DamageableBody>& t);
    void awake() override;

    // Gives every active layer-15 collider under the hips a BodyPart and a kinematic body, and
    // sets each part's multiplier from the bone it sits on; returns the parts, one per collider.
    static std::vector<BodyPart*> DistributeDamageableComponentsInTheBody(Animator* animator, float HeadValue,
                                                                          float TorsoValue, float LegValue,
                                                                          float ArmValue);

    float HeadDamageIntensity = 5;
    float TorsoDamageIntensity = 1;
    float LegsDamageIntensity = 0.8f;
    float ArmsDamageIntensity = 0.5f;

private:
    void collect_parts();

    List<Ref<BodyPart>> AllParts;
};

}  // namespace cm
