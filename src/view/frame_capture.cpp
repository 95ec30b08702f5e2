// frame_capture.cpp: the world's meshes, camera, sun, lamps and sky copied into a frame view.
#include "view/frame_capture.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/game_object.h"
#include "engine/scene_components.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "minimap.h"
#include "view/ui_layout.h"

namespace cm::view {
namespace {

// Maps by name, not by a cast, so the two enums may order their values differently. A value
// outside the list draws as a box.
Shape shape_of(PrimitiveMesh mesh) {
    switch (mesh) {
    case PrimitiveMesh::Box: return Shape::Box;
    case PrimitiveMesh::Sphere: return Shape::Sphere;
    case PrimitiveMesh::Capsule: return Shape::Capsule;
    case PrimitiveMesh::Cylinder: return Shape::Cylinder;
    case PrimitiveMesh::Plane: return Shape::Plane;
    }
    return Shape::Box;
}

// Emission shows through the lit "Standard" shaders (the world's night look) or with no shader;
// another shader (the day's) keeps a material unlit by itself.
bool glows(const Material& m) { return !m.shader || m.shader->name.find("Standard") != std::string::npos; }

void add_lamp(const GameObject& o, const Light& l, std::vector<LampView>& out) {
    LampView& v = out.emplace_back();
    v.position = o.transform().position();
    v.direction = o.transform().forward();
    // The intensity is multiplied in here because LampView has no field for it; the sun keeps its
    // own apart.
    v.color = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1};
    v.range = l.range;
    // spotAngle is the full cone in degrees, so it is halved and turned to radians: 60 gives cos
    // 30° ≈ 0.866. Any other lamp gets -1, the cosine of 180°, a cone that takes in every
    // direction.
    v.cone_cos = l.lightType == LightType::Spot ? std::cos(l.spotAngle * 0.5f * std::numbers::pi_v<float> / 180) : -1;
}

void add_mesh(const GameObject& o, const MeshRenderer& r, std::vector<MeshDraw>& out) {
    const Transform::Pose pose = o.transform().world_pose();
    MeshDraw& d = out.emplace_back();
    d.position = pose.position;
    d.rotation = pose.rotation;
    d.scale = pose.scale;
    d.shape = shape_of(r.mesh);
    // One material per mesh is drawn, the first. With no materials, or an empty first slot, the
    // draw keeps MeshDraw's defaults: white, without emission.
    if (const Material* m = r.materials.empty() ? nullptr : r.materials[0].get()) {
        d.color = m->color;
        if (glows(*m)) d.emission = m->emissionColor;
    }
}

void set_sun(const GameObject& o, const Light& l, SunView& sun) {
    sun.direction = o.transform().forward();
    sun.color = l.color;
    sun.intensity = l.intensity;
    sun.shadows = l.shadows != LightShadows::None;
}

void set_camera(const Camera& c, CameraView& out) {
    const Transform& t = c.transform();
    out.position = t.position();
    out.rotation = t.rotation();
    out.field_of_view = c.fieldOfView;
    out.near_plane = c.nearClipPlane;
    out.far_plane = c.farClipPlane;
}

// What is missing leaves SceneView's default in place: without settings both colours, without a
// skybox the sky's.
void set_sky(const World& world, SceneView& out) {
    const RenderSettings* settings = RenderSettings::of(world);
    if (!settings) return;
    out.ambient = settings->ambientLight;
    if (const Material* sky = settings->skybox.get()) out.sky = sky->color;
}

// The map's reach at zoom 1.
constexpr float kMinimapHalfSize = 60;

// Finds the node laid out for o. Null when o isn't among the canvas's shown nodes or has no image.
// The pointer goes into ui.nodes, so it holds until that vector changes.
const UiNode* image_node(const UiView& ui, const GameObject& o) {
    for (const UiNode& n : ui.nodes)
        if (n.object == &o) return n.has_image ? &n : nullptr;
    return nullptr;
}

// Taking x before z measures the angle clockwise from +z: facing +z gives 0, +x gives 90 and -x
// gives -90. The height part of forward is ignored, so looking up or down doesn't turn the
// heading.
float heading_of(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * 180 / std::numbers::pi_v<float>;
}

}  // namespace

void capture_minimap(const World& world, const UiView& ui, MinimapView& out) {
    // Starts hidden, so each early return below leaves no map from the last frame.
    out = MinimapView{};
    const auto* map = world.find_object_of_type<MinimapRenderer>(false);
    if (!map || !map->enabled()) return;
    const GameObject* display = map->display.get();
    const GameObject* target = map->target.get();
    const UiNode* node = display ? image_node(ui, *display) : nullptr;
    if (!node || !target) return;
    const Transform& t = target->transform();
    out.shown = true;
    out.rect = node->rect;
    // The node's index, from its distance to the first one. An index stays meaningful in a copy of
    // the view, where a pointer wouldn't.
    out.node = static_cast<int>(node - ui.nodes.data());
    out.centre_x = t.position().x;
    out.centre_z = t.position().z;
    out.heading = heading_of(t);
    // Zoom divides the reach: 2 shows 30 m each way, 0.5 shows 120 m. A zoom of zero or less
    // counts as 1, which avoids a division by zero and a negative reach.
    out.half_size = map->zoom > 0 ? kMinimapHalfSize / map->zoom : kMinimapHalfSize;
}

void capture_scene(const World& world, SceneView& out) {
    // Everything back to its default but the meshes' and the lamps' storage.
    std::vector<MeshDraw> meshes = std::move(out.meshes);
    // Both vectors are moved out before the reset, since assigning a fresh SceneView would drop
    // their storage. Clearing them afterwards keeps the capacity for this frame.
    std::vector<LampView> lamps = std::move(out.lamps);
    out = SceneView{};
    out.meshes = std::move(meshes);
    out.meshes.clear();
    out.lamps = std::move(lamps);
    out.lamps.clear();
    // One walk: each object's components are looked at once, for both a renderer and the sun.
    for (const GameObject* o : world.objects()) {
        // Objects waiting to be destroyed are still in the world's list, so they are skipped along
        // with inactive ones.
        if (o->destroy_pending() || !o->active_in_hierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (const auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
                add_mesh(*o, *r, out.meshes);
            } else if (const auto* l = dynamic_cast<const Light*>(c.get())) {
                // Directional lights compete to be the sun and the first one met in the walk wins;
                // further ones are ignored. All other lights become lamps.
                if (l->lightType != LightType::Directional) {
                    add_lamp(*o, *l, out.lamps);
                } else if (!out.has_sun) {
                    set_sun(*o, *l, out.sun);
                    out.has_sun = true;
                }
            }
        }
    }
    // Without a main camera the view keeps CameraView's defaults and has_camera stays false, so
    // test the flag before using it.
    if (const Camera* c = Camera::main(world)) {
        set_camera(*c, out.camera);
        out.has_camera = true;
    }
    set_sky(world, out);
}

// The canvas must be laid out before the minimap is captured, because the map takes its rect and
// its place in the draw order from the finished nodes. Adding or reordering nodes after that would
// make MinimapView::node point at the wrong one.
void capture_frame(const World& world, int width, int height, FrameView& out) {
    out.width = width;
    out.height = height;
    capture_scene(world, out.scene);
    layout_canvas(world, width, height, out.ui);
    capture_ads(world, width, height, out.ads);
    capture_minimap(world, out.ui, out.minimap);
}

}  // namespace cm::view
