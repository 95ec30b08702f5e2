#pragma once
// scene_renderer.h: draws a frame's 3D scene with OpenGL (3.3 core or ES 3.0): instanced
// primitives culled to the view, lit by the sun with two shadow cascades, the sky and the lamps
// of their screen tile, tone mapped, before the sky.
#include <epoxy/gl.h>

#include <array>
#include <string>

#include "render/light_tiles.h"
#include "render/scene_batches.h"
#include "view/frame_view.h"

namespace cm::render {

struct ShapeMesh;

// What the last draw did.
struct SceneStats {
    int meshes = 0;          // in the scene
    int drawn = 0;           // left after culling to the view
    int shadow_casters = 0;  // drawn into the widest cascade; 0 without shadows
    int cascades = 0;
    int lamps = 0;  // in view (they light it only by night)
    int draw_calls = 0;
};

// Low: one shadow cascade and the nearest few lamps, for a slow device.
enum class Quality { Low, Default };

class SceneRenderer {
public:
    SceneRenderer() = default;
    // Frees its GL objects: the context it was made in must be current.
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // With a context current; false with error set when a shader or the shadow map fails.
    bool init(std::string& error);
    // Into the bound framebuffer, width × height pixels.
    void draw(const view::SceneView& scene, int width, int height);
    const SceneStats& stats() const { return stats_; }
    const SceneBatches& batches() const { return batches_; }
    // How far from the camera the sun's shadows reach (metres).
    void set_shadow_distance(float metres) { shadow_distance_ = metres; }
    void set_quality(Quality q) { quality_ = q; }
    Quality quality() const { return quality_; }

    static constexpr int kShadowMapSize = 2048;  // each cascade's side, in texels
    static constexpr int kLowQualityLamps = 16;

private:
    struct MeshBuffers {
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei index_count = 0;
    };
    // One pass's instance stream for one shape, over that pass's mesh.
    struct Stream {
        GLuint vao = 0;
        GLuint instances = 0;
        size_t capacity = 0;  // instances the buffer holds
        GLsizei index_count = 0;
    };
    struct ShapeBuffers {
        MeshBuffers lit_mesh, depth_mesh;  // the depth pass's has its corners welded
        Stream lit, shadow;
    };
    struct LitProgram {
        GLuint id = 0;
        GLint view_projection = -1, to_sun = -1, sun = -1, sky_up = -1, sky_down = -1, fog = -1, fog_density = -1,
              eye = -1, shadow_map = -1, shadow_matrix = -1, cascades = -1, shadow_texel = -1,
              lamps = -1 /* the block's index */, tiles = -1, lamp_index = -1, lamp_strength = -1, exposure = -1;
    };
    struct SkyProgram {
        GLuint id = 0, vao = 0;
        GLint right = -1, up = -1, forward = -1, half = -1, sky = -1, to_sun = -1, sun_disc = -1, stars = -1;
    };

    bool build_programs(std::string& error);
    void build_shapes();
    static MeshBuffers upload(const ShapeMesh& mesh);
    static Stream make_stream(const MeshBuffers& mesh);
    bool build_shadow_map(std::string& error);
    void build_lamp_storage();
    void render_shadow_map();
    void upload_lamps();
    void render_view(const view::SceneView& scene, int width, int height, GLint target);
    void render_sky(const view::SceneView& scene, float aspect);
    void set_lit_uniforms(const LitProgram& p, const view::SceneView& scene, const Mat4& view_projection);
    void draw_instances(Stream& stream, const std::vector<view::MeshDraw>& draws);

    LitProgram lit_[2][2][2]{};  // by lamps on, shadows on, then flat normals (boxes)
    SkyProgram sky_{};
    GLuint depth_ = 0;
    GLint depth_view_projection_ = -1;
    std::array<ShapeBuffers, view::kShapeCount> shapes_{};
    GLuint shadow_texture_ = 0, shadow_framebuffer_ = 0;
    Mat4 shadow_matrix_[SceneBatches::kMaxCascades];
    float shadow_distance_ = 80;
    Quality quality_ = Quality::Default;
    GLuint lamp_buffer_ = 0, tile_texture_ = 0, index_texture_ = 0;
    int tile_size_[2] = {0, 0};
    int index_rows_ = 0;
    std::vector<float> lamp_data_;
    SceneBatches batches_;
    LightTiles tiles_;
    SceneStats stats_;
};

}  // namespace cm::render
