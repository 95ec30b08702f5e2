// ui_element_to_world_position.cpp: projecting a world point onto the overlay canvas and the screen-edge clamp.
#include "hud/ui_element_to_world_position.h"

#include <algorithm>

#include "common/checked.h"
#include "engine/reflect.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace cm {

// Places a screen element where the main camera projects a world point. It works in two ways that
// share place: a component follows its own WorldPosition plus Offset each frame with the camera
// found in start, while the static SetUIWorldPosition serves other code on call, looks the camera
// up each time and can then clamp the element through keep_on_screen.
void UIElementToWorldPosition::describe(TypeBuilder<UIElementToWorldPosition>& t) {
    using U = UIElementToWorldPosition;
    using SetOp = void (*)(World&, GameObject*, Vector3, Vector3, bool, float);
    t.field("WorldPosition", &U::WorldPosition)
        .field("Offset", &U::Offset)
        .readonly("cam", &U::cam)
        .static_op("SetUIWorldPosition", static_cast<SetOp>(&U::SetUIWorldPosition));
}

void UIElementToWorldPosition::start() { cam = Camera::main(world()); }

void UIElementToWorldPosition::update() {
    if (const Camera* camera = cam.get()) place(game_object(), *camera, WorldPosition + Offset);
}

void UIElementToWorldPosition::SetUIWorldPosition(World& world, GameObject* UIElement, Vector3 position, Vector3 offset,
                                                  bool ClampOffscreen, float OffScreenOffset) {
    const Camera* camera = Camera::main(world);
    // Without a main camera or an element the call does nothing, leaving the element where it was.
    if (!camera || !UIElement) return;
    place(*UIElement, *camera, position + offset);
    // The clamp corrects the position place has just written, so it must come second.
    if (ClampOffscreen) keep_on_screen(*UIElement, OffScreenOffset);
}

// An element already there (within 1e-5) is left alone.
void UIElementToWorldPosition::place(GameObject& element, const Camera& camera, Vector3 point) {
    const Vector3 screen = camera.world_to_screen_point(point);
    Transform& t = element.transform();
    if ((t.position() - screen).sqr_magnitude() >= 1e-10f) t.set_position(screen);
}

// The upper bound first, then the lower: a margin over half the rect ends at margin - half.
void UIElementToWorldPosition::keep_on_screen(GameObject& element, float margin) {
    require<RectTransform>(element);
    Transform* parent = element.transform().parent();
    const RectTransform* area = parent ? parent->game_object().get_component_in_parent<RectTransform>() : nullptr;
    // area is dereferenced next, so this call must not return.
    if (!area) config_fault(&element.world(), "missing reference: RectTransform above '" + element.name() + "'");
    const float w = area->width / 2, h = area->height / 2;
    Vector3 p = element.transform().local_position();
    // The bounds lie evenly about the local origin: a width of 800 and a margin of 20 give w = 400
    // and keep x within -380 to 380.
    p.x = std::max(std::min(p.x, w - margin), margin - w);
    p.y = std::max(std::min(p.y, h - margin), margin - h);
    element.transform().set_local_position(p);
}

}  // namespace cm
