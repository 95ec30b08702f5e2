// hit_reaction.cpp: the flinch's jerk and return, the topple to the ground and the body's removal.
#include "combat/hit_reaction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "character.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace cm {

void HitReaction::describe(TypeBuilder<HitReaction>& t) {
    using H = HitReaction;
    t.field("flinchAngle", &H::flinchAngle)
        .field("flinchTime", &H::flinchTime, Range{0, 10})
        .field("fallAngle", &H::fallAngle)
        .field("fallTime", &H::fallTime, Range{0, 10})
        .field("lyingTime", &H::lyingTime, Range{0, 3600})
        .readonly("fallen", &H::fallen)
        .readonly("flinching", &H::flinching)
        .op("Fall", &H::Fall);
}

void HitReaction::awake() {
    health_ = game_object().get_component<Health>();
    // Every tilt is built on this rotation, so a turn given to the object later is overwritten by
    // the next flinch or fall.
    upright_ = transform().local_rotation();
    if (health_) last_health_ = health_->current_health();
}

void HitReaction::update() {
    const float dt = world().delta_time();
    if (fallen_) {
        fall_elapsed_ += dt;
        const float f = fallTime > 0 ? std::min(fall_elapsed_ / fallTime, 1.f) : 1.f;
        // Slow at first, quickest as it meets the ground, like a body tipping over.
        tip(fallAngle * f * f);
        // Counted from the start of the fall: with the defaults the body hides after 0.8 + 8 = 8.8
        // seconds.
        if (fall_elapsed_ >= fallTime + lyingTime) game_object().set_active(false);
        return;
    }
    if (health_) {
        const float now = health_->current_health();
        // Hits are seen as a drop since the last frame, so several in one frame make one flinch,
        // and a new drop restarts a running one.
        if (now < last_health_ && now > 0) flinch_left_ = flinchTime;
        last_health_ = now;
    }
    if (flinch_left_ <= 0) return;
    flinch_left_ = std::max(flinch_left_ - dt, 0.f);
    const float f = flinchTime > 0 ? 1 - flinch_left_ / flinchTime : 1;
    // Half a sine wave: at 0.125 of 0.25 seconds f is 0.5 and the tilt peaks at 12 degrees. The
    // clamp above makes the last step land on f = 1, back upright.
    tip(flinchAngle * std::sin(std::numbers::pi_v<float> * f));
}

void HitReaction::Fall() {
    if (fallen_) return;
    fallen_ = true;
    fall_elapsed_ = 0;
    // Once fallen, update no longer counts this down, so flinching() would stay true without the
    // reset.
    flinch_left_ = 0;
    switch_off_colliders(game_object());
}

void HitReaction::switch_off_colliders(GameObject& object) {
    for (const auto& c : object.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->set_enabled(false);
    Transform& t = object.transform();
    for (int i = 0; i < t.child_count(); ++i) switch_off_colliders(t.child(i)->game_object());
}

// Set from upright_, not from the current rotation, so calls on successive frames do not add up.
void HitReaction::tip(float degrees) { transform().set_local_rotation(upright_ * Quaternion::euler({degrees, 0, 0})); }

}  // namespace cm
