#pragma once
// route_guide.h: the route drawn to one destination, and the mover that walks a waypoint path.
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

// One per scene: draws the route from the player to its destination (none: no route).
class RouteGuide : public Component {
public:
    static void describe(TypeBuilder<RouteGuide>& t);
    void awake() override;
    void on_destroy() override;
    static inline Ref<RouteGuide> Instance;
    void set_destination(Transform* t);
    Transform* destination_transform() const;

    Ref<GameObject> destination;
    Ref<GameObject> player;
};

// Walks its object along path once enabled, at speed units per second; stops at the end.
class WaypointMover : public Component {
public:
    static void describe(TypeBuilder<WaypointMover>& t);
    void update() override;
    bool finished() const { return next_ >= path.size(); }

    List<Ref<GameObject>> path;
    float speed = 2;

private:
    int next_ = 0;
};

}  // namespace cm
