#pragma once
// route_trail.h: the route guide's visible route: markers laid along the line to its destination.
#include "engine/component.h"
#include "engine/ref.h"
#include "route_guide.h"

namespace cm {

template <class T> class TypeBuilder;

// Each frame puts its markers every `spacing` metres from the player towards the guide's
// destination, `height` above the line and facing along it; those past the destination, and
// all of them while the guide has no destination or no player is shown, are hidden.
class RouteTrail : public Component {
public:
    static void describe(TypeBuilder<RouteTrail>& t);
    void late_update() override;

    Ref<RouteGuide> guide;
    List<Ref<GameObject>> markers;
    float spacing = 4;
    float height = 0.4f;

private:
    GameObject* route_start() const;
    void lay(Vector3 from, Vector3 to);
    void hide_from(int first);
};

}  // namespace cm
