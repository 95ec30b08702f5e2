#pragma once
// scene_batches.h: a scene's meshes culled to the camera's view and sorted by shape, and the sun's
// shadow box with the meshes that cast into it; storage is kept from frame to frame.
#include <array>
#include <cstdint>
#include <vector>

#include "render/render_math.h"
#include "view/frame_view.h"

namespace cm::render {

// The sun's view: its axes and the box of its own space that the shadow map covers.
struct ShadowBox {
    Basis basis;
    Vector3 lo, hi;
};

class SceneBatches {
public:
    // aspect: width over height of the picture. With the sun's shadows on, the shadow box covers
    // what is seen up to shadow_distance from the camera.
    void build(const view::SceneView& scene, float aspect, float shadow_distance, int shadow_map_size);

    // Nearest first, so the depth test spares the shading of what lies behind.
    const std::vector<view::MeshDraw>& visible(int shape) const { return visible_[shape]; }
    const std::vector<view::MeshDraw>& casters(int shape) const { return casters_[shape]; }
    int visible_count() const { return visible_count_; }
    int caster_count() const { return caster_count_; }
    // False when this frame casts no shadow (shadows off, no sun, nothing seen).
    bool has_shadow() const { return has_shadow_; }
    const ShadowBox& shadow_box() const { return box_; }

private:
    struct Bounds {
        Vector3 lo, hi;
        void add(Vector3 c, float r);
    };
    void clear();
    void cull_to_view(const view::SceneView& scene, float aspect);
    void fit_shadow_box(const view::SceneView& scene, float aspect, float shadow_distance, int shadow_map_size);
    void collect_casters(const view::SceneView& scene);

    // A visible mesh's depth in front of the camera and its place in the scene.
    struct Nearness {
        float depth;
        std::uint32_t index;
    };
    void sort_near_to_far(const view::SceneView& scene);

    std::array<std::vector<Nearness>, view::kShapeCount> nearness_;
    std::array<std::vector<view::MeshDraw>, view::kShapeCount> visible_;
    std::array<std::vector<view::MeshDraw>, view::kShapeCount> casters_;
    int visible_count_ = 0;
    int caster_count_ = 0;
    bool has_shadow_ = false;
    Bounds seen_{};  // the visible meshes' bounds in the sun's space
    ShadowBox box_{};
};

// The radius of a sphere around a unit primitive scaled by scale.
float bounding_radius(view::Shape shape, Vector3 scale);

}  // namespace cm::render
