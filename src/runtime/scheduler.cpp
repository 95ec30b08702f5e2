// scheduler.cpp: sequence slots, wait heaps and delayed calls.
#include "runtime/scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/registry.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// "Reached" allows this much, so whole-frame waits never slip a frame.
constexpr double kTimeEpsilon = 1e-6;

// Calendar buckets per second (a power of two, so a bucket's key is exact) and in the ring.
constexpr double kBucketsPerSecond = 64;
constexpr int64_t kRingBuckets = 256;
// Room each pooled bucket starts with, so a quiet world never grows one in a frame.
constexpr size_t kBucketReserve = 8;

// Due waits resume sequences scattered in memory: fetch the slot, then the coroutine frame, ahead.
constexpr size_t kPrefetchFrame = 8;
constexpr size_t kPrefetchSlot = 16;

size_t ring_slot(int64_t key) { return static_cast<size_t>(static_cast<uint64_t>(key) % kRingBuckets); }

// Due time, then order of asking.
template <class A, class B> bool earlier(const A& a, const B& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
}

struct Later {
    template <class T> bool operator()(const T& a, const T& b) const { return earlier(b, a); }
};

double bucket_key(double due) { return std::floor(due * kBucketsPerSecond); }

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
    slots_[id.index].running = false;
    auto& p = h.promise();
    if (p.error || p.stop_requested || h.done()) [[unlikely]]
        settle(id, h);
}

void Scheduler::settle(SequenceId id, Sequence::Handle h) {
    bool failed = false;
    if (h.promise().error) {
        failed = true;
        auto error = std::exchange(h.promise().error, nullptr);
        world_.guarded(slots_[id.index].owner, [&] { std::rethrow_exception(error); });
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

Scheduler::WaitCalendar::WaitCalendar() : ring_(kRingBuckets, kNoBucket) {}

std::vector<Scheduler::WaitEntry>& Scheduler::WaitCalendar::bucket_for(int64_t key) {
    uint32_t& index = ring_[ring_slot(key)];
    if (index == kNoBucket) {
        if (spare_.empty()) {
            index = static_cast<uint32_t>(pool_.size());
            pool_.emplace_back().reserve(kBucketReserve);
            spare_.reserve(pool_.size());
        } else {
            index = spare_.back();
            spare_.pop_back();
        }
    }
    return pool_[index];
}

void Scheduler::WaitCalendar::place(const WaitEntry& w) {
    // Compared before it is truncated: past the ring, or not a number, the heap keeps it.
    const double scaled = w.due * kBucketsPerSecond;
    if (!(scaled < static_cast<double>(cursor_ + kRingBuckets))) {
        far_.push_back(w);
        std::push_heap(far_.begin(), far_.end(), Later{});
        return;
    }
    // Earlier than the cursor can only be a negative wait: it joins the cursor's bucket. Past
    // it, truncation is the floor.
    const int64_t k = scaled <= static_cast<double>(cursor_) ? cursor_ : static_cast<int64_t>(scaled);
    bucket_for(k).push_back(w);
    ++in_ring_;
    if (k == cursor_) sorted_ = false;
}

void Scheduler::WaitCalendar::admit() {
    for (const WaitEntry& w : incoming_) place(w);
    incoming_.clear();
}

void Scheduler::WaitCalendar::advance(double limit) {
    if (in_ring_ > 0) {
        ++cursor_;
    } else {
        // Nothing in the ring: skip the empty buckets up to the limit or the heap's first wait.
        double to = bucket_key(limit);
        if (!far_.empty()) to = std::min(to, bucket_key(far_.front().due));
        cursor_ = std::max(cursor_ + 1, static_cast<int64_t>(to));
    }
    sorted_ = false;
    while (!far_.empty() && bucket_key(far_.front().due) < static_cast<double>(cursor_ + kRingBuckets)) {
        std::pop_heap(far_.begin(), far_.end(), Later{});
        WaitEntry w = far_.back();
        far_.pop_back();
        place(w);
    }
}

void Scheduler::WaitCalendar::sort_bucket(std::vector<WaitEntry>& bucket, size_t from) {
    const auto first = bucket.begin() + static_cast<std::ptrdiff_t>(from);
    if (std::is_sorted(first, bucket.end(), earlier<WaitEntry, WaitEntry>)) return;
    // Waits asked in one frame for the same time share their due, and arrive in asking order:
    // a bucket is mostly a few such runs. Order the runs, not the waits.
    const size_t n = bucket.size() - from;
    runs_.clear();
    for (size_t i = from; i < bucket.size() && runs_.size() * 4 <= n;) {
        size_t j = i + 1;
        while (j < bucket.size() && bucket[j].due == bucket[i].due && bucket[j].order > bucket[j - 1].order) ++j;
        runs_.push_back({i, j});
        i = j;
    }
    if (runs_.size() * 4 <= n) {
        std::sort(runs_.begin(), runs_.end(),
                  [&](const Run& a, const Run& b) { return earlier(bucket[a.begin], bucket[b.begin]); });
        sorted_copy_.clear();
        for (const Run& r : runs_)
            sorted_copy_.insert(sorted_copy_.end(), bucket.begin() + static_cast<std::ptrdiff_t>(r.begin),
                                bucket.begin() + static_cast<std::ptrdiff_t>(r.end));
        std::copy(sorted_copy_.begin(), sorted_copy_.end(), first);
    }
    // Runs that interleave in asking order, or too many runs: sort the waits themselves.
    if (!std::is_sorted(first, bucket.end(), earlier<WaitEntry, WaitEntry>))
        std::sort(first, bucket.end(), earlier<WaitEntry, WaitEntry>);
}

const Scheduler::WaitEntry* Scheduler::WaitCalendar::next_due(double limit) {
    for (;;) {
        uint32_t& index = ring_[ring_slot(cursor_)];
        if (index != kNoBucket) {
            auto& bucket = pool_[index];
            if (head_ < bucket.size()) {
                auto first = bucket.begin() + static_cast<std::ptrdiff_t>(head_);
                if (!sorted_) {
                    sort_bucket(bucket, head_);
                    sorted_ = true;
                }
                return first->due <= limit ? &*first : nullptr;
            }
            bucket.clear();
            spare_.push_back(index);
            index = kNoBucket;
            head_ = 0;
        }
        // Later buckets hold only waits past the limit.
        if (static_cast<double>(cursor_) >= bucket_key(limit)) return nullptr;
        if (in_ring_ == 0 && far_.empty()) return nullptr;
        advance(limit);
    }
}

void Scheduler::resume_after_scaled(SequenceId id, double seconds) {
    scaled_.add({world_.game_time + seconds, order_++, id});
}

void Scheduler::resume_after_real(SequenceId id, double seconds) {
    real_.add({world_.real_time + seconds, order_++, id});
}

void Scheduler::resume_next_frame(SequenceId id) { next_frame_.push_back(id); }

void Scheduler::resume_end_of_frame(SequenceId id) { end_of_frame_.push_back(id); }

void Scheduler::CallQueue::admit() {
    for (const CallEntry& c : incoming) {
        heap.push_back(c);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
    incoming.clear();
}

void Scheduler::invoke(Component& owner, const OpInfo& op, double seconds) {
    ObjectId o = owner.game_object().id();
    calls_.incoming.push_back({world_.game_time + seconds, order_++, CallKind::Call, &owner, o.index, o.generation, &op});
}

void Scheduler::cancel_invokes(const Component& owner) {
    for (auto* calls : {&calls_.heap, &calls_.incoming})
        for (auto& c : *calls)
            if (c.kind == CallKind::Call && c.owner == &owner) c.op = nullptr;
}

void Scheduler::destroy_later(GameObject& object, double seconds) {
    ObjectId o = object.id();
    calls_.incoming.push_back({world_.game_time + seconds, order_++, CallKind::Destroy, nullptr, o.index, o.generation, nullptr});
}

void Scheduler::begin_frame() {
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

inline void Scheduler::prefetch_ahead(const WaitCalendar& waits) const {
    if (const WaitEntry* w = waits.after(kPrefetchSlot); w && w->id.index < slots_.size())
        __builtin_prefetch(&slots_[w->id.index]);
    if (const WaitEntry* w = waits.after(kPrefetchFrame); w && w->id.index < slots_.size())
        if (Sequence::Handle h = slots_[w->id.index].handle) {
            // A frame spans two lines: the resume point and promise, then the sequence's locals.
            __builtin_prefetch(h.address());
            __builtin_prefetch(static_cast<char*>(h.address()) + 64);
        }
}

void Scheduler::run_due(double game_time, double real_time) {
    // Scaled waits and delayed calls share one order.
    const double scaled_limit = game_time + kTimeEpsilon;
    for (;;) {
        const WaitEntry* w = scaled_.next_due(scaled_limit);
        auto& calls = calls_.heap;
        if (!calls.empty() && calls.front().due <= scaled_limit && (!w || earlier(calls.front(), *w))) {
            std::pop_heap(calls.begin(), calls.end(), Later{});
            CallEntry c = calls.back();
            calls.pop_back();
            fire(c);
            continue;
        }
        if (!w) break;
        SequenceId id = w->id;
        prefetch_ahead(scaled_);
        scaled_.pop();
        resume(id);
    }
    const double real_limit = real_time + kTimeEpsilon;
    while (const WaitEntry* w = real_.next_due(real_limit)) {
        SequenceId id = w->id;
        prefetch_ahead(real_);
        real_.pop();
        resume(id);
    }
    for (SequenceId id : next_frame_due_) resume(id);
    next_frame_due_.clear();
}

void Scheduler::run_end_of_frame() {
    end_of_frame_due_.swap(end_of_frame_);
    for (SequenceId id : end_of_frame_due_) resume(id);
    end_of_frame_due_.clear();
}

}  // namespace cm
