// ui_renderer_minimap.cpp: the minimap, the captured meshes seen from above, north up.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/ui_renderer.h"

namespace cm::render {
namespace {

constexpr Color kMapGround{0.09f, 0.11f, 0.13f, 1};
constexpr Color kMapBorder{0.85f, 0.87f, 0.9f, 1};
constexpr Color kArrow{1, 0.86f, 0.1f, 1};
constexpr Color kArrowEdge{0.05f, 0.05f, 0.05f, 1};
constexpr Color kNorth{0.85f, 0.87f, 0.9f, 1};
// Shapes smaller than this on the map, in pixels across, are left out.
constexpr float kSmallestPx = 1.5f;

ImU32 u32(const Color& c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }

// Half the unit primitive's extent along its own x and z.
float half_unit(view::Shape s) { return s == view::Shape::Plane ? 5.f : 0.5f; }

bool is_round(view::Shape s) {
    return s == view::Shape::Sphere || s == view::Shape::Cylinder || s == view::Shape::Capsule;
}

// The mesh's highest point above its origin, for drawing lower things first.
float top_of(const view::MeshDraw& d) {
    const float up = d.shape == view::Shape::Plane ? 0 : d.shape == view::Shape::Box ? 0.5f : 1.f;
    return d.position.y + up * std::fabs(d.scale.y);
}

}  // namespace

// World x grows to the right (east), world z upward (north).
struct UiRenderer::MapFrame {
    ImVec2 centre;
    float px_per_m;
    float centre_x, centre_z;
    ImVec2 at(float x, float z) const {
        return {centre.x + (x - centre_x) * px_per_m, centre.y - (z - centre_z) * px_per_m};
    }
    // A world vector along the ground as a pixel offset.
    ImVec2 along(float x, float z) const { return {x * px_per_m, -z * px_per_m}; }
};

void UiRenderer::draw_minimap(const view::MinimapView& map, const view::SceneView& scene) {
    if (!map.shown || map.rect.w <= 0 || map.rect.h <= 0 || map.half_size <= 0) return;
    const view::Rect& r = map.rect;
    const MapFrame f{
        {r.x + r.w / 2, r.y + r.h / 2}, std::min(r.w, r.h) / 2 / map.half_size, map.centre_x, map.centre_z};
    list_->PushClipRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, true);
    list_->AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, u32(kMapGround));
    sort_map_meshes(map, scene);
    for (const MapMesh& m : map_meshes_) map_mesh(scene.meshes[m.index], f);
    map_arrow(f.centre, map.heading, std::min(r.w, r.h));
    const float north_px = std::clamp(std::min(r.w, r.h) * 0.09f, 9.f, 20.f);
    text_centred("N", {r.x, r.y + 2, r.w, north_px}, north_px, kNorth);
    list_->AddRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, u32(kMapBorder), 0, 0, std::max(1.f, r.w / 120));
    list_->PopClipRect();
}

// The meshes reaching into the map, lowest top first, so roofs cover the ground they stand on.
void UiRenderer::sort_map_meshes(const view::MinimapView& map, const view::SceneView& scene) {
    map_meshes_.clear();
    const float reach = map.half_size * std::max(map.rect.w, map.rect.h) / std::min(map.rect.w, map.rect.h);
    const float corner = reach * std::numbers::sqrt2_v<float>;
    for (int i = 0; i < static_cast<int>(scene.meshes.size()); ++i) {
        const view::MeshDraw& d = scene.meshes[static_cast<size_t>(i)];
        const float radius = half_unit(d.shape) * std::hypot(d.scale.x, d.scale.z);
        const float dx = d.position.x - map.centre_x, dz = d.position.z - map.centre_z;
        if (d.color.a <= 0 || std::hypot(dx, dz) - radius > corner) continue;
        map_meshes_.push_back({top_of(d), i});
    }
    // Ties keep the capture's order; a stable sort would take a buffer every frame.
    std::sort(map_meshes_.begin(), map_meshes_.end(), [](const MapMesh& a, const MapMesh& b) {
        return a.top < b.top || (a.top == b.top && a.index < b.index);
    });
}

void UiRenderer::map_mesh(const view::MeshDraw& d, const MapFrame& f) {
    const ImVec2 c = f.at(d.position.x, d.position.z);
    const Color colour{std::min(1.f, d.color.r + d.emission.r), std::min(1.f, d.color.g + d.emission.g),
                       std::min(1.f, d.color.b + d.emission.b), 1};
    const float half = half_unit(d.shape);
    if (is_round(d.shape)) {
        const float radius = half * std::max(std::fabs(d.scale.x), std::fabs(d.scale.z)) * f.px_per_m;
        if (2 * radius >= kSmallestPx) list_->AddCircleFilled(c, radius, u32(colour), 20);
        return;
    }
    // The footprint: the object's own x and z edges laid flat on the ground.
    const Vector3 ax = d.rotation * Vector3{half * d.scale.x, 0, 0};
    const Vector3 az = d.rotation * Vector3{0, 0, half * d.scale.z};
    const ImVec2 u = f.along(ax.x, ax.z), v = f.along(az.x, az.z);
    const float span = 2 * std::max(std::hypot(u.x, u.y), std::hypot(v.x, v.y));
    if (span < kSmallestPx) return;
    list_->AddQuadFilled({c.x - u.x - v.x, c.y - u.y - v.y}, {c.x + u.x - v.x, c.y + u.y - v.y},
                         {c.x + u.x + v.x, c.y + u.y + v.y}, {c.x - u.x + v.x, c.y - u.y + v.y}, u32(colour));
}

// A dart pointing where the target faces, with a dark edge to stand out on any colour.
void UiRenderer::map_arrow(ImVec2 centre, float heading, float map_px) {
    const float rad = heading * std::numbers::pi_v<float> / 180;
    const float s = std::sin(rad), c = std::cos(rad);
    const float len = std::clamp(map_px * 0.07f, 7.f, 24.f);
    // Heading 0 points up the map; clockwise turns right.
    auto point = [&](float across, float ahead) {
        return ImVec2{centre.x + across * c + ahead * s, centre.y + across * s - ahead * c};
    };
    const ImVec2 tip = point(0, len), left = point(-0.7f * len, -0.7f * len), right = point(0.7f * len, -0.7f * len),
                 notch = point(0, -0.3f * len);
    list_->AddQuadFilled(tip, right, notch, left, u32(kArrow));
    list_->AddQuad(tip, right, notch, left, u32(kArrowEdge), std::max(1.f, len / 8));
}

}  // namespace cm::render
