// route_trail.cpp: the route's markers, moved along the line from the player to the destination.
#include "packages/route/route_trail.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace cm {
namespace {

void show(GameObject& o, bool shown) {
    if (o.active_self() != shown) o.set_active(shown);
}

}  // namespace

void RouteTrail::late_update() {
    const RouteGuide* g = guide.get();
    const Transform* destination = g ? g->destination_transform() : nullptr;
    const GameObject* start = destination ? route_start() : nullptr;
    if (!start) return hide_from(0);
    lay(start->transform().position(), destination->position());
}

GameObject* RouteTrail::route_start() const {
    // The guide's player while it is shown; otherwise whoever is shown for the player: the
    // chosen character on foot, the driven car (also tagged "Player") while driving.
    GameObject* player = guide->player.get();
    return player && player->active_in_hierarchy() ? player : world().find_with_tag("Player");
}

void RouteTrail::lay(Vector3 from, Vector3 to) {
    const Vector3 line = to - from;
    const float length = line.magnitude();
    const Vector3 along = line.normalized();
    const Quaternion facing = Quaternion::look_rotation({along.x, 0, along.z});
    // None on the destination itself: the last one shows at least half a spacing before it.
    const float last = length - spacing * 0.5f;
    for (int k = 0; k < markers.size(); ++k) {
        const float at = spacing * static_cast<float>(k + 1);
        if (at > last) return hide_from(k);
        GameObject* m = markers[k].get();
        if (!m) continue;
        show(*m, true);
        m->transform().set_position_and_rotation(from + along * at + Vector3{0, height, 0}, facing);
    }
}

void RouteTrail::hide_from(int first) {
    for (int k = first; k < markers.size(); ++k)
        if (GameObject* m = markers[k].get()) show(*m, false);
}

void RouteTrail::describe(TypeBuilder<RouteTrail>& t) {
    t.field("guide", &RouteTrail::guide)
        .field("markers", &RouteTrail::markers)
        .field("spacing", &RouteTrail::spacing)
        .field("height", &RouteTrail::height);
}

}  // namespace cm
