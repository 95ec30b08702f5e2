// One frame of the shipped gameplay scene in play: the player on foot, or driving a car.
#include <benchmark/benchmark.h>

#include <string>

#include "app/game.h"
#include "engine/physics.h"
#include "engine/ui.h"

namespace cm {
namespace {

constexpr int kGameplayScene = 2;
constexpr double kFrame = 1.0 / 60;

// A level of the shipped scene past its opening prompts; false with a message when it cannot start.
bool start_level(Game& game, std::string& error) {
    GameOptions options;
    options.content_dir = CM_BENCH_CONTENT_DIR;
    options.save_path = ":memory:";
    if (!game.open(options, error)) return false;
    HostWorld& world = game.world();
    world.store().set_int("Baloon", 1);
    world.load_scene(kGameplayScene);
    for (int i = 0; i < 2; ++i) world.step(kFrame);
    if (world.active_scene() != kGameplayScene) {
        error = "the gameplay scene did not load";
        return false;
    }
    return true;
}

bool click(HostWorld& world, const char* path) {
    GameObject* o = world.find(path);
    Button* b = o ? o->get_component<Button>() : nullptr;
    return b && b->click();
}

void run_frames(benchmark::State& state, HostWorld& world) {
    for (int i = 0; i < 14 * 60; ++i) world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
    state.counters["objects"] = static_cast<double>(world.objects().size());
}

void BM_GameplayFrameOnFoot(benchmark::State& state) {
    Game game;
    std::string error;
    if (!start_level(game, error)) return state.SkipWithError(error.c_str());
    HostInput& input = game.world().input();
    input.set_axis("Vertical", 0.5f);
    input.set_axis("Horizontal", 0.3f);
    input.set_axis("CameraHorizontal", 0.2f);
    run_frames(state, game.world());
}
BENCHMARK(BM_GameplayFrameOnFoot)->Unit(benchmark::kMicrosecond);

// The walk of BM_GameplayFrameOnFoot with the city's buildings (their walls and window bands)
// there n times: each copy 400 m further north, solid, not drawn.
void BM_GameplayFrameCityCopies(benchmark::State& state) {
    Game game;
    std::string error;
    if (!start_level(game, error)) return state.SkipWithError(error.c_str());
    HostWorld& world = game.world();
    GameObject* buildings = world.find("City/Buildings");
    if (!buildings) return state.SkipWithError("no city");
    const Transform& city = buildings->transform();
    int colliders = 0;
    for (int copy = 1; copy < state.range(0); ++copy) {
        for (int i = 0; i < city.child_count(); ++i) {
            const Transform& b = *city.child(i);
            GameObject& o = world.create_object(b.game_object().name());
            o.set_layer(b.game_object().layer());
            o.transform().set_position(b.position() + Vector3{0, 0, 400.0f * static_cast<float>(copy)});
            o.transform().set_local_scale(b.lossy_scale());
            o.add_component<BoxCollider>();
        }
    }
    for (GameObject* o : world.objects()) colliders += o->get_component<Collider>() != nullptr;
    HostInput& input = world.input();
    input.set_axis("Vertical", 0.5f);
    input.set_axis("Horizontal", 0.3f);
    input.set_axis("CameraHorizontal", 0.2f);
    run_frames(state, world);
    state.counters["colliders"] = colliders;
}
BENCHMARK(BM_GameplayFrameCityCopies)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_GameplayFrameDriving(benchmark::State& state) {
    Game game;
    std::string error;
    if (!start_level(game, error)) return state.SkipWithError(error.c_str());
    HostWorld& world = game.world();
    // On open ground far from every marker, prop and planet, so the car circles clear of them.
    if (GameObject* player = world.find("Player0")) player->transform().set_position({150, 0, -300});
    if (!click(world, "Canvas/Controls/BringCarButton")) return state.SkipWithError("no bring-car button");
    for (int i = 0; i < 3 * 60; ++i) world.step(kFrame);
    // The car landed 10 ahead: a step beside it, and the walk to its door, where Drive shows.
    if (GameObject* player = world.find("Player0")) player->transform().set_position({150, 0, -292});
    for (int i = 0; i < 6; ++i) world.step(kFrame);
    if (!click(world, "Canvas/EnterButtons/EnterCar0")) return state.SkipWithError("no enter-car button");
    for (int i = 0; i < 3 * 60; ++i) world.step(kFrame);
    if (!click(world, "Canvas/Controls/DriveButton")) return state.SkipWithError("no drive button");
    world.input().set_axis("Vertical", 1);
    world.input().set_axis("Horizontal", 0.4f);
    run_frames(state, world);
}
BENCHMARK(BM_GameplayFrameDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
