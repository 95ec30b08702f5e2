// The physics on its own: a fixed step of many static boxes and falling bodies, and ray casts
// among a city's worth of buildings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"

namespace cm {
namespace {

constexpr double kStep = 0.02;

class EmptyContent final : public ContentSource {
public:
    int scene_count() const override { return 1; }
    bool build_scene(World&, int) override { return true; }
    GameObject* build_template(World&, const Template&) override { return nullptr; }
    AssetRef asset(std::string_view) const override { return nullptr; }
    TemplateRef find_template(std::string_view) const override { return nullptr; }
};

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
    EmptyContent content;
    std::unique_ptr<HostWorld> world;
};

// S static 1 m boxes on a grid 3 m apart over a ground slab, and D bodies (boxes, spheres and
// capsules in turn) dropped over them from 1 to 11 m.
void fill(PhysicsWorld& w, int statics, int dynamics) {
    const int side = static_cast<int>(std::ceil(std::sqrt(statics)));
    const float extent = 3.0f * static_cast<float>(side);
    w.box({extent / 2, -0.5f, extent / 2}, {extent + 10, 1, extent + 10});
    for (int i = 0; i + 1 < statics; ++i)
        w.box({3.0f * static_cast<float>(i % side), 0.5f, 3.0f * static_cast<float>(i / side)}, {1, 1, 1});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(0, extent), high(1, 11);
    for (int i = 0; i < dynamics; ++i) {
        GameObject& o = w.world->create_object("Body");
        o.transform().set_position({across(rng), high(rng), across(rng)});
        o.add_component<Rigidbody>();
        if (i % 3 == 0)
            o.add_component<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
        else if (i % 3 == 1)
            o.add_component<SphereCollider>().radius = 0.3f;
        else
            o.add_component<CapsuleCollider>().height = 1;
    }
}

// One fixed step (a frame of 0.02 s) while the bodies fall, land and scatter: the scene is made
// again every 2 seconds of it, untimed, so no measured step is of a pile gone to sleep.
void BM_PhysicsStep(benchmark::State& state) {
    const auto statics = static_cast<int>(state.range(0)), dynamics = static_cast<int>(state.range(1));
    std::unique_ptr<PhysicsWorld> w;
    int steps = 0;
    for (auto _ : state) {
        if (steps % 100 == 0) {
            state.PauseTiming();
            w = std::make_unique<PhysicsWorld>();
            fill(*w, statics, dynamics);
            w->world->step(kStep);
            state.ResumeTiming();
        }
        w->world->step(kStep);
        ++steps;
    }
}
BENCHMARK(BM_PhysicsStep)
    ->Args({1'000, 100})
    ->Args({10'000, 500})
    ->Args({10'000, 2'000})
    ->Args({10'000, 5'000})
    ->Unit(benchmark::kMicrosecond);

// 10,000 rays of up to 100 m, from random points 1.5 m up, level in random directions, among
// 10,000 buildings (boxes 6 to 14 m across and 8 to 40 m high on a 20 m grid): per batch.
void BM_RaycastsAmongBuildings(benchmark::State& state) {
    PhysicsWorld w;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> width(6, 14), height(8, 40);
    constexpr int kSide = 100;
    for (int i = 0; i < kSide * kSide; ++i) {
        const float h = height(rng);
        w.box({20.0f * static_cast<float>(i % kSide), h / 2, 20.0f * static_cast<float>(i / kSide)},
              {width(rng), h, width(rng)});
    }
    w.world->step(kStep);
    std::uniform_real_distribution<float> across(0, 20.0f * kSide), turn(0, 6.2831853f);
    std::vector<std::pair<Vector3, Vector3>> rays;
    for (int i = 0; i < 10'000; ++i) {
        const float a = turn(rng);
        rays.push_back({{across(rng), 1.5f, across(rng)}, {std::cos(a), 0, std::sin(a)}});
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
