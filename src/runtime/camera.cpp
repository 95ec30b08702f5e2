// camera.cpp: the perspective projection between the world and the screen.
#include <cmath>
#include <numbers>

#include "engine/reflect.h"
#include "engine/scene_components.h"
#include "engine/world.h"

namespace cm {
namespace {

// Half the view's height and width at depth 1.
struct Frustum {
    float half_height;
    float half_width;
    float width;
    float height;
};

Frustum frustum_of(const Camera& c) {
    const AppServices& app = c.world().app();
    const float w = static_cast<float>(app.screen_width()), h = static_cast<float>(app.screen_height());
    // The field of view is the full vertical angle in degrees: 60 gives tan 30, about 0.577, and a
    // 1920 by 1080 screen then has a half width of about 1.026.
    const float half_height = std::tan(c.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    return {half_height, half_height * (h > 0 ? w / h : 1.0f), w, h};
}

}  // namespace

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView, Range{1e-3, 179})
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane);
}

Camera* Camera::main(const World& world) {
    // The first match in the world's object order wins; a tagged object whose camera is missing or
    // disabled is passed over.
    for (GameObject* o : world.objects()) {
        if (o->destroy_pending() || !o->active_in_hierarchy() || !o->compare_tag("MainCamera")) continue;
        if (Camera* c = o->get_component<Camera>(); c && c->enabled()) return c;
    }
    return nullptr;
}

Vector3 Camera::world_to_screen_point(Vector3 world) const {
    // Undoing the camera's rotation turns the offset into camera space, where z is the depth
    // ahead.
    const Vector3 local = transform().rotation().inverse() * (world - transform().position());
    const Frustum f = frustum_of(*this);
    // A point in the camera's own plane has no projection: keep it finite, far off screen.
    const float z = std::fabs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
    const float nx = local.x / (z * f.half_width), ny = local.y / (z * f.half_height);
    // The true depth is returned, not the adjusted one, so a negative z tells the caller that the
    // point lies behind the camera.
    return {(nx + 1) * 0.5f * f.width, (ny + 1) * 0.5f * f.height, local.z};
}

Ray Camera::screen_point_to_ray(Vector3 screen) const {
    const Frustum f = frustum_of(*this);
    // Maps pixels to -1 to 1, so 480 of 1920 gives -0.5; a screen without size gives the centre.
    const float nx = f.width > 0 ? screen.x / f.width * 2 - 1 : 0;
    const float ny = f.height > 0 ? screen.y / f.height * 2 - 1 : 0;
    const Vector3 along{nx * f.half_width, ny * f.half_height, 1};
    const Quaternion r = transform().rotation();
    // Scaled before normalizing, while its depth is still 1, so the ray starts on the near plane.
    return {transform().position() + r * (along * nearClipPlane), (r * along).normalized()};
}

}  // namespace cm
