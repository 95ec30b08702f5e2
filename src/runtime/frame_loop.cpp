// frame_loop.cpp: HostWorld::step, one flat list of phases (the order is in frame_loop.h).
#include "runtime/frame_loop.h"

#include "runtime/world_state.h"

namespace cm {
namespace {

constexpr double kFixedStep = 0.02;
constexpr int kMaxFixedSteps = 100;

// A phase list holds pointers into the component pools, which a large scene does not keep in
// cache: a phase loop fetches this many entries ahead so a call does not wait on memory.
constexpr size_t kPrefetchAhead = 8;

template <class F> void run_phase(WorldState& s, PhaseList& list, F&& call) {
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        if (i + kPrefetchAhead < n) __builtin_prefetch(list[i + kPrefetchAhead]);
        if (Component* c = list[i]) s.guarded(c, [&] { call(*c); });
    }
    list.compact();
}

void advance_clocks(WorldState& s, double real_dt) {
    ++s.frame;
    s.unscaled_delta = static_cast<float>(real_dt);
    double scaled = real_dt * s.time_scale;
    s.delta = static_cast<float>(scaled);
    s.game_time += scaled;
    s.real_time += real_dt;
    s.fixed_accumulator += scaled;
    s.scheduler.begin_frame();
}

void fixed_steps(WorldState& s) {
    s.in_fixed_step = true;
    for (int i = 0; i < kMaxFixedSteps && s.fixed_accumulator >= kFixedStep - 1e-9; ++i) {
        s.fixed_accumulator -= kFixedStep;
        s.fixed_time += kFixedStep;
        run_phase(s, s.fixed_list, [](Component& c) { c.fixed_update(); });
        s.physics.step(s.world.fixed_delta_time());
    }
    if (s.fixed_accumulator >= kFixedStep) s.fixed_accumulator = 0;
    s.in_fixed_step = false;
}

void destroy_flush(WorldState& s) {
    for (size_t i = 0; i < s.destroy_queue.size(); ++i)
        if (GameObject* o = s.world.resolve(s.destroy_queue[i])) s.destroy_now(*o);
    s.destroy_queue.clear();
    s.compact_objects();
}

}  // namespace

void HostWorld::step(double real_dt) {
    WorldState& s = *state_;
    if (!scene_loaded() && s.pending_scene < 0) s.pending_scene = 0;
    if (!scene_loaded()) s.load_pending_scene();

    s.run_starts();
    advance_clocks(s, real_dt);
    s.store->retry();
    fixed_steps(s);
    s.run_starts();
    run_phase(s, s.update_list, [](Component& c) { c.update(); });
    s.scheduler.run_due();
    run_phase(s, s.animators, [](Component& c) { WorldState::animation_pass(static_cast<Animator&>(c)); });
    run_phase(s, s.late_list, [](Component& c) { c.late_update(); });
    s.scheduler.run_end_of_frame();
    destroy_flush(s);
    if (s.pending_scene >= 0) s.load_pending_scene();
    s.input.end_frame();
}

}  // namespace cm
