#pragma once
// scene_shaders.h: the scene's GLSL programs, written once for desktop GL 3.3 and OpenGL ES 3.0.
#include <epoxy/gl.h>

#include <string>

namespace cm::render {

// Vertex inputs shared by every scene program: the mesh's, then one instance's (a view::MeshDraw).
enum SceneAttribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kInstancePosition = 2,
    kInstanceRotation = 3,
    kInstanceScale = 4,
    kInstanceColor = 5,
    kInstanceEmission = 6,
};

// Each compiles and links one program for the current context (its version line chosen by the
// context's kind); 0 with error set on failure.
// The lit program: sun and sky, with the shadow cascades' lookup or not; with one normal for a
// whole triangle (its last vertex's) or normals blended across it; with the lamps or not.
GLuint build_lit_program(bool shadows, bool flat_normals, bool lamps, std::string& error);
// The sky: a gradient from the horizon, the sun's disc, stars at night.
GLuint build_sky_program(std::string& error);
// Depth only, for the shadow map.
GLuint build_depth_program(std::string& error);

}  // namespace cm::render
