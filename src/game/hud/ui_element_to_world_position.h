#pragma once
// ui_element_to_world_position.h: pins a screen element over a world point as the main camera sees it.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/scene_components.h"

namespace cm {

template <class T> class TypeBuilder;

// On a screen-space overlay canvas an element's world position is its screen point in pixels
// (bottom left origin, z the depth); its local position is relative to its parent's pivot.
class UIElementToWorldPosition : public Component {
public:
    static void describe(TypeBuilder<UIElementToWorldPosition>& t);
    void start() override;
    void update() override;

    // Moves UIElement over position + offset as the main camera sees it; with ClampOffscreen it
    // then keeps the element OffScreenOffset inside the rect at or above its parent.
    static void SetUIWorldPosition(World& world, GameObject* UIElement, Vector3 position, Vector3 offset,
                                   bool ClampOffscreen, float OffScreenOffset);

    Vector3 WorldPosition{};
    Vector3 Offset{};

private:
    static void place(GameObject& element, const Camera& camera, Vector3 point);
    static void keep_on_screen(GameObject& element, float margin);

    Ref<Camera> cam;
};

}  // namespace cm
