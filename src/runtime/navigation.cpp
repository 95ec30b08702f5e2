// navigation.cpp: an agent walks its object in a straight line to its destination.
#include "navigation.h"

#include "engine/world.h"

namespace cm {

void NavMeshAgent::set_destination(Vector3 d) {
    destination_ = d;
    has_destination_ = true;
}

void NavMeshAgent::update() {
    if (!has_destination_) return;
    Transform& t = transform();
    Vector3 to = destination_ - t.position();
    float remaining = to.magnitude() - stoppingDistance;
    if (remaining <= 0) return;
    float stride = speed * world().delta_time();
    if (stride <= 0) return;
    Vector3 direction = to / to.magnitude();
    // The last stride lands on the stopping point itself, not a rounding error short of it.
    if (remaining <= stride)
        t.set_position(destination_ - direction * stoppingDistance);
    else
        t.set_position(t.position() + direction * stride);
}

}  // namespace cm
