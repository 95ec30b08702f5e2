#pragma once
// physics_queries.h: the ray and sweep queries the Physics class and the character controller share.
#include <cstdint>

#include "engine/physics.h"
#include "runtime/physics_shapes.h"

namespace cm {

class Simulation;

// Which colliders a query sees: by layer, triggers or not, and never those on ignore or below it.
struct QueryFilter {
    uint32_t layer_mask = kAllLayers;
    bool include_triggers = true;
    const Transform* ignore = nullptr;
    bool accepts(const Collider& c) const;
};

// The nearest exact entry of the ray within max_distance.
bool nearest_ray(Simulation& sim, const QueryFilter& filter, Vector3 origin, Vector3 direction, float max_distance,
                 RaycastHit& hit);
// Whether the round shape shares interior with any collider the filter accepts.
bool overlaps_any(Simulation& sim, const QueryFilter& filter, const Shape& round);
// The first collider shape (placed as start, a sphere or a capsule) meets moving along direction;
// hit.distance is how far it got.
bool nearest_sweep(Simulation& sim, const QueryFilter& filter, const Shape& start, const btConvexShape& shape,
                   Vector3 direction, float max_distance, RaycastHit& hit);

}  // namespace cm
