#pragma once
// destructible_object.h: a prop that a bullet or a hard knock swaps for its broken version.
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/sequence.h"

namespace cm {

template <class T> class TypeBuilder;

class DestructibleObject : public Component {
public:
    static void describe(TypeBuilder<DestructibleObject>& t);
    void on_trigger_enter(Collider& other) override;
    void on_collision_enter(const Collision& collision) override;
    void on_collision_stay(const Collision& collision) override;

    // Spawns the broken version and removes the prop; once only.
    void FractureThisObject();
    bool is_fractured() const { return IsFractured; }

    float Strength = 0;  // stored, not read
    TemplateRef FracturedObject = nullptr;
    Vector3 PositionOffset{};
    float TimeToDestroy = 15;
    bool DoSlowmotionWhenDestroy = false;
    bool DoSlowmotionWhenPlayerIsJumping = false;
    float TimeToFracture = 0;
    TemplateRef DestructionFX = nullptr;
    AssetRef BreakSound = nullptr;  // as it starts to break

private:
    // One run per qualifying contact: schedules the fracture, shows the effect, asks for slow motion.
    Sequence _DestroyObject();
    void begin_destruction();
    void slow_down_time();
    bool player_is_jumping() const;

    bool IsFractured = false;
};

}  // namespace cm
