#pragma once
// scene_batches.h: a scene's meshes culled to the camera's view and sorted by shape, and the sun's
// shadow cascades with the meshes that cast into each; storage is kept from frame to frame.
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
    static constexpr int kMaxCascades = 2;
    // The near cascade reaches this far, its texels at most kNearTexel metres across.
    static constexpr float kNearDistance = 14;
    static constexpr float kNearTexel = 0.02f;

    // aspect: width over height of the picture. With the sun's shadows on, the last cascade covers
    // what is seen up to shadow_distance from the camera; with two, the first the near part.
    void build(const view::SceneView& scene, float aspect, float shadow_distance, int shadow_map_size,
               int cascades = kMaxCascades);

    // Nearest first, so the depth test spares the shading of what lies behind.
    const std::vector<view::MeshDraw>& visible(int shape) const { return visible_[shape]; }
    const std::vector<view::MeshDraw>& casters(int cascade, int shape) const { return casters_[cascade][shape]; }
    int visible_count() const { return visible_count_; }
    // The meshes cast into the widest cascade.
    int caster_count() const { return caster_count_; }
    // False when this frame casts no shadow (shadows off, no sun, nothing seen).
    bool has_shadow() const { return has_shadow_; }
    int cascade_count() const { return has_shadow_ ? cascades_ : 0; }
    const ShadowBox& shadow_box(int cascade) const { return box_[cascade]; }

private:
    struct Bounds {
        Vector3 lo, hi;
        void add(Vector3 c, float r);
    };
    void clear();
    void cull_to_view(const view::SceneView& scene, float aspect);
    bool fit_shadow_box(const view::SceneView& scene, float aspect, float distance, float largest, int shadow_map_size,
                        ShadowBox& box) const;
    int collect_casters(const view::SceneView& scene, ShadowBox& box,
                        std::array<std::vector<view::MeshDraw>, view::kShapeCount>& out);

    // A visible mesh's depth in front of the camera and its place in the scene.
    struct Nearness {
        float depth;
        std::uint32_t index;
    };
    void sort_near_to_far(const view::SceneView& scene);

    std::array<std::vector<Nearness>, view::kShapeCount> nearness_;
    std::array<std::vector<view::MeshDraw>, view::kShapeCount> visible_;
    std::array<std::array<std::vector<view::MeshDraw>, view::kShapeCount>, kMaxCascades> casters_;
    int visible_count_ = 0;
    int caster_count_ = 0;
    bool has_shadow_ = false;
    int cascades_ = 0;
    Basis sun_basis_{};
    Bounds seen_{};  // the visible meshes' bounds in the sun's space
    std::array<ShadowBox, kMaxCascades> box_{};
};

// The radius of a sphere around a unit primitive scaled by scale.
float bounding_radius(view::Shape shape, Vector3 scale);

}  // namespace cm::render
