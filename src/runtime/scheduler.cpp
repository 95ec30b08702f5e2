// scheduler.cpp: sequence slots, wait heaps and delayed calls.
#include "runtime/scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/registry.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// "Reached" allows this much, so whole-frame waits never slip a frame.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Scheduler::~Scheduler() {
    for (auto& s : slots_)
        if (s.handle) s.handle.destroy();
}

Scheduler::Slot* Scheduler::slot(SequenceId id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.generation == id.generation && s.handle ? &s : nullptr;
}

bool Scheduler::alive(SequenceId id) const {
    return id.index < slots_.size() && slots_[id.index].generation == id.generation &&
           slots_[id.index].handle;
}

SequenceId Scheduler::start(Component& owner, Sequence seq, SequenceId parent) {
    Sequence::Handle h = seq.release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = &owner;
    SequenceId id{index, s.generation};
    h.promise().host = this;
    h.promise().id = id;
    h.promise().parent = parent;
    owner.sequences_.push_back(id);
    resume(id);
    return id;
}

void Scheduler::resume(SequenceId id) {
    Slot* s = slot(id);
    if (!s || s->running) return;
    s->running = true;
    Sequence::Handle h = s->handle;
    h.resume();
    // The slot vector may have grown while the sequence ran.
    s = &slots_[id.index];
    s->running = false;
    bool failed = false;
    if (auto error = std::exchange(h.promise().error, nullptr)) {
        failed = true;
        world_.guarded(s->owner, [&] { std::rethrow_exception(error); });
    }
    if (!h.done() && !h.promise().stop_requested) return;
    SequenceId parent = h.promise().parent;
    finish(id);
    if (parent.is_null()) return;
    if (failed) stop(parent);
    else resume(parent);
}

void Scheduler::stop(SequenceId id) {
    Slot* s = slot(id);
    if (!s) return;
    if (s->running) s->handle.promise().stop_requested = true;
    else finish(id);
}

bool Scheduler::await_child(SequenceId parent, Sequence child) {
    Slot* p = slot(parent);
    if (!p) return false;
    SequenceId c = start(*p->owner, std::move(child), parent);
    // A child that ended at once lets the parent go on without a wait (unless it failed).
    p = slot(parent);
    return alive(c) || !p || p->handle.promise().stop_requested;
}

void Scheduler::finish(SequenceId id) {
    Slot* s = slot(id);
    if (!s) return;
    auto& owned = s->owner->sequences_;
    owned.erase(std::remove(owned.begin(), owned.end(), id), owned.end());
    Sequence::Handle h = s->handle;
    s->handle = {};
    s->owner = nullptr;
    if (++s->generation == 0) s->generation = 1;
    free_.push_back(id.index);
    h.destroy();
}

void Scheduler::stop_all(Component& owner) {
    // Copy: finish() edits the owner's list.
    auto ids = owner.sequences_;
    for (SequenceId id : ids) stop(id);
}

void Scheduler::push(TimerQueue& queue, Timer t) {
    t.order = order_++;
    queue.incoming.push_back(t);
}

void Scheduler::TimerQueue::admit() {
    for (const Timer& t : incoming) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
    incoming.clear();
}

void Scheduler::resume_after_scaled(SequenceId id, double seconds) {
    push(scaled_, {world_.game_time + seconds, 0, TimerKind::Resume, id, nullptr, 0, 0, nullptr});
}

void Scheduler::resume_after_real(SequenceId id, double seconds) {
    push(real_, {world_.real_time + seconds, 0, TimerKind::Resume, id, nullptr, 0, 0, nullptr});
}

void Scheduler::resume_next_frame(SequenceId id) { next_frame_.push_back(id); }

void Scheduler::resume_end_of_frame(SequenceId id) { end_of_frame_.push_back(id); }

void Scheduler::invoke(Component& owner, const OpInfo& op, double seconds) {
    ObjectId o = owner.game_object().id();
    push(scaled_, {world_.game_time + seconds, 0, TimerKind::Call, {}, &owner, o.index, o.generation, &op});
}

void Scheduler::cancel_invokes(const Component& owner) {
    for (auto* timers : {&scaled_.heap, &scaled_.incoming})
        for (auto& t : *timers)
            if (t.kind == TimerKind::Call && t.owner == &owner) t.op = nullptr;
}

void Scheduler::destroy_later(GameObject& object, double seconds) {
    ObjectId o = object.id();
    push(scaled_, {world_.game_time + seconds, 0, TimerKind::Destroy, {}, nullptr, o.index, o.generation, nullptr});
}

void Scheduler::begin_frame() {
    scaled_.admit();
    real_.admit();
    next_frame_due_.swap(next_frame_);
}

void Scheduler::fire(const Timer& t) {
    ObjectId owner_id{t.owner_object_index, t.owner_object_generation};
    switch (t.kind) {
    case TimerKind::Resume: resume(t.id); break;
    case TimerKind::Call:
        if (t.op && world_.world.resolve(owner_id)) {
            world_.guarded(t.owner, [&] { t.op->call(*t.owner, {}); });
        }
        break;
    case TimerKind::Destroy:
        if (GameObject* o = world_.world.resolve(owner_id)) world_.world.destroy(*o);
        break;
    }
}

void Scheduler::run_heap(std::vector<Timer>& heap, double now) {
    while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        Timer t = heap.back();
        heap.pop_back();
        fire(t);
    }
}

void Scheduler::run_due(double game_time, double real_time) {
    run_heap(scaled_.heap, game_time);
    run_heap(real_.heap, real_time);
    for (SequenceId id : next_frame_due_) resume(id);
    next_frame_due_.clear();
}

void Scheduler::run_end_of_frame() {
    end_of_frame_due_.swap(end_of_frame_);
    for (SequenceId id : end_of_frame_due_) resume(id);
    end_of_frame_due_.clear();
}

}  // namespace cm
