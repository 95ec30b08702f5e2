// scene_batches.cpp: bounding-sphere culling against the view and the sun's shadow box.
#include "render/scene_batches.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "render/shape_mesh.h"

namespace cm::render {
namespace {

constexpr float kHuge = std::numeric_limits<float>::max();
// The shadow box's side grows in steps, so a moving camera rarely changes the texel size.
constexpr float kShadowSizeStep = 4;

// The camera's view: its axes, the half extents at depth 1 and the clip planes.
struct ViewCone {
    Basis basis;
    Vector3 origin;
    float half_width, half_height;
    float width_slope, height_slope;  // the side planes' normal lengths, for the sphere tests
    float near, far;

    ViewCone(const view::CameraView& c, float aspect) : basis(Basis::of(c.rotation)), origin(c.position) {
        half_height = std::tan(c.field_of_view * 0.5f * std::numbers::pi_v<float> / 180);
        half_width = half_height * aspect;
        width_slope = std::sqrt(1 + half_width * half_width);
        height_slope = std::sqrt(1 + half_height * half_height);
        near = c.near_plane;
        far = c.far_plane;
    }

    // The depth of a sphere's centre that reaches into the view; NaN for one that does not.
    float depth_if_seen(Vector3 p, float r) const {
        const Vector3 c = basis.local(p - origin);
        return sees(c, r) ? c.z : std::numeric_limits<float>::quiet_NaN();
    }

    bool sees(Vector3 c, float r) const {
        if (c.z < near - r || c.z > far + r) return false;
        const float side = r * width_slope, top = r * height_slope;
        return c.x - half_width * c.z <= side && -c.x - half_width * c.z <= side && c.y - half_height * c.z <= top &&
               -c.y - half_height * c.z <= top;
    }

    Vector3 world_at(float x, float y, float depth) const {
        return origin + basis.right * (x * depth) + basis.up * (y * depth) + basis.forward * depth;
    }
};

}  // namespace

float bounding_radius(view::Shape shape, Vector3 s) {
    const Vector3 h = half_extent(shape);
    return Vector3{h.x * s.x, h.y * s.y, h.z * s.z}.magnitude();
}

void SceneBatches::Bounds::add(Vector3 c, float r) {
    lo = {std::min(lo.x, c.x - r), std::min(lo.y, c.y - r), std::min(lo.z, c.z - r)};
    hi = {std::max(hi.x, c.x + r), std::max(hi.y, c.y + r), std::max(hi.z, c.z + r)};
}

void SceneBatches::build(const view::SceneView& scene, float aspect, float shadow_distance, int shadow_map_size,
                         int cascades) {
    clear();
    if (!scene.has_camera) return;
    has_shadow_ = scene.has_sun && scene.sun.shadows;
    if (has_shadow_) sun_basis_ = Basis::looking(scene.sun.direction);
    cull_to_view(scene, aspect);
    if (!has_shadow_) return;
    // The far cascade first: when it sees nothing, neither would the near one.
    const int last = std::clamp(cascades, 1, kMaxCascades) - 1;
    has_shadow_ = fit_shadow_box(scene, aspect, shadow_distance, kHuge, shadow_map_size, box_[last]);
    if (!has_shadow_) return;
    caster_count_ = collect_casters(scene, box_[last], casters_[last]);
    cascades_ = 1;
    const float near = std::min(kNearDistance, shadow_distance);
    if (last == 1 && fit_shadow_box(scene, aspect, near, kNearTexel * static_cast<float>(shadow_map_size),
                                    shadow_map_size, box_[0])) {
        collect_casters(scene, box_[0], casters_[0]);
        cascades_ = 2;
    } else if (last == 1) {
        // The far cascade alone, in the first place.
        std::swap(box_[0], box_[1]);
        std::swap(casters_[0], casters_[1]);
    }
}

void SceneBatches::clear() {
    for (auto& v : nearness_) v.clear();
    for (auto& v : visible_) v.clear();
    for (auto& cascade : casters_)
        for (auto& v : cascade) v.clear();
    visible_count_ = caster_count_ = cascades_ = 0;
    has_shadow_ = false;
    seen_ = {{kHuge, kHuge, kHuge}, {-kHuge, -kHuge, -kHuge}};
}

void SceneBatches::cull_to_view(const view::SceneView& scene, float aspect) {
    const ViewCone cone(scene.camera, aspect);
    const auto count = static_cast<std::uint32_t>(scene.meshes.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const view::MeshDraw& d = scene.meshes[i];
        const float r = bounding_radius(d.shape, d.scale);
        const float depth = cone.depth_if_seen(d.position, r);
        if (std::isnan(depth)) continue;
        nearness_[static_cast<int>(d.shape)].push_back({depth, i});
        if (has_shadow_) seen_.add(sun_basis_.local(d.position), r);
    }
    sort_near_to_far(scene);
}

void SceneBatches::sort_near_to_far(const view::SceneView& scene) {
    visible_count_ = 0;
    for (int s = 0; s < view::kShapeCount; ++s) {
        std::vector<Nearness>& order = nearness_[s];
        std::sort(order.begin(), order.end(), [](const Nearness& a, const Nearness& b) { return a.depth < b.depth; });
        for (const Nearness& n : order) visible_[s].push_back(scene.meshes[n.index]);
        visible_count_ += static_cast<int>(order.size());
    }
}

// The part of the view up to distance, narrowed to what is seen there, as a square in the sun's
// space at most largest across whose corners sit on whole shadow-map texels, so still scenes keep
// still shadows; false when nothing is seen there.
bool SceneBatches::fit_shadow_box(const view::SceneView& scene, float aspect, float distance, float largest,
                                  int shadow_map_size, ShadowBox& box) const {
    const ViewCone cone(scene.camera, aspect);
    box.basis = sun_basis_;
    Bounds slice{{kHuge, kHuge, kHuge}, {-kHuge, -kHuge, -kHuge}};
    for (float depth : {cone.near, std::min(cone.far, distance)})
        for (float x : {-cone.half_width, cone.half_width})
            for (float y : {-cone.half_height, cone.half_height})
                slice.add(box.basis.local(cone.world_at(x, y, depth)), 0);
    const Vector3 lo{std::max(slice.lo.x, seen_.lo.x), std::max(slice.lo.y, seen_.lo.y), 0};
    const Vector3 hi{std::min(slice.hi.x, seen_.hi.x), std::min(slice.hi.y, seen_.hi.y),
                     std::min(slice.hi.z, seen_.hi.z)};
    if (lo.x >= hi.x || lo.y >= hi.y) return false;
    const float size =
        std::min(std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) / kShadowSizeStep) * kShadowSizeStep, largest);
    const float texel = size / static_cast<float>(shadow_map_size);
    // A capped square keeps to the side nearest the camera.
    const Vector3 eye = box.basis.local(cone.origin);
    const float cx = std::clamp((lo.x + hi.x) * 0.5f, eye.x - size * 0.5f, eye.x + size * 0.5f);
    const float cy = std::clamp((lo.y + hi.y) * 0.5f, eye.y - size * 0.5f, eye.y + size * 0.5f);
    const float x0 = std::floor((cx - size * 0.5f) / texel) * texel;
    const float y0 = std::floor((cy - size * 0.5f) / texel) * texel;
    box.lo = {x0, y0, 0};
    box.hi = {x0 + size, y0 + size, hi.z + 1};
    return true;
}

// Every mesh whose bounds reach into the box, from however far toward the sun; their count.
int SceneBatches::collect_casters(const view::SceneView& scene, ShadowBox& box,
                                  std::array<std::vector<view::MeshDraw>, view::kShapeCount>& out) {
    float nearest = box.hi.z - 1;
    int count = 0;
    for (const view::MeshDraw& d : scene.meshes) {
        const Vector3 l = box.basis.local(d.position);
        const float r = bounding_radius(d.shape, d.scale);
        if (l.x + r < box.lo.x || l.x - r > box.hi.x || l.y + r < box.lo.y || l.y - r > box.hi.y || l.z - r > box.hi.z)
            continue;
        out[static_cast<int>(d.shape)].push_back(d);
        nearest = std::min(nearest, l.z - r);
        ++count;
    }
    box.lo.z = nearest - 1;
    return count;
}

}  // namespace cm::render
