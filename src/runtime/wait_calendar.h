#pragma once
// wait_calendar.h: sequences waiting on one clock, in order of due time, then of asking.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/append_list.h"

namespace cm {

// Clock times in ticks of 2^-20 s (about a microsecond). Waits asked in different frames for
// the same moment get the same due tick, so a frame's waits mostly arrive already in order.
using Ticks = int64_t;
inline constexpr Ticks kNever = INT64_MAX;
inline constexpr Ticks kLongAgo = INT64_MIN;

// About 140,000 years of ticks either way: past that a time is never, or long ago.
inline constexpr double kTicksPerSecond = 1 << 20;
inline constexpr double kTickRange = 0x1p62;

// The tick nearest `x` ticks; not a number or past any game's length: never. (Times before 0
// round toward it: any of them means "already due".)
inline Ticks nearest_tick(double x) {
    // One comparison: false for a time not a number, too.
    if (__builtin_fabs(x) < kTickRange) [[likely]]
        return static_cast<Ticks>(x + 0.5);
    return x > 0 || x != x ? kNever : -static_cast<Ticks>(kTickRange);
}
// The tick nearest a clock time.
inline Ticks ticks_at(double seconds) { return nearest_tick(seconds * kTicksPerSecond); }
// The tick nearest `now_in_ticks` (a clock time times kTicksPerSecond) plus `seconds`: the same
// as ticks_at(now + seconds), as scaling by a power of two is exact.
inline Ticks ticks_after(double now_in_ticks, double seconds) {
    return nearest_tick(seconds * kTicksPerSecond + now_in_ticks);
}
// The last tick a clock showing `seconds` has reached ("reached" allows 1e-6 s).
Ticks ticks_reached(double seconds);

// 24 bytes. `order` is unique: it is also the ticket the frame holds while it waits here.
struct WaitEntry {
    Ticks due;
    uint64_t order;
    // The sequence's coroutine frame, fetched ahead of its resume without a dependent load.
    void* frame;
};

// Due tick, then order of asking.
template <class A, class B> bool earlier(const A& a, const B& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
}

using WaitList = AppendList<WaitEntry>;

// Whether waits have been added in due order so far, and the latest due among them.
struct DueOrder {
    Ticks last_due = kLongAgo;
    bool ordered = true;
    // For a wait with the latest order there is: only its due can put it out of order.
    void note(Ticks due) {
        if (due < last_due) ordered = false;
        else last_due = due;
    }
};

// Waits by due tick: a ring of buckets 1/64 s wide over the next 4 s, and a heap for later
// ones that moves them in as the ring comes near. A bucket borrows a contiguous array from a
// pool while it holds waits, so memory follows the buckets in use, not the ring's length; an
// array keeps the room it grew to, so a steady rhythm of waits allocates nothing.
class WaitCalendar {
public:
    struct Bucket {
        WaitList waits;
        size_t head = 0;  // waits before it have been taken
        // Since the bucket came from the pool.
        DueOrder arrivals;
        const WaitEntry& first() const { return waits[head]; }
    };

    WaitCalendar();
    ~WaitCalendar();

    // `reached` is the clock's tick now: a wait already due then stays out until admit(), so it
    // resumes in a later frame; any other goes straight to its place. The common case, a
    // bucket of the ring with room, is inline; the rest is out of line, so this needs no stack.
    void add(Ticks due, uint64_t order, void* frame, Ticks reached) {
        const Ticks key = due >> kBucketShift;
        if (due <= reached) {
            if (incoming_.has_room()) [[likely]] {
                incoming_arrivals_.note(due);
                incoming_.push_unchecked({due, order, frame});
                return;
            }
        } else if (static_cast<uint64_t>(key - cursor_) < kRingBuckets) [[likely]] {
            Bucket* b = ring_[static_cast<size_t>(key) & (kRingBuckets - 1)];
            if (b && b->waits.has_room()) [[likely]] {
                b->arrivals.note(due);
                b->waits.push_unchecked({due, order, frame});
                return;
            }
        }
        add_slow(due, order, frame, reached);
    }
    // Called at the start of a frame: waits asked due since the last frame take their places.
    void admit();
    // The bucket whose first wait is the earliest one, in order, if it is due by `limit`.
    Bucket* due_bucket(Ticks limit);
    // Takes the waits of the bucket due_bucket() returned up to index `end`, at once, so the
    // loop resuming them keeps its place in a register.
    void take(Bucket& b, size_t end) { b.head = end; }

private:
    // A wait asked earlier (admitted or moved in from the heap) may tie with a later order.
    static void append(Bucket& b, const WaitEntry& w) {
        if (b.head < b.waits.size() && earlier(w, b.waits.back())) b.arrivals.ordered = false;
        b.arrivals.last_due = std::max(b.arrivals.last_due, w.due);
        b.waits.push_unchecked(w);
    }
    [[gnu::noinline]] void add_slow(Ticks due, uint64_t order, void* frame, Ticks reached);
    void place(const WaitEntry& w);
    Bucket& bucket_at(Ticks key);
    // 2^14 ticks: 1/64 s.
    static constexpr int kBucketShift = 14;
    static constexpr Ticks kRingBuckets = 256;

    Bucket* take_spare();
    void release(Bucket*& b);
    void advance(Ticks last);
    void order(Bucket& b);

    std::array<Bucket*, kRingBuckets> ring_{};
    std::vector<std::unique_ptr<Bucket>> pool_;
    std::vector<Bucket*> spare_;
    std::vector<WaitEntry> far_;
    WaitList incoming_;
    DueOrder incoming_arrivals_;
    struct Run {
        size_t begin, end;
    };
    std::vector<Run> runs_;
    std::vector<WaitEntry> scratch_;
    Ticks cursor_ = 0;
    // Ring slots holding a bucket: only the cursor's may have no waits left.
    size_t buckets_ = 0;
};

}  // namespace cm
