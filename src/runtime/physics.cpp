// physics.cpp: bodies and colliders join the world's physics while enabled; the queries over them.
#include "engine/physics.h"

#include "engine/world.h"
#include "runtime/physics_scene.h"
#include "runtime/physics_shapes.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

bool selected(const Collider& c, uint32_t layer_mask, bool include_triggers) {
    return ((layer_mask >> c.game_object().layer()) & 1u) && (include_triggers || !c.isTrigger);
}

}  // namespace

void Rigidbody::on_enable() { WorldState::of(world()).physics.add(*this); }
void Rigidbody::on_disable() { WorldState::of(world()).physics.remove(*this); }
void Collider::on_enable() { WorldState::of(world()).physics.add(*this); }
void Collider::on_disable() { WorldState::of(world()).physics.remove(*this); }

Rigidbody* Collider::attached_rigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* b = t->game_object().get_component<Rigidbody>(); b && b->is_active_and_enabled()) return b;
    return nullptr;
}

bool Physics::raycast(Vector3 origin, Vector3 direction, float max_distance, uint32_t layer_mask, RaycastHit& hit,
                      bool include_triggers) const {
    Vector3 unit = direction.normalized();
    if (unit == Vector3{}) return false;
    bool found = false;
    for (Collider* c : scene_->colliders()) {
        if (!c || !selected(*c, layer_mask, include_triggers)) continue;
        float t;
        Vector3 normal;
        if (!ray_entry(world_shape(*c), origin, unit, t, normal) || t > max_distance) continue;
        if (found && t >= hit.distance) continue;
        found = true;
        hit = {c, origin + unit * t, normal, t};
    }
    return found;
}

int Physics::overlap_sphere(Vector3 center, float radius, uint32_t layer_mask, std::vector<Collider*>& out,
                            bool include_triggers) const {
    out.clear();
    Shape probe;
    probe.kind = ColliderShape::Sphere;
    probe.center = center;
    probe.radius = radius;
    for (Collider* c : scene_->colliders()) {
        Vector3 normal;
        float depth;
        if (c && selected(*c, layer_mask, include_triggers) && penetration(probe, world_shape(*c), normal, depth))
            out.push_back(c);
    }
    return static_cast<int>(out.size());
}

}  // namespace cm
