// minimap.cpp: the minimap renderer (headless: its fields are all there is).
#include "minimap.h"

#include "engine/reflect.h"

namespace cm {

void MinimapRenderer::describe(TypeBuilder<MinimapRenderer>& t) {
    t.field("target", &MinimapRenderer::target).field("zoom", &MinimapRenderer::zoom);
}

}  // namespace cm
