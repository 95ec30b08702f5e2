// mesh_renderer.cpp: a primitive mesh drawn with its materials.
#include "engine/reflect.h"
#include "engine/scene_components.h"

namespace cm {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh).field("materials", &MeshRenderer::materials);
}

}  // namespace cm
