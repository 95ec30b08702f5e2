// Per-frame costs: update hooks, sequence resumes, and a bare virtual call as the floor; and
// tearing down a parent of many children.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "empty_content.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"
#include "runtime/sequence_frames.h"

namespace cm {
namespace {

constexpr double kFrame = 1.0 / 60;

class Ticker final : public Component {
public:
    static void describe(TypeBuilder<Ticker>&) {}
    void update() override { ++ticks; }
    int64_t ticks = 0;
};

enum class WaitMode { NextFrame, ZeroSeconds, Staggered };

class Looper final : public Component {
public:
    static void describe(TypeBuilder<Looper>&) {}
    Sequence Loop(WaitMode mode, double seconds) {
        for (;;) {
            if (mode == WaitMode::NextFrame)
                co_await next_frame();
            else
                co_await wait_seconds(seconds);
            ++resumes;
        }
    }
    int64_t resumes = 0;
};

// A world whose empty first scene is loaded, so new objects belong to it.
struct BenchWorld {
    BenchWorld() {
        register_engine_types(registry);
        register_type<Ticker>(registry, "Ticker");
        register_type<Looper>(registry, "Looper");
        world = std::make_unique<HostWorld>(registry);
        world->set_content(&content);
        world->step(0);
    }
    Registry registry;
    bench::EmptyContent content;
    std::unique_ptr<HostWorld> world;
};

void BM_FrameStepUpdateHooks(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    BenchWorld b;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < n; ++i)
        tickers.push_back(&b.world->create_object("T" + std::to_string(i)).add_component<Ticker>());
    b.world->step(kFrame);
    for (auto _ : state) b.world->step(kFrame);
    if (tickers.front()->ticks != static_cast<int64_t>(state.iterations()) + 1)
        state.SkipWithError("update not called");
    state.counters["per_component"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// 1,000 fit in the caches; 10,000 stream from memory every frame.
BENCHMARK(BM_FrameStepUpdateHooks)->Arg(1'000)->Arg(10'000);

// next_frame, wait_seconds(0) (all due every frame), or waits of 1 to 60 frames.
void BM_SequenceResume(benchmark::State& state, WaitMode mode) {
    const auto n = static_cast<int>(state.range(0));
    constexpr int kOwners = 1000;
    BenchWorld b;
    std::vector<Looper*> owners;
    for (int i = 0; i < kOwners; ++i)
        owners.push_back(&b.world->create_object("L" + std::to_string(i)).add_component<Looper>());
    for (int i = 0; i < n; ++i) {
        double seconds = mode == WaitMode::Staggered ? (i % 60 + 1) * kFrame : 0.0;
        owners[static_cast<size_t>(i % kOwners)]->start_sequence(
            owners[static_cast<size_t>(i % kOwners)]->Loop(mode, seconds));
    }
    // Settle the staggered waits into their steady rhythm before measuring.
    for (int i = 0; i < 120; ++i) b.world->step(kFrame);
    auto total = [&] {
        int64_t sum = 0;
        for (Looper* l : owners) sum += l->resumes;
        return sum;
    };
    const int64_t before = total();
    for (auto _ : state) b.world->step(kFrame);
    const int64_t resumed = total() - before;
    if (resumed == 0) state.SkipWithError("no sequence resumed");
    state.counters["per_resume"] =
        benchmark::Counter(static_cast<double>(resumed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["resumes_per_frame"] = static_cast<double>(resumed) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_SequenceResume, next_frame, WaitMode::NextFrame)->Arg(100'000);
BENCHMARK_CAPTURE(BM_SequenceResume, wait_zero, WaitMode::ZeroSeconds)->Arg(100'000);
// 1,000 and 10,000 show the scheduler's own cost; at 100,000 the frames come from memory.
BENCHMARK_CAPTURE(BM_SequenceResume, wait_1_to_60_frames, WaitMode::Staggered)->Arg(1'000)->Arg(10'000)->Arg(100'000);

// The floor for the staggered waits: the memory a resume cannot avoid, with no scheduler. Frames
// of the benchmark's size from the same pool, the same sequences due in the same frames; each
// due frame's first line is read and its last written (where the ticket and resume point are),
// fetched 8 ahead as the scheduler does.
void BM_FrameMemoryFloor(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    constexpr size_t kFrameBytes = 104;
    constexpr size_t kAhead = 8;
    SequenceFrames frames;
    std::vector<void*> all;
    for (size_t i = 0; i < n; ++i) all.push_back(frames.allocate(kFrameBytes));
    // Frame f of a 60-frame cycle resumes the sequences whose period of 1 to 60 frames divides it.
    std::vector<std::vector<void*>> due(60);
    for (size_t f = 0; f < 60; ++f)
        for (size_t i = 0; i < n; ++i)
            if ((f + 1) % (i % 60 + 1) == 0) due[f].push_back(all[i]);
    int64_t touched = 0;
    size_t f = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        const std::vector<void*>& list = due[f];
        for (size_t i = 0, end = list.size(); i < end; ++i) {
            if (i + kAhead < end) {
                __builtin_prefetch(list[i + kAhead]);
                __builtin_prefetch(static_cast<char*>(list[i + kAhead]) + 64);
            }
            sum += *static_cast<const uint64_t*>(list[i]);
            ++SequenceFrames::ticket(list[i]);
        }
        touched += static_cast<int64_t>(list.size());
        f = (f + 1) % 60;
    }
    benchmark::DoNotOptimize(sum);
    for (void* frame : all) SequenceFrames::release(frame);
    state.counters["per_resume"] =
        benchmark::Counter(static_cast<double>(touched), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameMemoryFloor)->Arg(10'000)->Arg(100'000);

// A parent of n children destroyed at once, or each child destroyed at once first to last;
// the per-child time stays flat as n grows.
void BM_TearDownParent(benchmark::State& state, bool each_child) {
    const auto n = static_cast<int>(state.range(0));
    BenchWorld b;
    std::vector<ObjectId> ids;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject& parent = b.world->create_object("P");
        ids.clear();
        for (int i = 0; i < n; ++i) ids.push_back(b.world->create_object("C", &parent.transform()).id());
        state.ResumeTiming();
        if (each_child) {
            for (ObjectId id : ids) b.world->destroy_immediate(*b.world->resolve(id));
        }
        b.world->destroy_immediate(parent);
        benchmark::DoNotOptimize(b.world->objects().size());
    }
    state.counters["per_child"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_TearDownParent, parent, false)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TearDownParent, each_child, true)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

struct Base {
    virtual ~Base() = default;
    virtual void update() = 0;
};
// Bytes is the object's size: the smallest possible, or that of a component with one counter.
template <size_t Bytes> struct Derived final : Base {
    void update() override { ++ticks; }
    char pad[Bytes - sizeof(Base) - sizeof(int64_t)]{};
    int64_t ticks = 0;
};

// The floor for an update pass: one virtual call per separately allocated object.
template <size_t Bytes> void BM_BareVirtualCall(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Base>> objects;
    for (int i = 0; i < n; ++i) objects.push_back(std::make_unique<Derived<Bytes>>());
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.counters["per_component"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BM_BareVirtualCall, 24)->Arg(1'000)->Arg(10'000);
BENCHMARK_TEMPLATE(BM_BareVirtualCall, sizeof(Ticker))->Arg(1'000)->Arg(10'000);

}  // namespace
}  // namespace cm
