#pragma once
// ui_layout.h: where each shown canvas object lies on a window, from its rect transform's anchors.
#include "view/frame_view.h"

namespace cm {
class GameObject;
class World;
}  // namespace cm

namespace cm::view {

// Lays out every shown canvas of the world on a window of width × height pixels, into out (its
// storage is kept from call to call). A canvas scales its reference resolution onto the window;
// an object without a rect transform fills its parent.
void layout_canvas(const World& world, int width, int height, UiView& out);

// The topmost node at (x, y) (window pixels, top-left origin) that a pointer stops on; null for none.
const UiNode* node_at(const UiView& ui, float x, float y);

// Whether an enabled pointer handler or event trigger on the object answers pointer events.
bool answers_pointer(const GameObject& o);

}  // namespace cm::view
