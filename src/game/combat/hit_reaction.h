#pragma once
// hit_reaction.h: a character that flinches at each hit and falls over when it dies.
#include "engine/component.h"
#include "engine/math.h"

namespace cm {

template <class T> class TypeBuilder;
class Health;

// Each hit that leaves its Health alive tips the object by flinchAngle about its own x axis
// (positive tips it forward) and back within flinchTime. Fall (the Health's onDeath) switches
// off every collider on it and below, so nothing aims at or shoots the body, and tips it by
// fallAngle over fallTime about its origin (its feet); it lies there lyingTime seconds, then hides.
class HitReaction : public Component {
public:
    static void describe(TypeBuilder<HitReaction>& t);
    void awake() override;
    void update() override;
    void Fall();
    bool fallen() const { return fallen_; }
    bool flinching() const { return flinch_left_ > 0; }

    float flinchAngle = 12;
    float flinchTime = 0.25f;
    float fallAngle = 90;
    float fallTime = 0.8f;
    float lyingTime = 8;

private:
    void switch_off_colliders(GameObject& object);
    void tip(float degrees);

    Health* health_ = nullptr;
    Quaternion upright_{};
    float last_health_ = 0;
    float flinch_left_ = 0;
    float fall_elapsed_ = 0;
    bool fallen_ = false;
};

}  // namespace cm
