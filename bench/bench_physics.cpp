// The physics on its own, in the peer's scenes: a fixed step of a city's buildings and bodies
// dropped in its streets, and ray casts among the buildings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "empty_content.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"

namespace cm {
namespace {

constexpr double kStep = 0.02;

struct PhysicsWorld {
    PhysicsWorld() {
        register_engine_types(registry);
        world = std::make_unique<HostWorld>(registry);
        world->set_content(&content);
        world->step(0);
    }
    GameObject& box(Vector3 at, Vector3 size) {
        GameObject& o = world->create_object("Box");
        o.transform().set_position(at);
        o.transform().set_local_scale(size);
        o.add_component<BoxCollider>();
        return o;
    }
    Registry registry;
    bench::EmptyContent content;
    std::unique_ptr<HostWorld> world;
};

// The peer's city (shared/peers/godot3/physics): S static buildings 10 x 20 x 10 m on a 20 m
// pitch over a ground slab whose top is y = 0; returns the grid's width.
float city(PhysicsWorld& w, int buildings) {
    const int cols = static_cast<int>(std::ceil(std::sqrt(std::max(buildings, 1))));
    const float width = 20.0f * static_cast<float>(cols);
    for (int i = 0; i < buildings; ++i)
        w.box({20.0f * static_cast<float>(i % cols) + 5, 10, 20.0f * static_cast<float>(i / cols) + 5}, {10, 20, 10});
    w.box({width / 2, -0.5f, width / 2}, {width + 100, 1, width + 100});
    return width;
}

// D bodies of 1 m (boxes and spheres in turn, mass 1) in piles of ten at random points of the
// east-west streets, 1.3 m apart in height, turned at random, drifting sideways at up to 1 m/s.
void drop(PhysicsWorld& w, int buildings, float width, int bodies) {
    const int cols = static_cast<int>(std::ceil(std::sqrt(std::max(buildings, 1))));
    const int rows = std::max(1, (buildings + cols - 1) / cols);
    std::mt19937 rng(12345);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    float px = 0, pz = 0;
    for (int i = 0; i < bodies; ++i) {
        const int k = i % 10;
        if (k == 0) {
            px = uniform(1, width - 1);
            pz = 20.0f * static_cast<float>(std::uniform_int_distribution<int>(0, rows - 1)(rng)) + 10 +
                 uniform(0.6f, 9.4f);
        }
        GameObject& o = w.world->create_object("Body");
        o.transform().set_position(
            {px + uniform(-0.4f, 0.4f), 1 + 1.3f * static_cast<float>(k), pz + uniform(-0.4f, 0.4f)});
        o.transform().set_rotation(
            Quaternion::angle_axis(uniform(0, 180), {uniform(0, 1), uniform(0, 1), uniform(0, 1)}));
        auto& b = o.add_component<Rigidbody>();
        b.velocity = {uniform(-1, 1), 0, uniform(-1, 1)};
        if (i % 2 == 0)
            o.add_component<BoxCollider>();
        else
            o.add_component<SphereCollider>();
    }
}

// One fixed step over the peer's 600 measured frames, after its 120 to settle; the bodies may
// fall asleep once still, as the peer's do by default.
void BM_PhysicsStep(benchmark::State& state) {
    const auto buildings = static_cast<int>(state.range(0)), bodies = static_cast<int>(state.range(1));
    PhysicsWorld w;
    drop(w, buildings, city(w, buildings), bodies);
    for (int i = 0; i < 120; ++i) w.world->step(kStep);
    for (auto _ : state) w.world->step(kStep);
}
BENCHMARK(BM_PhysicsStep)
    ->Args({1'000, 100})
    ->Args({10'000, 500})
    ->Args({10'000, 2'000})
    ->Args({10'000, 5'000})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

// 10,000 rays of 100 m among the peer's 10,000 buildings: from random points of the streets 1 to
// 30 m up, in directions uniform on the sphere; per batch of 10,000.
void BM_RaycastsAmongBuildings(benchmark::State& state) {
    PhysicsWorld w;
    constexpr int kBuildings = 10'000;
    const float width = city(w, kBuildings);
    w.world->step(kStep);
    std::mt19937 rng(777);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const int cols = static_cast<int>(std::ceil(std::sqrt(kBuildings)));
    std::vector<std::pair<Vector3, Vector3>> rays;
    for (int i = 0; i < 10'000; ++i) {
        const float along = uniform(0, width);
        const float across =
            20.0f * static_cast<float>(std::uniform_int_distribution<int>(0, cols - 1)(rng)) + 10 + uniform(0.5f, 9.5f);
        const float height = uniform(1, 30);
        const Vector3 origin = i % 2 == 0 ? Vector3{along, height, across} : Vector3{across, height, along};
        const float z = uniform(-1, 1), a = uniform(0, 6.2831853f), r = std::sqrt(1 - z * z);
        rays.push_back({origin, {r * std::cos(a), z, r * std::sin(a)}});
    }
    const Physics& physics = w.world->physics();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const auto& [origin, direction] : rays) {
            RaycastHit hit;
            hits += physics.raycast(origin, direction, 100, kAllLayers, hit);
        }
    }
    state.counters["hit_share"] = static_cast<double>(hits) / (10'000.0 * static_cast<double>(state.iterations()));
    state.counters["per_ray"] =
        benchmark::Counter(10'000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaycastsAmongBuildings)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cm
