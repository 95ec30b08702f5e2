#pragma once
// scene_components.h: cameras, lights, particle systems, materials and mesh renderers as scene data.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/range.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

// A line from origin along direction (unit length).
struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};
};

// A perspective camera looking along its forward axis onto the screen (world().app()'s size).
// Screen points are pixels from the bottom left, y up; z is the depth along the camera's forward.
class Camera : public Component {
public:
    static void describe(TypeBuilder<Camera>&);
    // The first enabled camera on an object active in hierarchy tagged "MainCamera"; null if none.
    static Camera* main(const World& world);
    Vector3 world_to_screen_point(Vector3 world) const;
    // Through the screen point, starting on the near plane.
    Ray screen_point_to_ray(Vector3 screen) const;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
};

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
template <> struct EnumRange<LightShadows> : EnumUpTo<LightShadows::Soft> {};

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
template <> struct EnumRange<LightType> : EnumUpTo<LightType::Point> {};

// A light of the scene; it points along its object's forward axis.
class Light : public Component {
public:
    static void describe(TypeBuilder<Light>&);
    LightType lightType = LightType::Directional;
    float intensity = 1;
    Color color{1, 1, 1, 1};
    LightShadows shadows = LightShadows::None;
    float range = 10;      // point and spot lights: metres
    float spotAngle = 30;  // spot lights: the cone's whole angle, degrees
};

// Emits particles while playing, rateOverTime a second; nothing is simulated beyond that state.
class ParticleSystem : public Component {
public:
    static void describe(TypeBuilder<ParticleSystem>&);
    bool is_playing() const { return playing_; }
    void set_playing(bool p) { playing_ = p; }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    float rateOverTime = 10;
    bool playOnAwake = true;
    void awake() override { playing_ = playOnAwake; }

private:
    bool playing_ = false;
};

// A material: its shader (an asset of kind "shader"), colour properties and keywords. It is a
// component on a scene object (under the scene's "Materials"), so each world has its own, and
// every renderer and sky naming it shares it.
class Material : public Component {
public:
    static void describe(TypeBuilder<Material>&);
    // "_Color" and "_EmissionColor"; other names read black and set nothing.
    Color get_color(std::string_view property) const;
    void set_color(std::string_view property, Color value);
    void enable_keyword(std::string_view keyword);
    void disable_keyword(std::string_view keyword);
    bool is_keyword_enabled(std::string_view keyword) const;

    AssetRef shader = nullptr;
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};
    List<std::string> shaderKeywords;
};

// The shader asset of that name; null when there is none.
AssetRef find_shader(const World& world, std::string_view name);

enum class PrimitiveMesh { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };
template <> struct EnumRange<PrimitiveMesh> : EnumUpTo<PrimitiveMesh::Plane> {};

// Draws a primitive mesh at its object's transform with its materials (the renderer reads it).
class MeshRenderer : public Component {
public:
    static void describe(TypeBuilder<MeshRenderer>&);
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    List<Ref<Material>> materials;
};

// The scene's render settings: its sky material. One per scene (the object "RenderSettings").
class RenderSettings : public Component {
public:
    static void describe(TypeBuilder<RenderSettings>&);
    // The loaded scene's settings; null when it has none.
    static RenderSettings* of(const World& world);

    Ref<Material> skybox;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
};

}  // namespace cm
