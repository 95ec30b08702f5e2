#pragma once
// scene_components.h: animators, cameras, lights and particle systems as scene data.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/range.h"

namespace cm {

template <class T> class TypeBuilder;

class Animator : public Component {
public:
    static void describe(TypeBuilder<Animator>&);
    bool get_bool(std::string_view name) const { return get_float(name) != 0; }
    void set_bool(std::string_view name, bool v) { set_float(name, v ? 1.0f : 0.0f); }
    float get_float(std::string_view name) const;
    void set_float(std::string_view name, float v);
    int get_integer(std::string_view name) const { return static_cast<int>(get_float(name)); }

    AssetRef controller = nullptr;
    float speed = 1;

private:
    // Parameters by name; an unset one reads 0 (false).
    std::vector<std::pair<std::string, float>> parameters_;
};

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

// A light of the scene; it points along its object's forward axis.
class Light : public Component {
public:
    static void describe(TypeBuilder<Light>&);
    float intensity = 1;
    Color color{1, 1, 1, 1};
    LightShadows shadows = LightShadows::None;
};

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

}  // namespace cm
