// scene_shaders.cpp: instanced primitives lit by the sun, with or without its shadow map.
#include "render/scene_shaders.h"

namespace cm::render {
namespace {

// An instance is placed by its position, rotation (a unit quaternion) and scale.
constexpr const char* kPlacement = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 i_position;
layout(location = 3) in vec4 i_rotation;
layout(location = 4) in vec3 i_scale;
layout(location = 5) in vec4 i_color;
layout(location = 6) in vec3 i_emission;
uniform mat4 u_view_projection;

vec3 rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}

vec3 world_position() { return i_position + rotate(i_rotation, a_position * i_scale); }
)";

// Joined after kPlacement, which declares the inputs, u_view_projection and world_position() used
// here. The normal is divided by the scale's size and then given the scale's sign, so a mirrored
// axis flips it: normal (1, 0, 0) under an x scale of -2 becomes (-0.5, 0, 0). The 1e-6 floor
// keeps a zero scale from dividing by zero. The length is left uneven because the fragment shader
// normalizes.
constexpr const char* kLitVertex = R"(
uniform mat4 u_shadow_matrix;
#ifdef FLAT_NORMALS
flat out vec3 v_normal;
#else
out vec3 v_normal;
#endif
flat out vec3 v_color;
flat out vec3 v_emission;
out vec3 v_shadow;

void main() {
    vec3 world = world_position();
    // Normals take the inverse scale, so a stretched box keeps its faces' normals.
    v_normal = rotate(i_rotation, a_normal / max(abs(i_scale), vec3(1e-6)) * sign(i_scale));
    v_color = i_color.rgb;
    v_emission = i_emission;
    v_shadow = (u_shadow_matrix * vec4(world, 1.0)).xyz;
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// v_shadow is used without dividing by w, so u_shadow_matrix must be affine and bring the map's
// volume to 0..1 on all three axes; z is the depth compared by the shadow sampler. Surfaces turned
// from the sun skip the lookup and get ambient light and emission alone. The FLAT_NORMALS
// qualifiers must match those in kLitVertex or the program won't link.
constexpr const char* kLitFragment = R"(
uniform vec3 u_to_sun;
uniform vec3 u_sun;
uniform vec3 u_ambient;
uniform highp sampler2DShadow u_shadow_map;
#ifdef FLAT_NORMALS
flat in vec3 v_normal;
#else
in vec3 v_normal;
#endif
flat in vec3 v_color;
flat in vec3 v_emission;
in vec3 v_shadow;
layout(location = 0) out vec4 frag_color;

float sunlight() {
#ifdef SHADOWS
    // Outside the map nothing is known to cast: lit.
    if (any(lessThan(v_shadow, vec3(0.0))) || any(greaterThan(v_shadow, vec3(1.0)))) return 1.0;
    return texture(u_shadow_map, v_shadow);
#else
    return 1.0;
#endif
}

void main() {
    float lambert = max(dot(normalize(v_normal), u_to_sun), 0.0);
    float sun = lambert > 0.0 ? lambert * sunlight() : 0.0;
    vec3 lit = v_color * (u_ambient + u_sun * sun) + v_emission;
    frag_color = vec4(lit, 1.0);
}
)";

// Uses the same world_position() as the lit program, so a shape casts its shadow from exactly
// where it is drawn.
constexpr const char* kDepthVertex = R"(
void main() { gl_Position = u_view_projection * vec4(world_position(), 1.0); }
)";

// Depth is written without any colour output, but OpenGL ES still needs a fragment shader to link
// a program.
constexpr const char* kDepthFragment = R"(
void main() {}
)";

// This text must come first in both stages: #version has to precede everything else, and the
// defines must stand before the #ifdef lines they steer.
std::string header(bool shadows, bool flat_normals) {
    std::string h = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
    // ES fragment shaders have no default float precision; desktop GLSL accepts these lines and
    // ignores them.
    h += "precision highp float;\nprecision highp int;\n";
    if (shadows) h += "#define SHADOWS 1\n";
    if (flat_normals) h += "#define FLAT_NORMALS 1\n";
    return h;
}

// True when a shader compiled or a program linked; else error holds what the driver said.
bool succeeded(GLuint object, GLenum status, PFNGLGETSHADERIVPROC get, PFNGLGETSHADERINFOLOGPROC get_log,
               const std::string& what, std::string& error) {
    // Starts at 0 so that a query which writes nothing counts as a failure.
    GLint ok = 0;
    get(object, status, &ok);
    if (ok) return true;
    // Zeroed, so an empty log still reads as a valid string; a longer log is cut to 2047
    // characters.
    char log[2048] = {};
    get_log(object, sizeof log, nullptr, log);
    error = what + ": " + log;
    return false;
}

// Returns a shader the caller must delete, or 0 with the shader already freed.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    if (succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                  kind == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader", error))
        return s;
    glDeleteShader(s);
    return 0;
}

// Takes over both shaders: they are released here whether or not linking works, so the caller must
// not delete them again.
GLuint link(GLuint vs, GLuint fs, std::string& error) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // While attached, a shader is merely marked for deletion and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader link", error)) return p;
    glDeleteProgram(p);
    return 0;
}

GLuint build_program(const std::string& header, const char* vertex, const char* fragment, std::string& error) {
    // kPlacement declares vertex inputs, so the vertex stage alone receives it.
    GLuint vs = compile(GL_VERTEX_SHADER, header + kPlacement + vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, error);
    if (!fs) {
        // link() is not reached on this path, so the vertex shader has to be freed here.
        glDeleteShader(vs);
        return 0;
    }
    return link(vs, fs, error);
}

}  // namespace

GLuint build_lit_program(bool shadows, bool flat_normals, std::string& error) {
    return build_program(header(shadows, flat_normals), kLitVertex, kLitFragment, error);
}

GLuint build_depth_program(std::string& error) {
    // Both switches are off because the depth sources test neither define.
    return build_program(header(false, false), kDepthVertex, kDepthFragment, error);
}

}  // namespace cm::render
