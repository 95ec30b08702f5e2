// physics.cpp: bodies and colliders join the world's physics while enabled; the queries over them.
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "runtime/physics_queries.h"
#include "runtime/physics_scene.h"
#include "runtime/physics_simulation.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// The broad phase is asked about rays up to this long; an endless ray is cut there.
constexpr float kFarthest = 1e5f;

// Turns an axis into non-negative extents, as a bounding box needs.
Vector3 abs_axis(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The nearest solid the convex shape meets on its way, passing through those it starts in.
struct SweepCandidates : btCollisionWorld::ConvexResultCallback {
    // The simulation, filter and start shape are held by reference and must outlive the sweep.
    SweepCandidates(const Simulation& s, const QueryFilter& f, const Shape& start, Vector3 unit)
        : sim(s), filter(f), probe(start), direction(bullet(unit)) {}
    // Colliders of their own are judged before the narrow phase; a body's, child by child after it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Replaces Bullet's own group and mask test. A body passes whole, because its child
        // colliders can differ in layer and trigger flag; addSingleResult filters them one by one.
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex2() == static_cast<int>(ObjectKind::Body)) return true;
        const Collider* c = sim.collider(o->getUserIndex()).collider;
        return c && filter.accepts(*c);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        // For a body made of several shapes the index names the child that was hit; -1 means no
        // child was reported.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = sim.collider_of(r.m_hitCollisionObject, child);
        // Returning the unchanged fraction rejects a hit without shortening the sweep. At an equal
        // fraction the first hit stays.
        if (!c || !filter.accepts(*c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // The normal is needed in world space to compare it with the direction. Moving along (1,
        // 0, 0), a wall with normal (-1, 0, 0) gives -1 and counts, while a floor with normal (0,
        // 1, 0) gives 0 and does not.
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Grazing along a surface or leaving one is no hit.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        // Without this, a shape that starts inside a solid could be stopped by it and not get out.
        if (round_overlaps(probe, world_shape(*c))) return m_closestHitFraction;
        // Lowering the limit means a later candidate has to be nearer to replace this one.
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = from_bullet(n.normalized());
        point = from_bullet(r.m_hitPointLocal);
        return r.m_hitFraction;
    }
    const Simulation& sim;
    const QueryFilter& filter;
    const Shape& probe;
    btVector3 direction;
    Collider* collider = nullptr;
    Vector3 normal{}, point{};
};

}  // namespace

bool QueryFilter::accepts(const Collider& c) const {
    // Bit n of the mask stands for layer n: mask 8 accepts layer 3 only.
    if (!((layer_mask >> c.game_object().layer()) & 1u) || (!include_triggers && c.isTrigger)) return false;
    // Leaves out the ignored transform itself as well as its descendants, so a character does not
    // hit its own colliders.
    return !ignore || !(c.transform().is_child_of(*ignore) || &c.transform() == ignore);
}

bool nearest_ray(Simulation& sim, const QueryFilter& filter, Vector3 origin, Vector3 direction, float max_distance,
                 RaycastHit& hit) {
    const Vector3 unit = direction.normalized();
    // Written as a negation so that a NaN distance is refused too. Zero is allowed here, unlike in
    // nearest_sweep.
    if (unit == Vector3{} || !(max_distance >= 0)) return false;
    bool found = false;
    uint64_t order = 0;
    // Each collider whose bounds the ray crosses gets the exact test; the nearest entry wins, the
    // first to join on a tie.
    sim.objects_along(bullet(origin), bullet(unit), std::min(max_distance, kFarthest), [&](const btCollisionObject* o) {
        sim.each_collider(o, [&](const ColliderRecord& r) {
            if (!r.collider || !filter.accepts(*r.collider)) return;
            float t;
            Vector3 normal;
            // The direction has unit length, so t is a distance and can be compared with
            // max_distance directly.
            if (!ray_entry(world_shape(*r.collider), origin, unit, t, normal) || t > max_distance) return;
            // Breaking ties by join order keeps the answer independent of the order in which the
            // broad phase visits objects.
            if (found && (t > hit.distance || (t == hit.distance && r.order > order))) return;
            found = true;
            order = r.order;
            hit = {r.collider, origin + unit * t, normal, t};
        });
    });
    return found;
}

bool overlaps_any(Simulation& sim, const QueryFilter& filter, const Shape& round) {
    // Half size of the box around the capsule: its half segment along each world axis plus the
    // radius. Upright, with half.y 0.5 and radius 0.5, that is (0.5, 1, 0.5).
    const Vector3 ends = abs_axis(round.axes[1]) * round.half.y + Vector3{round.radius, round.radius, round.radius};
    bool found = false;
    sim.objects_in(bullet(round.center - ends), bullet(round.center + ends), [&](const btCollisionObject* o) {
        sim.each_collider(o, [&](const ColliderRecord& r) {
            // The walk over candidates does not stop early, but once found is true the costly
            // shape test is skipped.
            found =
                found || (r.collider && filter.accepts(*r.collider) && round_overlaps(round, world_shape(*r.collider)));
        });
    });
    return found;
}

bool nearest_sweep(Simulation& sim, const QueryFilter& filter, const Shape& start, const btConvexShape& shape,
                   Vector3 direction, float max_distance, RaycastHit& hit) {
    Vector3 unit = direction.normalized();
    if (unit == Vector3{} || !(max_distance > 0)) return false;
    // Bullet's capsule lies along its local y, so y is turned onto the capsule's axis; spin about
    // that axis makes no difference. Both ends of the sweep share this turn, so the shape only
    // translates.
    const btQuaternion turn =
        start.kind == ColliderShape::Capsule
            ? bullet_frame({}, Quaternion::from_to_rotation(Vector3::up(), start.axes[1])).getRotation()
            : btQuaternion::getIdentity();
    const btTransform from(turn, bullet(start.center));
    const btTransform to(turn, bullet(start.center + unit * std::min(max_distance, kFarthest)));
    // What it starts in is passed through; what it only touches stops it.
    Shape inside = start;
    // A radius of 0.5 is probed as 0.4999, so resting against a wall does not count as starting
    // inside it.
    inside.radius = std::max(0.0f, start.radius - 1e-4f);
    SweepCandidates candidates(sim, filter, inside, unit);
    sim.world().convexSweepTest(&shape, from, to, candidates);
    if (!candidates.collider) return false;
    // The fraction refers to the shortened path, so it is multiplied by the same capped length:
    // 0.25 of a sweep of 8 is 2.
    hit = {candidates.collider, candidates.point, candidates.normal,
           candidates.m_closestHitFraction * std::min(max_distance, kFarthest)};
    return true;
}

void Rigidbody::on_enable() { WorldState::of(world()).physics.add(*this); }
void Rigidbody::on_disable() { WorldState::of(world()).physics.remove(*this); }
void Collider::on_enable() { WorldState::of(world()).physics.add(*this); }
void Collider::on_disable() { WorldState::of(world()).physics.remove(*this); }

// The search starts at the collider's own object and goes up, so the nearest enabled body wins; a
// disabled one is passed over and the search continues above it.
Rigidbody* Collider::attached_rigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* b = t->game_object().get_component<Rigidbody>(); b && b->is_active_and_enabled()) return b;
    return nullptr;
}

bool Physics::raycast(Vector3 origin, Vector3 direction, float max_distance, uint32_t layer_mask, RaycastHit& hit,
                      bool include_triggers) const {
    // synced() runs first, so the query sees components as they are now and not as the last step
    // left them.
    return nearest_ray(scene_->synced(), {layer_mask, include_triggers, nullptr}, origin, direction, max_distance, hit);
}

int Physics::overlap_sphere(Vector3 center, float radius, uint32_t layer_mask, std::vector<Collider*>& out,
                            bool include_triggers) const {
    // Cleared before searching, so earlier contents are lost even when nothing overlaps.
    out.clear();
    Simulation& sim = scene_->synced();
    Shape probe;
    probe.kind = ColliderShape::Sphere;
    probe.center = center;
    probe.radius = std::fabs(radius);
    const QueryFilter filter{layer_mask, include_triggers, nullptr};
    const btVector3 reach(probe.radius, probe.radius, probe.radius);
    // The box is only a coarse pick; a collider near its corner can still lie outside the sphere,
    // which round_overlaps decides.
    sim.objects_in(bullet(center) - reach, bullet(center) + reach, [&](const btCollisionObject* o) {
        sim.each_collider(o, [&](const ColliderRecord& r) {
            if (r.collider && filter.accepts(*r.collider) && round_overlaps(probe, world_shape(*r.collider)))
                out.push_back(r.collider);
        });
    });
    // Sorted by join order, so the list does not depend on the broad phase.
    std::sort(out.begin(), out.end(), [&](Collider* a, Collider* b) {
        return sim.collider(WorldState::physics_slot(*a)).order < sim.collider(WorldState::physics_slot(*b)).order;
    });
    return static_cast<int>(out.size());
}

bool Physics::sphere_cast(Vector3 origin, float radius, Vector3 direction, float max_distance, uint32_t layer_mask,
                          RaycastHit& hit, bool include_triggers) const {
    Simulation& sim = scene_->synced();
    Shape start;
    start.kind = ColliderShape::Sphere;
    start.center = origin;
    // A zero radius still gets a tiny sphere, and nearest_sweep's shrunken probe then has radius
    // 0. Bullet's sphere must be built from this same radius.
    start.radius = std::max(std::fabs(radius), 1e-4f);
    btSphereShape sphere(start.radius);
    return nearest_sweep(sim, {layer_mask, include_triggers, nullptr}, start, sphere, direction, max_distance, hit);
}

}  // namespace cm
