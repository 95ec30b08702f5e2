// scene_shaders.cpp: instanced primitives in linear light (sun, sky, lamps, shadows, fog) tone
// mapped to the screen's sRGB, and the sky behind them.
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

// Compiled after the header and kPlacement, which supply the version line, the inputs, rotate and
// world_position. A scale of (2, 1, 1) turns the normal (1, 1, 0) into (0.5, 1, 0); its length is
// wrong here, so the fragment stage normalizes it. The 1e-6 floor keeps a flattened axis from
// dividing by zero, and sign turns normals round on a mirrored axis. Every output here must match
// an input of kLitFragment in type and flatness.
constexpr const char* kLitVertex = R"(
#ifdef FLAT_NORMALS
flat out vec3 v_normal;
#else
out vec3 v_normal;
#endif
flat out vec3 v_color;
flat out vec3 v_emission;
out vec3 v_world;
uniform mat4 u_shadow_matrix[2];
out vec3 v_shadow[2];

// Colours are given as shown; light adds up in linear terms.
vec3 linear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

void main() {
    vec3 world = world_position();
    // Normals take the inverse scale, so a stretched box keeps its faces' normals.
    v_normal = rotate(i_rotation, a_normal / max(abs(i_scale), vec3(1e-6)) * sign(i_scale));
    v_color = linear(i_color.rgb);
    v_emission = linear(i_emission);
    v_world = world;
    // The cascades' maps are straight projections: their coordinates interpolate exactly.
    for (int i = 0; i < 2; ++i) v_shadow[i] = (u_shadow_matrix[i] * vec4(world, 1.0)).xyz;
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// The shadow map holds the cascades side by side, so x = 0.5 in cascade 1 is read at 0.75. The 960
// vectors are 320 lamps of three each. A tile's texel holds the start and count of its run in
// u_lamp_index, wrapped at 4096 a row: entry 5000 is at column 904, row 1. A cone cosine of -1 or
// less means no cone; 0.8 fades in from 0.8 to 0.86. Dividing by d2 + 1 keeps a near lamp finite.
// Fog mixes in after tone mapping, so u_fog is a colour as shown.
constexpr const char* kLitFragment = R"(
uniform vec3 u_to_sun;
uniform vec3 u_sun;
uniform vec3 u_sky_up;
uniform vec3 u_sky_down;
uniform vec3 u_fog;
uniform float u_fog_density;
uniform vec3 u_eye;
uniform highp sampler2DShadow u_shadow_map;
uniform int u_cascades;
uniform vec2 u_shadow_texel;
// Each lamp: place and reach, colour and cone, aim.
layout(std140) uniform Lamps { vec4 u_lamps[960]; };
uniform highp usampler2D u_tiles;
uniform highp usampler2D u_lamp_index;
uniform float u_lamp_strength;
uniform float u_exposure;
#ifdef FLAT_NORMALS
flat in vec3 v_normal;
#else
in vec3 v_normal;
#endif
flat in vec3 v_color;
flat in vec3 v_emission;
in vec3 v_world;
in vec3 v_shadow[2];
layout(location = 0) out vec4 frag_color;

const int kTileSize = 16;
const uint kIndexRow = 4096u;

// Four of the hardware's 2x2 comparisons half a texel apart each way: a soft edge three texels wide.
float filtered(vec3 c, int cascade) {
    vec2 atlas = vec2((c.x + float(cascade)) * 0.5, c.y);
    vec2 d = u_shadow_texel * 0.5;
    return 0.25 * (texture(u_shadow_map, vec3(atlas + vec2(-d.x, -d.y), c.z)) +
                   texture(u_shadow_map, vec3(atlas + vec2(d.x, -d.y), c.z)) +
                   texture(u_shadow_map, vec3(atlas + vec2(-d.x, d.y), c.z)) +
                   texture(u_shadow_map, vec3(atlas + d, c.z)));
}

bool inside(vec3 c) { return all(greaterThan(c, vec3(0.002))) && all(lessThan(c, vec3(0.998))); }

// The nearest cascade that holds the point; outside them all nothing is known to cast: lit.
float sunlight() {
#ifdef SHADOWS
    // Only the near cascade is filtered wide: the far one's texels (and the low setting's one
    // cascade) are wide already, softened by the hardware's own 2x2 filter.
    if (u_cascades > 1 && inside(v_shadow[0])) return filtered(v_shadow[0], 0);
    int last = u_cascades - 1;
    vec3 c = last > 0 ? v_shadow[1] : v_shadow[0];
    if (inside(c)) return texture(u_shadow_map, vec3((c.x + float(last)) * 0.5, c.y, c.z));
#endif
    return 1.0;
}

// The lamps listed for this pixel's tile, each fading to nothing at its range.
vec3 lamplight(vec3 n) {
#ifndef LAMPS
    return vec3(0.0);
#else
    uvec2 list = texelFetch(u_tiles, ivec2(gl_FragCoord.xy) / kTileSize, 0).xy;
    vec3 sum = vec3(0.0);
    for (uint k = list.x; k < list.x + list.y; ++k) {
        int lamp = int(texelFetch(u_lamp_index, ivec2(int(k % kIndexRow), int(k / kIndexRow)), 0).r);
        vec4 place = u_lamps[lamp * 3];
        vec3 to = place.xyz - v_world;
        float d2 = dot(to, to);
        float reach = 1.0 - d2 / (place.w * place.w);
        if (reach <= 0.0) continue;
        vec4 colour = u_lamps[lamp * 3 + 1];
        vec3 aim = u_lamps[lamp * 3 + 2].xyz;
        vec3 l = to * inversesqrt(d2);
        float cone = colour.w > -1.0 ? smoothstep(colour.w, mix(colour.w, 1.0, 0.3), dot(-l, aim)) : 1.0;
        sum += colour.rgb * (max(dot(n, l), 0.0) * reach * reach * cone / (d2 + 1.0));
    }
    return sum * u_lamp_strength;
#endif
}

// A filmic curve with the screen's sRGB encoding folded in: highlights roll off toward white and
// never reach it, and no power function is paid per pixel.
vec3 shown_on_screen(vec3 x) {
    x = max(x - 0.004, vec3(0.0));
    return x * (6.2 * x + 0.5) / (x * (6.2 * x + 1.7) + 0.06);
}

void main() {
    vec3 n = normalize(v_normal);
    float sun = max(dot(n, u_to_sun), 0.0);
    if (sun > 0.0) sun *= sunlight();
    vec3 sky = mix(u_sky_down, u_sky_up, 0.5 + 0.5 * n.y);
    vec3 lit = v_color * (sky + u_sun * sun + lamplight(n)) + v_emission;
    float d = length(v_world - u_eye) * u_fog_density;
    frag_color = vec4(mix(shown_on_screen(lit * u_exposure), u_fog, 1.0 - exp(-d * d)), 1.0);
}
)";

// A triangle over the whole picture at the far plane.
constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    v_ndc = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(v_ndc, 1.0, 1.0);
}
)";

// Colours here are already as shown, so no tone curve is applied, and the result is capped at
// 0.97. A brighter sky moves its horizon further toward white, while a black one stays black. The
// sun's edge softens between cosines 0.9994 and 0.9997, about 2 to 1.4 degrees from its centre.
// Stars come from hashing the direction's cell: adding 1024 makes the cells, which run from -220
// to 220, positive before the unsigned cast. About 3 cells in 1000 get a star, its brightness from
// the hash's top byte, faded out toward the horizon.
constexpr const char* kSkyFragment = R"(
uniform vec3 u_right, u_up, u_forward;
uniform vec2 u_half;
uniform vec3 u_sky;
uniform vec3 u_to_sun;
uniform vec3 u_sun_disc;
uniform float u_stars;
in vec2 v_ndc;
layout(location = 0) out vec4 frag_color;

uint mixed(uvec3 v) {
    uint h = v.x * 73856093u ^ v.y * 19349663u ^ v.z * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

void main() {
    vec3 dir = normalize(u_forward + v_ndc.x * u_half.x * u_right + v_ndc.y * u_half.y * u_up);
    float e = max(dir.y, 0.0);
    // Lighter at the horizon, deeper overhead, the sky's own colour between.
    float glow = max(max(u_sky.r, u_sky.g), u_sky.b);
    vec3 horizon = u_sky + (vec3(1.0) - u_sky) * 0.25 * glow;
    vec3 colour = mix(horizon, u_sky * 0.85, smoothstep(0.0, 0.6, e));
    float s = dot(dir, u_to_sun);
    colour += u_sun_disc * (smoothstep(0.9994, 0.9997, s) + 0.25 * pow(max(s, 0.0), 64.0));
    if (u_stars > 0.0) {
        uint h = mixed(uvec3(ivec3(floor(dir * 220.0)) + 1024));
        float star = float(h % 1000u < 3u) * float(h >> 24) / 255.0;
        colour += vec3(star * u_stars * smoothstep(0.02, 0.2, e));
    }
    frag_color = vec4(min(colour, vec3(0.97)), 1.0);
}
)";

// Places vertices with the same world_position as the lit program, so shadows line up with what
// casts them. Normals and colours are not read, which lets a mesh with shared corners serve here.
constexpr const char* kDepthVertex = R"(
void main() { gl_Position = u_view_projection * vec4(world_position(), 1.0); }
)";

// Depth is written without any shader output, but OpenGL ES 3.0 does not link a program that lacks
// a fragment stage.
constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The common start of every shader's source. It has to come first in the joined text, as GLSL
// accepts nothing but blanks and comments before the version line.
std::string header(bool shadows, bool flat_normals, bool lamps = false) {
    // The answer depends on the current context, so one must be current before any program is
    // built.
    std::string h = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
    // ES fragment shaders have no default precision for floats; desktop GLSL accepts these lines
    // without effect.
    h += "precision highp float;\nprecision highp int;\n";
    // The shaders test these names with #ifdef, so leaving a define out is what switches its part
    // off.
    if (shadows) h += "#define SHADOWS 1\n";
    if (flat_normals) h += "#define FLAT_NORMALS 1\n";
    if (lamps) h += "#define LAMPS 1\n";
    return h;
}

// True when a shader compiled or a program linked; else error holds what the driver said.
bool succeeded(GLuint object, GLenum status, PFNGLGETSHADERIVPROC get, PFNGLGETSHADERINFOLOGPROC get_log,
               const std::string& what, std::string& error) {
    // Starts as failure, so a query that writes nothing counts as one.
    GLint ok = 0;
    get(object, status, &ok);
    if (ok) return true;
    // Zeroed so that it reads as an empty text if the driver writes nothing; a longer log is cut
    // to 2047 characters.
    char log[2048] = {};
    get_log(object, sizeof log, nullptr, log);
    error = what + ": " + log;
    return false;
}

// Returns a shader the caller owns, or 0 with error set and nothing left to delete.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    // The null length array means the text ends at its terminator. GL copies the source, so the
    // string may go away after this call.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    if (succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                  kind == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader", error))
        return s;
    // The log has been read by now; deleting the shader earlier would lose it.
    glDeleteShader(s);
    return 0;
}

// Takes over both shaders: they are gone for the caller whether linking works or not.
GLuint link(GLuint vs, GLuint fs, std::string& error) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; it lives until the program is deleted, so the
    // program is the one object left to manage.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader link", error)) return p;
    glDeleteProgram(p);
    return 0;
}

// Gives both stages the same header, so that a define such as FLAT_NORMALS changes the outputs of
// one and the inputs of the other together. Only the vertex stage gets kPlacement, whose attribute
// locations have no place in a fragment shader.
GLuint build_program(const std::string& header, const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, header + kPlacement + vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, error);
    if (!fs) {
        // link was not reached, so the vertex shader is still owned here.
        glDeleteShader(vs);
        return 0;
    }
    return link(vs, fs, error);
}

}  // namespace

GLuint build_lit_program(bool shadows, bool flat_normals, bool lamps, std::string& error) {
    return build_program(header(shadows, flat_normals, lamps), kLitVertex, kLitFragment, error);
}

// Built without kPlacement: the sky's vertices come from gl_VertexID alone, so it needs no mesh or
// instance inputs.
GLuint build_sky_program(std::string& error) {
    const std::string h = header(false, false);
    GLuint vs = compile(GL_VERTEX_SHADER, h + kSkyVertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, h + kSkyFragment, error);
    if (!fs) {
        // As in build_program, a failed fragment stage leaves the vertex shader to be deleted
        // here.
        glDeleteShader(vs);
        return 0;
    }
    return link(vs, fs, error);
}

GLuint build_depth_program(std::string& error) {
    // No defines are passed, as neither depth shader tests one.
    return build_program(header(false, false), kDepthVertex, kDepthFragment, error);
}

}  // namespace cm::render
