#pragma once
// minimap.h: the minimap package's renderer.
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

class MinimapRenderer : public Component {
public:
    static void describe(TypeBuilder<MinimapRenderer>& t);
    Ref<GameObject> target;
    Ref<GameObject> display;  // the canvas image the map is drawn on
    float zoom = 1;
};

}  // namespace cm
