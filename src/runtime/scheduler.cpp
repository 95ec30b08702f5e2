// scheduler.cpp: sequence slots, wait heaps and delayed calls.
#include "runtime/scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/registry.h"
#include "runtime/sequence_frames.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// A running sequence's ticket: it waits on nothing, so no wait matches it. Asking for a wait
// replaces it; that is the last thing a sequence does before it suspends.
constexpr uint64_t kRunning = UINT64_MAX;

// Due waits resume sequences scattered in memory: fetch their frames this many waits ahead.
constexpr size_t kPrefetchFrame = 8;
// The waits themselves were written a while ago: they are fetched further ahead still, so the
// frame prefetch does not wait for them.
constexpr size_t kPrefetchWait = 32;

// A small frame spans two lines: its header, resume address and promise, then its locals and
// ticket.
// Inlined: out of line, GCC finds a function of prefetches alone pure and drops its calls.
[[gnu::always_inline]] inline void prefetch_frame(const void* frame) {
    __builtin_prefetch(frame);
    __builtin_prefetch(static_cast<const char*>(frame) + 64);
}

struct Later {
    bool operator()(const auto& a, const auto& b) const { return earlier(b, a); }
};

}  // namespace

Scheduler::Scheduler(WorldState& world) : world_(world) { read_clocks(); }

void Scheduler::read_clocks() {
    scaled_now_ = world_.game_time * kTicksPerSecond;
    real_now_ = world_.real_time * kTicksPerSecond;
    scaled_reached_ = ticks_reached(world_.game_time);
    real_reached_ = ticks_reached(world_.real_time);
}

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
    return id.index < slots_.size() && slots_[id.index].generation == id.generation && slots_[id.index].handle;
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
        // Every slot can come back to the free list: room for it now, so finishing never allocates.
        free_.reserve(slots_.capacity());
    }
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = &owner;
    SequenceId id{index, s.generation};
    h.promise().host = this;
    h.promise().id = id;
    s.parent = parent;
    WorldState::record(owner).sequences.push_back(id);
    resume(id);
    return id;
}

inline void Scheduler::resume_waiting(uint64_t ticket, void* frame) {
    if (SequenceFrames::ticket(frame) != ticket) return;
    run(Sequence::Handle::from_address(frame));
}

inline void Scheduler::run(Sequence::Handle h) {
    uint64_t& ticket = SequenceFrames::ticket(h.address());
    ticket = kRunning;
    h.resume();
    // Still marked: it awaits a child, or has ended or failed; it waits on no ticket.
    if (ticket == kRunning) ticket = 0;
    if (h.promise().needs_settling) [[unlikely]]
        settle(h);
}

bool Scheduler::is_running(Sequence::Handle h) { return SequenceFrames::ticket(h.address()) == kRunning; }

void Scheduler::resume(SequenceId id) {
    Slot* s = slot(id);
    if (s && !is_running(s->handle)) run(s->handle);
}

void Scheduler::settle(Sequence::Handle h) {
    const SequenceId id = h.promise().id;
    bool failed = false;
    if (h.promise().error) {
        failed = true;
        auto error = std::exchange(h.promise().error, nullptr);
        world_.guarded(slots_[id.index].owner, [&] { std::rethrow_exception(error); });
    }
    if (!h.done() && !h.promise().stop_requested) return;
    SequenceId parent = slots_[id.index].parent;
    finish(id);
    if (parent.is_null()) return;
    if (failed)
        stop(parent);
    else
        resume(parent);
}

void Scheduler::stop(SequenceId id) {
    Slot* s = slot(id);
    if (!s) return;
    auto& p = s->handle.promise();
    if (!is_running(s->handle)) return finish(id);
    // It ends at its next wait, when the resume that runs it returns.
    p.stop_requested = true;
    p.needs_settling = true;
}

void Scheduler::finish(SequenceId id) {
    Slot* s = slot(id);
    if (!s) return;
    auto& owned = WorldState::record(*s->owner).sequences;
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
    auto ids = WorldState::record(owner).sequences;
    for (SequenceId id : ids) stop(id);
}

void Scheduler::stop_one(const Component& owner, SequenceId id) {
    const Slot* s = slot(id);
    if (s && s->owner == &owner) stop(id);
}

uint64_t Scheduler::ticket_for(void* frame) {
    const uint64_t ticket = order_++;
    SequenceFrames::ticket(frame) = ticket;
    return ticket;
}

void Scheduler::CallQueue::admit() {
    for (const CallEntry& c : incoming) {
        heap.push_back(c);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
    incoming.clear();
}

void Scheduler::invoke(Component& owner, const OpInfo& op, double seconds) {
    ObjectId o = owner.game_object().id();
    calls_.incoming.push_back(
        {ticks_after(scaled_now_, seconds), order_++, CallKind::Call, &owner, o.index, o.generation, &op});
}

void Scheduler::cancel_invokes(const Component& owner) {
    for (auto* calls : {&calls_.heap, &calls_.incoming})
        for (auto& c : *calls)
            if (c.kind == CallKind::Call && c.owner == &owner) c.op = nullptr;
}

void Scheduler::destroy_later(GameObject& object, double seconds) {
    ObjectId o = object.id();
    calls_.incoming.push_back(
        {ticks_after(scaled_now_, seconds), order_++, CallKind::Destroy, nullptr, o.index, o.generation, nullptr});
}

void Scheduler::begin_frame() {
    read_clocks();
    scaled_.admit();
    real_.admit();
    calls_.admit();
    next_frame_due_.swap(next_frame_);
}

void Scheduler::fire(const CallEntry& c) {
    ObjectId owner_id{c.owner_object_index, c.owner_object_generation};
    switch (c.kind) {
    case CallKind::Call:
        if (c.op && world_.world.resolve(owner_id)) {
            world_.guarded(c.owner, [&] { c.op->call(*c.owner, {}); });
        }
        break;
    case CallKind::Destroy:
        if (GameObject* o = world_.world.resolve(owner_id)) world_.world.destroy(*o);
        break;
    }
}

void Scheduler::resume_bucket(WaitCalendar::Bucket& b, WaitCalendar& waits, Ticks limit, const WaitEntry& stop) {
    // The waits to resume are a run from the head, taken at once: a resumed sequence can only
    // add waits due later, past the run. The list may move as they do, so it is indexed afresh.
    auto due = [&](const WaitEntry& w) { return w.due <= limit && earlier(w, stop); };
    const size_t begin = b.head;
    const auto end =
        static_cast<size_t>(std::partition_point(b.waits.begin() + begin, b.waits.end(), due) - b.waits.begin());
    waits.take(b, end);
    for (size_t i = begin; i < end; ++i) {
        if (i + kPrefetchWait < end) __builtin_prefetch(&b.waits[i + kPrefetchWait]);
        if (i + kPrefetchFrame < end) prefetch_frame(b.waits[i + kPrefetchFrame].frame);
        const WaitEntry& w = b.waits[i];
        resume_waiting(w.order, w.frame);
    }
}

void Scheduler::run_due() {
    // Scaled waits and delayed calls share one order.
    const Ticks scaled_limit = scaled_reached_;
    static constexpr WaitEntry kNoStop{kNever, UINT64_MAX, nullptr};
    for (;;) {
        WaitCalendar::Bucket* b = scaled_.due_bucket(scaled_limit);
        auto& calls = calls_.heap;
        const bool call_due = !calls.empty() && calls.front().due <= scaled_limit;
        if (call_due && (!b || earlier(calls.front(), b->first()))) {
            std::pop_heap(calls.begin(), calls.end(), Later{});
            CallEntry c = calls.back();
            calls.pop_back();
            fire(c);
            continue;
        }
        if (!b) break;
        const WaitEntry stop = call_due ? WaitEntry{calls.front().due, calls.front().order, nullptr} : kNoStop;
        resume_bucket(*b, scaled_, scaled_limit, stop);
    }
    const Ticks real_limit = real_reached_;
    while (WaitCalendar::Bucket* b = real_.due_bucket(real_limit)) resume_bucket(*b, real_, real_limit, kNoStop);
    resume_all(next_frame_due_);
}

void Scheduler::run_end_of_frame() {
    end_of_frame_due_.swap(end_of_frame_);
    resume_all(end_of_frame_due_);
}

void Scheduler::resume_all(AppendList<FrameWait>& waits) {
    // A resumed sequence asks for its next wait in the other list, so this one stays as it is.
    for (size_t i = 0, n = waits.size(); i < n; ++i) {
        if (i + kPrefetchFrame < n) prefetch_frame(waits[i + kPrefetchFrame].frame);
        resume_waiting(waits[i].ticket, waits[i].frame);
    }
    waits.clear();
}

// The host's calls, made by a sequence as it waits: the scheduler is the one host.
void SequenceHost::resume_after_scaled(void* frame, double seconds) {
    auto& s = static_cast<Scheduler&>(*this);
    s.scaled_.add(ticks_after(s.scaled_now_, seconds), s.ticket_for(frame), frame, s.scaled_reached_);
}

void SequenceHost::resume_after_real(void* frame, double seconds) {
    auto& s = static_cast<Scheduler&>(*this);
    s.real_.add(ticks_after(s.real_now_, seconds), s.ticket_for(frame), frame, s.real_reached_);
}

void SequenceHost::resume_next_frame(void* frame) {
    auto& s = static_cast<Scheduler&>(*this);
    s.next_frame_.emplace_back(s.ticket_for(frame), frame);
}

void SequenceHost::resume_end_of_frame(void* frame) {
    auto& s = static_cast<Scheduler&>(*this);
    s.end_of_frame_.emplace_back(s.ticket_for(frame), frame);
}

bool SequenceHost::await_child(SequenceId parent, Sequence child) {
    auto& s = static_cast<Scheduler&>(*this);
    Scheduler::Slot* p = s.slot(parent);
    if (!p) return false;
    SequenceId c = s.start(*p->owner, std::move(child), parent);
    // A child that ended at once lets the parent go on without a wait (unless it failed).
    p = s.slot(parent);
    return s.alive(c) || !p || p->handle.promise().stop_requested;
}

}  // namespace cm
