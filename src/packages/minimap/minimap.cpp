// minimap.cpp: the minimap renderer (its fields; the window draws the map).
#include "minimap.h"

#include "engine/reflect.h"

namespace cm {

void MinimapRenderer::describe(TypeBuilder<MinimapRenderer>& t) {
    t.field("target", &MinimapRenderer::target)
        .field("display", &MinimapRenderer::display)
        .field("zoom", &MinimapRenderer::zoom);
}

}  // namespace cm
