// route_guide.cpp: the route guide (headless: it only keeps the destination) and the waypoint mover.
#include "route_guide.h"

#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

void RouteGuide::awake() { Instance = this; }

void RouteGuide::on_destroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void RouteGuide::set_destination(Transform* t) { destination = t ? &t->game_object() : nullptr; }

Transform* RouteGuide::destination_transform() const {
    GameObject* d = destination.get();
    return d ? &d->transform() : nullptr;
}

void RouteGuide::describe(TypeBuilder<RouteGuide>& t) {
    t.field("destination", &RouteGuide::destination)
        .field("player", &RouteGuide::player)
        .static_field("Instance", &RouteGuide::Instance);
}

void WaypointMover::update() {
    if (finished()) return;
    Transform& t = transform();
    Vector3 target = path[next_]->transform().position();
    Vector3 to = target - t.position();
    float step = speed * world().delta_time();
    // The rest of a frame's step is not carried on, so every point is reached exactly.
    if (to.magnitude() <= step) {
        t.set_position(target);
        ++next_;
        return;
    }
    t.set_position(t.position() + to.normalized() * step);
}

void WaypointMover::describe(TypeBuilder<WaypointMover>& t) {
    t.field("path", &WaypointMover::path).field("speed", &WaypointMover::speed);
}

}  // namespace cm
