// scene_renderer.cpp: the shadow pass, then the view: one instanced draw per shape and pass.
#include "render/scene_renderer.h"

#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <numbers>

#include "render/scene_shaders.h"
#include "render/shape_mesh.h"

namespace cm::render {
namespace {

// Clip space -1..1 onto the shadow map's 0..1 texture and depth range.
constexpr Mat4 kToTexture{{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1}};

void instance_attribute(GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(view::MeshDraw),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, 1);
}

Mat4 camera_view_projection(const view::CameraView& c, float aspect) {
    const float half_height = std::tan(c.field_of_view * 0.5f * std::numbers::pi_v<float> / 180);
    return perspective(half_height * aspect, half_height, c.near_plane, c.far_plane) *
           view_matrix(Basis::of(c.rotation), c.position);
}

// Mesa's software renderer allocates its vertex buffers for every draw, megabytes for a big
// scene, and frees them after: with glibc's defaults each frame maps and unmaps them afresh and
// takes a page fault per page (half the frame's time at 10,000 cubes). Freed memory is kept instead.
void keep_freed_memory() {
#ifndef __EMSCRIPTEN__
    constexpr int kKeep = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, kKeep);
    mallopt(M_TRIM_THRESHOLD, kKeep);
    mallopt(M_TOP_PAD, 64 << 20);
#endif
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (!depth_) return;
    for (const auto& by_flat : lit_)
        for (const LitProgram& p : by_flat) glDeleteProgram(p.id);
    glDeleteProgram(depth_);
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
    keep_freed_memory();
    if (!build_programs(error)) return false;
    build_shapes();
    return build_shadow_map(error);
}

bool SceneRenderer::build_programs(std::string& error) {
    for (int shadowed = 0; shadowed < 2; ++shadowed)
        for (int flat = 0; flat < 2; ++flat) {
            LitProgram& p = lit_[shadowed][flat];
            p.id = build_lit_program(shadowed != 0, flat != 0, error);
            if (!p.id) return false;
            p.view_projection = glGetUniformLocation(p.id, "u_view_projection");
            p.shadow_matrix = glGetUniformLocation(p.id, "u_shadow_matrix");
            p.to_sun = glGetUniformLocation(p.id, "u_to_sun");
            p.sun = glGetUniformLocation(p.id, "u_sun");
            p.ambient = glGetUniformLocation(p.id, "u_ambient");
            p.shadow_map = glGetUniformLocation(p.id, "u_shadow_map");
        }
    depth_ = build_depth_program(error);
    depth_view_projection_ = glGetUniformLocation(depth_, "u_view_projection");
    return depth_ != 0;
}

void SceneRenderer::build_shapes() {
    for (int i = 0; i < view::kShapeCount; ++i) {
        const auto shape = static_cast<view::Shape>(i);
        const ShapeMesh mesh = build_shape_mesh(shape);
        ShapeBuffers& s = shapes_[i];
        s.lit_mesh = upload(shape == view::Shape::Box ? build_flat_box() : mesh);
        s.depth_mesh = upload(welded(mesh));
        s.lit = make_stream(s.lit_mesh);
        s.shadow = make_stream(s.depth_mesh);
    }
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
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    b.index_count = static_cast<GLsizei>(mesh.indices.size());
    return b;
}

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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glGenBuffers(1, &s.instances);
    glBindBuffer(GL_ARRAY_BUFFER, s.instances);
    instance_attribute(kInstancePosition, 3, offsetof(view::MeshDraw, position));
    instance_attribute(kInstanceRotation, 4, offsetof(view::MeshDraw, rotation));
    instance_attribute(kInstanceScale, 3, offsetof(view::MeshDraw, scale));
    instance_attribute(kInstanceColor, 4, offsetof(view::MeshDraw, color));
    instance_attribute(kInstanceEmission, 3, offsetof(view::MeshDraw, emission));
    return s;
}

// A depth texture compared in the lookup, filtered linearly: the hardware blends four tests.
bool SceneRenderer::build_shadow_map(std::string& error) {
    glGenTextures(1, &shadow_texture_);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadow_framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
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
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    batches_.build(scene, aspect, shadow_distance_, kShadowMapSize);
    stats_ = {static_cast<int>(scene.meshes.size()), batches_.visible_count(), batches_.caster_count(), 0};
    if (batches_.has_shadow()) render_shadow_map();
    render_view(scene, width, height, target);
}

void SceneRenderer::render_shadow_map() {
    const ShadowBox& box = batches_.shadow_box();
    const Mat4 light = orthographic(box.lo, box.hi) * view_matrix(box.basis, Vector3::zero());
    shadow_matrix_ = kToTexture * light;
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only the faces turned away from the sun: half the fill, and the depth kept is the far side's,
    // so lit faces stay clear of their own. A plane casts nothing then (it is the ground).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_);
    glUniformMatrix4fv(depth_view_projection_, 1, GL_FALSE, light.m);
    for (int i = 0; i < view::kShapeCount; ++i) draw_instances(shapes_[i].shadow, batches_.casters(i));
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::render_view(const view::SceneView& scene, int width, int height, GLint target) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glClearColor(scene.sky.r, scene.sky.g, scene.sky.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene.has_camera) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const Mat4 view_projection = camera_view_projection(scene.camera, aspect);
    const LitProgram* programs = lit_[batches_.has_shadow() ? 1 : 0];
    for (int flat = 0; flat < 2; ++flat) set_lit_uniforms(programs[flat], scene, view_projection);
    for (int i = 0; i < view::kShapeCount; ++i) {
        if (batches_.visible(i).empty()) continue;
        // Boxes shade by faces: one normal a triangle, so 8 corners serve for 24.
        glUseProgram(programs[i == static_cast<int>(view::Shape::Box) ? 1 : 0].id);
        draw_instances(shapes_[i].lit, batches_.visible(i));
    }
    glBindVertexArray(0);
}

void SceneRenderer::set_lit_uniforms(const LitProgram& p, const view::SceneView& scene, const Mat4& view_projection) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.view_projection, 1, GL_FALSE, view_projection.m);
    const Vector3 to_sun = -scene.sun.direction.normalized();
    const float strength = scene.has_sun ? scene.sun.intensity : 0.0f;
    glUniform3f(p.to_sun, to_sun.x, to_sun.y, to_sun.z);
    glUniform3f(p.sun, scene.sun.color.r * strength, scene.sun.color.g * strength, scene.sun.color.b * strength);
    glUniform3f(p.ambient, scene.ambient.r, scene.ambient.g, scene.ambient.b);
    if (!batches_.has_shadow()) return;
    glUniformMatrix4fv(p.shadow_matrix, 1, GL_FALSE, shadow_matrix_.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glUniform1i(p.shadow_map, 0);
}

// The instances go into the stream's buffer, which grows only when a frame needs more room.
void SceneRenderer::draw_instances(Stream& stream, const std::vector<view::MeshDraw>& draws) {
    if (draws.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, stream.instances);
    const size_t bytes = draws.size() * sizeof(view::MeshDraw);
    if (draws.size() > stream.capacity) {
        stream.capacity = draws.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.capacity * sizeof(view::MeshDraw)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), draws.data());
    glBindVertexArray(stream.vao);
    glDrawElementsInstanced(GL_TRIANGLES, stream.index_count, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(draws.size()));
    ++stats_.draw_calls;
}

}  // namespace cm::render
