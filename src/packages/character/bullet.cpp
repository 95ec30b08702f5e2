// bullet.cpp: a shot in flight: its step, its hit and its end.
#include <algorithm>

#include "character_combat.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "packages/character/combat_hits.h"

namespace cm {

// After a hit the bullet rests at the hit point through one physics step, its sphere switched on,
// so the object hit gets its contact with it, and goes at the next step.
void Bullet::fixed_update() {
    if (game_object().destroy_pending()) return;
    if (arrived_) {
        world().destroy(game_object());
        return;
    }
    const float speed = velocity.magnitude();
    const float step = std::min(speed * world().delta_time(), rangeLeft);
    Transform& t = transform();
    const Vector3 direction = speed > 0 ? velocity * (1 / speed) : Vector3{};
    RaycastHit hit;
    if (step > 0 && combat::first_hit(world(), t.position(), direction, step, hitMask, owner.get(), hit)) {
        t.set_position(hit.point);
        arrived_ = true;
        if (auto* sphere = game_object().get_component<Collider>()) sphere->set_enabled(true);
        AudioSource::play_clip_at_point(world(), impact_sound(*hit.collider), hit.point);
        std::string_view tag = combat::deal_damage(*hit.collider, damage);
        combat::report_hit(world(), hitReport, tag, ownerTag, hit.point, damage);
        return;
    }
    t.set_position(t.position() + direction * step);
    rangeLeft -= step;
    if (rangeLeft <= 0) world().destroy(game_object());
}

AssetRef Bullet::impact_sound(const Collider& hit) const {
    const GameObject& o = hit.game_object();
    if (o.get_component<BodyPart>() || o.get_component_in_parent<Health>()) return bodyImpact;
    const Rigidbody* body = o.get_component_in_parent<Rigidbody>();
    return body && !body->isKinematic ? metalImpact : stoneImpact;
}

void Bullet::describe(TypeBuilder<Bullet>& t) {
    t.field("velocity", &Bullet::velocity)
        .field("damage", &Bullet::damage)
        .field("rangeLeft", &Bullet::rangeLeft)
        .field("ownerTag", &Bullet::ownerTag)
        .field("hitReport", &Bullet::hitReport)
        .field("hitMask", &Bullet::hitMask)
        .field("owner", &Bullet::owner)
        .field("stoneImpact", &Bullet::stoneImpact)
        .field("metalImpact", &Bullet::metalImpact)
        .field("bodyImpact", &Bullet::bodyImpact);
}

}  // namespace cm
