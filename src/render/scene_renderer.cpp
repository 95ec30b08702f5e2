// scene_renderer.cpp: the shadow cascades, then the view: one instanced draw per shape and pass,
// then the sky where nothing was drawn.
#include "render/scene_renderer.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "render/scene_shaders.h"
#include "render/shape_mesh.h"

namespace cm::render {
namespace {

// Clip space -1..1 onto the shadow map's 0..1 texture and depth range.
constexpr Mat4 kToTexture{{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1}};

// The pointer call records whichever buffer is bound to GL_ARRAY_BUFFER into the bound vertex
// array, so both must be bound first. Divisor 1 steps the attribute once per instance instead of
// once per vertex.
void instance_attribute(GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(view::MeshDraw),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, 1);
}

// The field of view is vertical and in degrees: 90 gives a half height of tan 45° = 1, and the
// aspect widens that to 1.78 for 16:9. render_sky repeats the formula, and the two must agree or
// the sky slides against the meshes as the camera turns.
Mat4 camera_view_projection(const view::CameraView& c, float aspect) {
    const float half_height = std::tan(c.field_of_view * 0.5f * std::numbers::pi_v<float> / 180);
    return perspective(half_height * aspect, half_height, c.near_plane, c.far_plane) *
           view_matrix(Basis::of(c.rotation), c.position);
}

// Approximates the display curve with a power of 2.2, so 0.5 becomes about 0.22. Negative input is
// raised to 0 first, since a fractional power of a negative number is NaN.
float linear(float c) { return std::pow(std::max(c, 0.0f), 2.2f); }
Vector3 linear(Color c) { return {linear(c.r), linear(c.g), linear(c.b)}; }
Vector3 times(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped here; callers keep it within 0..1.
Vector3 mixed(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
// Eases from 0 at lo to 1 at hi with no slope at either end. lo and hi must differ, as their
// difference is the divisor.
float smooth(float lo, float hi, float x) {
    const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// What the sky's colour makes of the light, in linear terms: a dark sky is the night (a dim,
// cool moon for the sun, little light from above, the lamps on), a warm one dawn or dusk.
struct Daylight {
    Vector3 sun, sky_up, sky_down;
    Vector3 fog;   // as shown
    Vector3 disc;  // the sun's disc on the sky, as shown
    float night, lamps;
    float exposure;  // the eye opens a little at night

    // The order of the steps matters: night scales the sun and the sky's light, and sky_down is
    // built from the finished sun and sky_up.
    explicit Daylight(const view::SceneView& s) {
        const Color sky = s.sky;
        // Judged by the sky's brightest channel: 0.45 or more is full day (0), 0.2 or less full
        // night (1). Halfway, at 0.325, smooth gives 0.5 and so night is 0.5.
        night = 1 - smooth(0.2f, 0.45f, std::max({sky.r, sky.g, sky.b}));
        // A sky bluer than it is red has no warmth; red above blue by two thirds or more has all
        // of it.
        const float warmth = std::clamp((sky.r - sky.b) * 1.5f, 0.0f, 1.0f);
        // Warmth is mixed in first and night over it, so at full night the moon's colour replaces
        // the tint however red the sky is. Full warmth by day gives about (1, 0.70, 0.48).
        const Vector3 tint = mixed(mixed(Vector3::one(), {1, 0.62f, 0.35f}, warmth * 0.8f), {0.3f, 0.4f, 0.75f}, night);
        // Full night leaves a tenth of the sun's intensity. Without a sun the strength is 0, which
        // also removes its share of sky_down.
        const float strength = s.has_sun ? s.sun.intensity * (1 - 0.9f * night) : 0;
        sun = times(linear(s.sun.color), tint) * strength;
        const Vector3 sky_linear = linear(sky);
        // Dividing by the brightest channel keeps the sky's hue and drops its brightness, which
        // ambient supplies. The floor of 1e-4 avoids dividing by zero under a black sky, whose
        // tint then comes out as an even 0.5.
        const float brightest = std::max({sky_linear.x, sky_linear.y, sky_linear.z, 1e-4f});
        const Vector3 sky_tint = mixed(Vector3::one(), sky_linear / brightest, 0.5f);
        // ambient is used as given, without the conversion the sun's colour goes through. Full
        // night leaves 15% of it.
        sky_up = times({s.ambient.r, s.ambient.g, s.ambient.b}, sky_tint) * (1 - 0.85f * night);
        // The direction is the way the light travels, so a sun straight overhead has y = -1 and
        // height 1. A sun below the horizon counts as 0 and lights no ground.
        const float sun_height = std::max(-s.sun.direction.normalized().y, 0.0f);
        // Light from below is 40% of that from above, plus what the ground throws back: up to 12%
        // of the sun when it stands overhead.
        sky_down = sky_up * 0.4f + sun * (0.12f * sun_height);
        // The brighter the sky, the further the fog is pulled towards white. With a brightest
        // channel of 0.8 the pull is 0.2, which lifts a red of 0.2 to 0.36.
        const float glow = std::max({sky.r, sky.g, sky.b});
        const Vector3 shown{sky.r, sky.g, sky.b};
        // The horizon's colour as the sky shows it: fog is laid over the picture as shown.
        fog = shown + (Vector3::one() - shown) * (0.25f * glow);
        // Half the sun's tint, fading to black as night comes, and black when the scene has no
        // sun.
        disc = mixed(Vector3::one(), tint, 0.5f) * ((1 - night) * (s.has_sun ? 1.0f : 0.0f));
        lamps = night;
        exposure = 0.8f + 0.2f * night;
    }
};

// Mesa's software renderer allocates its vertex buffers for every draw, megabytes for a big
// scene, and frees them after: with glibc's defaults each frame maps and unmaps them afresh and
// takes a page fault per page (half the frame's time at 10,000 cubes). Freed memory is kept instead.
void keep_freed_memory() {
#ifndef __EMSCRIPTEN__
    // 256 MiB. These settings belong to the whole process, not to this renderer.
    constexpr int kKeep = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, kKeep);
    mallopt(M_TRIM_THRESHOLD, kKeep);
    // Asks the system for 64 MiB beyond each need when the heap grows, so that growing happens
    // less often.
    mallopt(M_TOP_PAD, 64 << 20);
#endif
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    // depth_ is the last program that build_programs makes, so 0 here covers a renderer that was
    // never initialised: it makes no GL call and needs no context.
    if (!depth_) return;
    for (const auto& by_shadows : lit_)
        for (const auto& by_flat : by_shadows)
            for (const LitProgram& p : by_flat) glDeleteProgram(p.id);
    glDeleteProgram(depth_);
    glDeleteProgram(sky_.id);
    glDeleteVertexArrays(1, &sky_.vao);
    const GLuint textures[] = {tile_texture_, index_texture_};
    glDeleteTextures(2, textures);
    glDeleteBuffers(1, &lamp_buffer_);
    for (ShapeBuffers& s : shapes_) {
        const GLuint buffers[] = {s.lit_mesh.vertices,  s.lit_mesh.indices, s.depth_mesh.vertices,
                                  s.depth_mesh.indices, s.lit.instances,    s.shadow.instances};
        glDeleteBuffers(6, buffers);
        const GLuint arrays[] = {s.lit.vao, s.shadow.vao};
        glDeleteVertexArrays(2, arrays);
    }
    glDeleteFramebuffers(1, &shadow_framebuffer_);
    glDeleteTextures(1, &shadow_texture_);
}

bool SceneRenderer::init(std::string& error) {
    // Comes before the first GL work, so the allocations that follow already use these settings.
    keep_freed_memory();
    if (!build_programs(error)) return false;
    build_shapes();
    build_lamp_storage();
    return build_shadow_map(error);
}

bool SceneRenderer::build_programs(std::string& error) {
    // The three switches are the bits of variant: 5 is binary 101, which means lamps on, shadows
    // off, flat on, stored in lit_[1][0][1].
    for (int variant = 0; variant < 8; ++variant) {
        const int lamps = variant >> 2, shadowed = (variant >> 1) & 1, flat = variant & 1;
        LitProgram& p = lit_[lamps][shadowed][flat];
        p.id = build_lit_program(shadowed != 0, flat != 0, lamps != 0, error);
        if (!p.id) return false;
        // A uniform that a variant does not use gives location -1, which the glUniform calls
        // ignore. That lets set_lit_uniforms serve the variants without asking which one it has.
        const auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
        p.view_projection = at("u_view_projection");
        p.to_sun = at("u_to_sun");
        p.sun = at("u_sun");
        p.sky_up = at("u_sky_up");
        p.sky_down = at("u_sky_down");
        p.fog = at("u_fog");
        p.fog_density = at("u_fog_density");
        p.eye = at("u_eye");
        p.shadow_map = at("u_shadow_map");
        p.shadow_matrix = at("u_shadow_matrix");
        p.cascades = at("u_cascades");
        p.shadow_texel = at("u_shadow_texel");
        // GL_INVALID_INDEX becomes -1 as a GLint, hence the cast on both sides of the test below.
        // Binding point 0 must match the one upload_lamps attaches the lamp buffer to.
        p.lamps = static_cast<GLint>(glGetUniformBlockIndex(p.id, "Lamps"));
        if (p.lamps != static_cast<GLint>(GL_INVALID_INDEX))
            glUniformBlockBinding(p.id, static_cast<GLuint>(p.lamps), 0);
        p.tiles = at("u_tiles");
        p.lamp_index = at("u_lamp_index");
        p.lamp_strength = at("u_lamp_strength");
        p.exposure = at("u_exposure");
    }
    sky_.id = build_sky_program(error);
    if (!sky_.id) return false;
    const auto at = [this](const char* name) { return glGetUniformLocation(sky_.id, name); };
    sky_.right = at("u_right");
    sky_.up = at("u_up");
    sky_.forward = at("u_forward");
    sky_.half = at("u_half");
    sky_.sky = at("u_sky");
    sky_.to_sun = at("u_to_sun");
    sky_.sun_disc = at("u_sun_disc");
    sky_.stars = at("u_stars");
    // Holds no attributes, but a core profile refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &sky_.vao);
    depth_ = build_depth_program(error);
    depth_view_projection_ = glGetUniformLocation(depth_, "u_view_projection");
    return depth_ != 0;
}

void SceneRenderer::build_shapes() {
    for (int i = 0; i < view::kShapeCount; ++i) {
        const auto shape = static_cast<view::Shape>(i);
        const ShapeMesh mesh = build_shape_mesh(shape);
        ShapeBuffers& s = shapes_[i];
        // The box's mesh shares corners between faces and so needs the flat program; render_view
        // must pick that program for this same shape.
        s.lit_mesh = upload(shape == view::Shape::Box ? build_flat_box() : mesh);
        s.depth_mesh = upload(welded(mesh));
        // Each pass has its own instance buffer, so filling the casters leaves the visible
        // instances' buffer alone.
        s.lit = make_stream(s.lit_mesh);
        s.shadow = make_stream(s.depth_mesh);
    }
    // Left bound, the last vertex array would take up the next index buffer that anyone binds.
    glBindVertexArray(0);
}

SceneRenderer::MeshBuffers SceneRenderer::upload(const ShapeMesh& mesh) {
    // The index buffer's binding belongs to the bound vertex array: none may be bound here.
    glBindVertexArray(0);
    MeshBuffers b;
    glGenBuffers(1, &b.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &b.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    // Indices are 16 bits wide, matching GL_UNSIGNED_SHORT in draw_instances; a mesh can address
    // at most 65536 vertices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    b.index_count = static_cast<GLsizei>(mesh.indices.size());
    return b;
}

// Ties one mesh and a new instance buffer into a vertex array, so that a draw needs just that
// array bound. The instance buffer has no storage yet: capacity 0 makes the first draw_instances
// allocate it.
SceneRenderer::Stream SceneRenderer::make_stream(const MeshBuffers& mesh) {
    Stream s;
    s.index_count = mesh.index_count;
    glGenVertexArrays(1, &s.vao);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // The index buffer's binding is part of the vertex array, so it has to be made while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glGenBuffers(1, &s.instances);
    // Must come after the mesh's attributes and before the instance ones: each pointer keeps the
    // buffer that was bound when it was set.
    glBindBuffer(GL_ARRAY_BUFFER, s.instances);
    // The GPU reads MeshDraw as it lies in memory, so its fields must stay floats with at least
    // these component counts. Offsets and stride follow the struct by themselves.
    instance_attribute(kInstancePosition, 3, offsetof(view::MeshDraw, position));
    instance_attribute(kInstanceRotation, 4, offsetof(view::MeshDraw, rotation));
    instance_attribute(kInstanceScale, 3, offsetof(view::MeshDraw, scale));
    instance_attribute(kInstanceColor, 4, offsetof(view::MeshDraw, color));
    instance_attribute(kInstanceEmission, 3, offsetof(view::MeshDraw, emission));
    return s;
}

namespace {

// Integer textures cannot be filtered, and the default minifying filter expects mipmaps; without
// GL_NEAREST lookups would find the texture incomplete. The new texture is left bound.
GLuint nearest_texture() {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
}

}  // namespace

// The lamps in a uniform block (three vec4 each: place and reach, colour and cone, aim); each tile's
// first index and count, and the lamp numbers, in integer textures, as GL 3.3 and ES 3.0 have no
// storage buffers.
void SceneRenderer::build_lamp_storage() {
    // Twelve floats a lamp, sized once for the most lamps there can be, so upload_lamps can write
    // in place without resizing.
    lamp_data_.assign(static_cast<size_t>(LightTiles::kMaxLamps) * 12, 0);
    glGenBuffers(1, &lamp_buffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, lamp_buffer_);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(lamp_data_.size() * sizeof(float)), lamp_data_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // Neither texture has storage yet. tile_size_ and index_rows_ start at 0, so upload_lamps
    // allocates both when it first has something to put in them.
    tile_texture_ = nearest_texture();
    index_texture_ = nearest_texture();
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A depth texture of the cascades side by side, compared in the lookup, filtered linearly: the
// hardware blends four tests.
bool SceneRenderer::build_shadow_map(std::string& error) {
    glGenTextures(1, &shadow_texture_);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    // 4096 by 2048 texels. Both cascades' room is kept even at low quality, which fills just the
    // left half, so changing quality needs no new texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize * SceneBatches::kMaxCascades, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns the result of comparing with the stored depth, not the depth itself: 1
    // where the reference is no further from the sun than what was drawn there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The framebuffer bound on entry belongs to the caller, and is not necessarily 0, so it is put
    // back below.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadow_framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
    // With no colour attachment, drawing and reading colour are switched off, or some desktop
    // drivers call the framebuffer incomplete. ES has glDrawBuffers but not glDrawBuffer, hence
    // the one-element list.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) error = "the shadow map's framebuffer is incomplete";
    return complete;
}

void SceneRenderer::draw(const view::SceneView& scene, int width, int height) {
    GLint target = 0;
    // Read before anything else, because render_shadow_map binds its own framebuffer and
    // render_view must return to this one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    // A picture of no height, as from a minimised window, would divide by zero; it counts as
    // square.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const bool low = quality_ == Quality::Low;
    // Batches and tiles are built first, since the statistics, the shadow pass, the lamp upload
    // and the view all read them.
    batches_.build(scene, aspect, shadow_distance_, kShadowMapSize, low ? 1 : SceneBatches::kMaxCascades);
    tiles_.build(scene, width, height, low ? kLowQualityLamps : LightTiles::kMaxLamps);
    // The last field, draw_calls, restarts at 0 here and is counted up by draw_instances and
    // render_sky, so this must precede both passes.
    stats_ = {static_cast<int>(scene.meshes.size()),
              batches_.visible_count(),
              batches_.caster_count(),
              batches_.cascade_count(),
              static_cast<int>(tiles_.lamps().size()),
              0};
    if (batches_.has_shadow()) render_shadow_map();
    upload_lamps();
    render_view(scene, width, height, target);
}

void SceneRenderer::upload_lamps() {
    const auto& lamps = tiles_.lamps();
    for (size_t i = 0; i < lamps.size(); ++i) {
        const view::LampView& l = lamps[i];
        const Vector3 aim = l.direction.normalized();
        const float texels[12] = {l.position.x, l.position.y, l.position.z, l.range, l.color.r, l.color.g,
                                  l.color.b,    l.cone_cos,   aim.x,        aim.y,   aim.z,     0};
        // Lamp i fills floats 12i to 12i + 11, so lamp 2 starts at 24. The closing 0 pads the aim
        // to a whole vec4.
        std::copy(texels, texels + 12, lamp_data_.begin() + static_cast<std::ptrdiff_t>(i * 12));
    }
    // Sends just this frame's lamps; entries beyond them keep older data.
    glBindBuffer(GL_UNIFORM_BUFFER, lamp_buffer_);
    if (!lamps.empty())
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(lamps.size() * 12 * sizeof(float)),
                        lamp_data_.data());
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, lamp_buffer_);
    // Both textures' rows are whole 4-byte integers, so this alignment reads them without padding,
    // whatever value was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, tile_texture_);
    // The tile grid follows the picture's size, so storage is made anew when the grid changes and
    // otherwise overwritten.
    if (tile_size_[0] != tiles_.tiles_x() || tile_size_[1] != tiles_.tiles_y()) {
        tile_size_[0] = tiles_.tiles_x();
        tile_size_[1] = tiles_.tiles_y();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG32UI, tile_size_[0], tile_size_[1], 0, GL_RG_INTEGER, GL_UNSIGNED_INT,
                     tiles_.tiles().data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tile_size_[0], tile_size_[1], GL_RG_INTEGER, GL_UNSIGNED_INT,
                        tiles_.tiles().data());
    }
    glBindTexture(GL_TEXTURE_2D, index_texture_);
    // Rounds down: the list has to fill whole rows for its end to be sent.
    const int rows = static_cast<int>(tiles_.indices().size() / LightTiles::kIndexRow);
    // This texture grows and does not shrink. A shorter list overwrites the top rows and leaves
    // old numbers below.
    if (rows > index_rows_) {
        index_rows_ = rows;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, LightTiles::kIndexRow, rows, 0, GL_RED_INTEGER, GL_UNSIGNED_INT,
                     tiles_.indices().data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, LightTiles::kIndexRow, rows, GL_RED_INTEGER, GL_UNSIGNED_INT,
                        tiles_.indices().data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void SceneRenderer::render_shadow_map() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Clears both cascades at once: the viewport does not limit a clear, so doing this inside the
    // loop would wipe the cascade already drawn.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only the faces turned away from the sun: half the fill, and the depth kept is the far side's,
    // so lit faces stay clear of their own. A plane casts nothing then (it is the ground).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    // Pushes the stored depth away from the sun, more on steep faces, so that rounding does not
    // make surfaces shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_);
    for (int c = 0; c < batches_.cascade_count(); ++c) {
        const ShadowBox& box = batches_.shadow_box(c);
        // The box is measured along the sun's axes from the world's origin, so the view turns but
        // does not move.
        const Mat4 light = orthographic(box.lo, box.hi) * view_matrix(box.basis, Vector3::zero());
        // Maps the cascade's box onto a full 0..1 square. Its place in the shared texture is not
        // part of the matrix: the viewport below puts cascade 1 at x = 2048.
        shadow_matrix_[c] = kToTexture * light;
        glViewport(c * kShadowMapSize, 0, kShadowMapSize, kShadowMapSize);
        glUniformMatrix4fv(depth_view_projection_, 1, GL_FALSE, light.m);
        // Cascades reuse the same instance buffers. GL runs commands in order, so an earlier draw
        // still sees the instances it was given.
        for (int i = 0; i < view::kShapeCount; ++i) draw_instances(shapes_[i].shadow, batches_.casters(c, i));
    }
    // Left on, it would shift the depths of the view as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::render_view(const view::SceneView& scene, int width, int height, GLint target) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    // Without a camera the sky's colour alone; with one the sky pass paints what stays clear.
    glClearColor(scene.sky.r, scene.sky.g, scene.sky.b, 1);
    // glClear obeys the depth mask, so the mask must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene.has_camera) return;
    // Sets the state the pass relies on afresh, as the shadow pass culls front faces and
    // render_sky ends with culling off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const Mat4 view_projection = camera_view_projection(scene.camera, aspect);
    // The lamps' lists are read only by night, when some are in view.
    const bool lamps = !tiles_.lamps().empty() && Daylight(scene).lamps > 0;
    // Points at a pair of programs, smooth then flat, that share this frame's lamp and shadow
    // switches.
    const LitProgram* programs = lit_[lamps ? 1 : 0][batches_.has_shadow() ? 1 : 0];
    // Uniforms stay with their program, so setting them once here is enough and the loop below
    // just switches programs.
    for (int flat = 0; flat < 2; ++flat) set_lit_uniforms(programs[flat], scene, view_projection);
    for (int i = 0; i < view::kShapeCount; ++i) {
        if (batches_.visible(i).empty()) continue;
        // Boxes shade by faces: one normal a triangle, so 8 corners serve for 24.
        glUseProgram(programs[i == static_cast<int>(view::Shape::Box) ? 1 : 0].id);
        draw_instances(shapes_[i].lit, batches_.visible(i));
    }
    // Comes after the meshes, so the depth test drops the sky's pixels behind them.
    render_sky(scene, aspect);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::render_sky(const view::SceneView& scene, float aspect) {
    const Daylight light(scene);
    const Basis b = Basis::of(scene.camera.rotation);
    const float half_height = std::tan(scene.camera.field_of_view * 0.5f * std::numbers::pi_v<float> / 180);
    const Vector3 to_sun = -scene.sun.direction.normalized();
    glUseProgram(sky_.id);
    glUniform3f(sky_.right, b.right.x, b.right.y, b.right.z);
    glUniform3f(sky_.up, b.up.x, b.up.y, b.up.z);
    glUniform3f(sky_.forward, b.forward.x, b.forward.y, b.forward.z);
    glUniform2f(sky_.half, half_height * aspect, half_height);
    glUniform3f(sky_.sky, scene.sky.r, scene.sky.g, scene.sky.b);
    glUniform3f(sky_.to_sun, to_sun.x, to_sun.y, to_sun.z);
    glUniform3f(sky_.sun_disc, light.disc.x, light.disc.y, light.disc.z);
    glUniform1f(sky_.stars, light.night);
    // Cleared depth is 1, the far end; a sky drawn at that depth passes with GL_LEQUAL where
    // GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(sky_.vao);
    // One triangle with no vertex data: the sky's vertex array enables no attributes.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    // The mask has to be on again for the next clear and for depth writes in the next frame.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::set_lit_uniforms(const LitProgram& p, const view::SceneView& scene, const Mat4& view_projection) {
    const Daylight light(scene);
    glUseProgram(p.id);
    glUniformMatrix4fv(p.view_projection, 1, GL_FALSE, view_projection.m);
    const Vector3 to_sun = -scene.sun.direction.normalized();
    glUniform3f(p.to_sun, to_sun.x, to_sun.y, to_sun.z);
    glUniform3f(p.sun, light.sun.x, light.sun.y, light.sun.z);
    glUniform3f(p.sky_up, light.sky_up.x, light.sky_up.y, light.sky_up.z);
    glUniform3f(p.sky_down, light.sky_down.x, light.sky_down.y, light.sky_down.z);
    glUniform3f(p.fog, light.fog.x, light.fog.y, light.fog.z);
    // Thick enough to hide where the far plane cuts the city.
    glUniform1f(p.fog_density, 1.5f / std::max(scene.camera.far_plane, 1.0f));
    glUniform3f(p.eye, scene.camera.position.x, scene.camera.position.y, scene.camera.position.z);
    // With no lamps in view the strength is 0 even at night.
    glUniform1f(p.lamp_strength, tiles_.lamps().empty() ? 0.0f : light.lamps);
    glUniform1f(p.exposure, light.exposure);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, tile_texture_);
    glUniform1i(p.tiles, 2);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, index_texture_);
    glUniform1i(p.lamp_index, 3);
    // Back to unit 0, where the shadow map is bound below; on unit 3 it would replace the lamp
    // numbers.
    glActiveTexture(GL_TEXTURE0);
    // Without shadows, render_view picks programs built without them, and shadow_matrix_ may be
    // left from an earlier frame.
    if (!batches_.has_shadow()) return;
    // The matrices lie one after another, so a single call sends as many as there are cascades,
    // starting from the first.
    glUniformMatrix4fv(p.shadow_matrix, batches_.cascade_count(), GL_FALSE, shadow_matrix_[0].m);
    glUniform1i(p.cascades, batches_.cascade_count());
    // The texture is two cascades wide and one high, so a texel measures 1/4096 across but 1/2048
    // down.
    glUniform2f(p.shadow_texel, 1.0f / (kShadowMapSize * SceneBatches::kMaxCascades), 1.0f / kShadowMapSize);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glUniform1i(p.shadow_map, 0);
}

// The instances go into the stream's buffer, which grows only when a frame needs more room.
void SceneRenderer::draw_instances(Stream& stream, const std::vector<view::MeshDraw>& draws) {
    if (draws.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, stream.instances);
    const size_t bytes = draws.size() * sizeof(view::MeshDraw);
    // Doubling leaves room to spare: 100 draws allocate for 200, a later 150 fit, and 201 allocate
    // for 402. New storage keeps the buffer's name, so the vertex array still points to it.
    if (draws.size() > stream.capacity) {
        stream.capacity = draws.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.capacity * sizeof(view::MeshDraw)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), draws.data());
    // Brings the mesh, its indices and the instance layout in one call. The count passed below is
    // this frame's, not the capacity, so leftover instances are not drawn.
    glBindVertexArray(stream.vao);
    glDrawElementsInstanced(GL_TRIANGLES, stream.index_count, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(draws.size()));
    ++stats_.draw_calls;
}

}  // namespace cm::render
