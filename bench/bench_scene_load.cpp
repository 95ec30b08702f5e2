// Scene loads from scene files: a generated 10,000-object scene and the shipped gameplay scene.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/world.h"
#include "runtime/host.h"
#include "runtime/scene_files.h"

namespace cm {
namespace {

// Times how long a new HostWorld takes to build a scene by measuring its first step, in which the
// objects are made. GeneratedContent writes a scene to a temporary folder; SceneFiles opens that
// folder or the shipped one, and each world takes its scene from there. Two benchmarks share one
// SceneFiles among their worlds through time_first_frames, while BM_FirstLoadGeneratedScene makes
// a new one for every load. A world points at its SceneFiles, so the files have to outlive it.
constexpr int kRoots = 1000;
constexpr int kChildrenPerRoot = 9;
constexpr int kGameplayScene = 2;

// Leaves the object's closing brace to the caller, so that a root can still get its children
// array. The values follow from i: i = 205 stands at (5, 0, 2), turned 355 degrees, with mass 1.
void write_object(std::ofstream& out, const std::string& id, int i, bool lit) {
    out << "{\"id\": \"" << id << "\", \"name\": \"" << id << "\", \"position\": [" << i % 100 << ", 0, " << i / 100
        << "], \"rotation\": [0, " << (i * 7) % 360 << ", 0], \"components\": ["
        << "{\"type\": \"BoxCollider\", \"center\": [0, 0.5, 0], \"size\": [1, 1, 1]}, "
        << "{\"type\": \"Rigidbody\", \"mass\": " << 1 + i % 5 << ", \"drag\": 0.1, \"useGravity\": true}";
    if (lit) out << ", {\"type\": \"Light\", \"intensity\": 0.5, \"shadows\": 1}";
    out << "]";
}

// A content folder with one scene of kRoots roots of kChildrenPerRoot children each, removed at exit.
class GeneratedContent {
public:
    GeneratedContent() {
        dir_ = (std::filesystem::temp_directory_path() / "cm_bench_scene_XXXXXX").string();
        // mkdtemp writes the real name over the six X's in dir_ itself. On failure the emptied
        // dir_ tells the benchmarks to skip and the destructor to delete nothing.
        if (!mkdtemp(dir_.data())) {
            dir_.clear();
            return;
        }
        std::ofstream(dir_ + "/build.json") << "{\"scenes\": [\"big.json\"]}\n";
        // Closed when the constructor returns, so the whole scene is written out before anyone can
        // ask for dir().
        std::ofstream out(dir_ + "/big.json");
        out << "{\"objects\": [\n";
        for (int r = 0; r < kRoots; ++r) {
            if (r) out << ",\n";
            std::string root = "b" + std::to_string(r);
            write_object(out, root, r, true);
            out << ", \"children\": [";
            for (int c = 0; c < kChildrenPerRoot; ++c) {
                if (c) out << ", ";
                // Children are numbered on through all the roots: root 2's child 3 gets i = 21 and
                // the id b2_3. Children 0, 3 and 6 are lit, which with the roots makes 4,000
                // lights.
                write_object(out, root + "_" + std::to_string(c), r * kChildrenPerRoot + c, c % 3 == 0);
                out << "}";
            }
            out << "]}";
        }
        out << "\n]}\n";
    }
    ~GeneratedContent() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// Times the first frame of a fresh world that loads scene `index`: building its objects and
// waking them. Making and freeing the world are outside the measurement.
void time_first_frames(benchmark::State& state, SceneFiles& files, const Registry& registry, int index,
                       size_t expected_objects) {
    size_t built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<HostWorld>(registry);
        world->set_content(&files);
        // Only asks for the scene; the step below builds it, so this call can stay outside the
        // timing.
        world->load_scene(index);
        state.ResumeTiming();
        world->step(0);
        state.PauseTiming();
        built = world->objects().size();
        world.reset();
        state.ResumeTiming();
    }
    if (built != expected_objects) state.SkipWithError(("built " + std::to_string(built) + " objects").c_str());
}

void BM_LoadGeneratedScene(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count; the files are written once and go at exit.
    static const GeneratedContent content;
    Registry registry;
    register_all_types(registry);
    SceneFiles files;
    std::string error;
    if (content.dir().empty() || !files.open(content.dir(), registry, error)) {
        state.SkipWithError(("generated content: " + error).c_str());
        return;
    }
    time_first_frames(state, files, registry, 0, kRoots * (1 + kChildrenPerRoot));
    state.counters["objects"] = kRoots * (1 + kChildrenPerRoot);
}
BENCHMARK(BM_LoadGeneratedScene)->Unit(benchmark::kMillisecond);

// The same scene's first load in a process: parsing the file and reading it into its plan too.
void BM_FirstLoadGeneratedScene(benchmark::State& state) {
    static const GeneratedContent content;
    Registry registry;
    register_all_types(registry);
    size_t built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // New files each time, so nothing an earlier load left in a SceneFiles can shorten this
        // one.
        auto files = std::make_unique<SceneFiles>();
        std::string error;
        if (content.dir().empty() || !files->open(content.dir(), registry, error)) {
            state.SkipWithError(("generated content: " + error).c_str());
            return;
        }
        auto world = std::make_unique<HostWorld>(registry);
        world->set_content(files.get());
        world->load_scene(0);
        state.ResumeTiming();
        world->step(0);
        state.PauseTiming();
        built = world->objects().size();
        // The world goes first, since it still points at the files.
        world.reset();
        files.reset();
        state.ResumeTiming();
    }
    if (built != kRoots * (1 + kChildrenPerRoot))
        state.SkipWithError(("built " + std::to_string(built) + " objects").c_str());
    state.counters["objects"] = kRoots * (1 + kChildrenPerRoot);
}
BENCHMARK(BM_FirstLoadGeneratedScene)->Unit(benchmark::kMillisecond);

void BM_LoadGameplayScene(benchmark::State& state) {
    Registry registry;
    register_all_types(registry);
    SceneFiles files;
    std::string error;
    if (!files.open(CM_BENCH_CONTENT_DIR, registry, error) || files.scene_count() <= kGameplayScene) {
        state.SkipWithError(("shipped content: " + error).c_str());
        return;
    }
    // The object count is whatever the shipped file holds; one load tells it.
    HostWorld probe(registry);
    probe.set_content(&files);
    probe.load_scene(kGameplayScene);
    // This also puts the scene through files once before any timing starts.
    probe.step(0);
    const size_t objects = probe.objects().size();
    time_first_frames(state, files, registry, kGameplayScene, objects);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cm
