#pragma once
// wait_calendar.h: sequences waiting on one clock, in order of due time, then of asking.
//
// What holds between calls, with keys in buckets of 1/64 s (due >> kBucketShift):
// - Orders are unique and grow: a wait asked later has a larger one. Waits resume by
//   earlier(): due tick, then order.
// - The cursor is the key of the bucket being taken; no wait of an earlier key is left
//   anywhere but in the cursor's bucket.
// - ring_[key % 256] is null or the bucket of one key in [cursor, cursor + 256). It holds the
//   waits of that key; the cursor's also takes waits of earlier keys (asked already due).
// - A bucket's waits before `head` are taken (resumed or skipped); the rest are untaken. While
//   its DueOrder says ordered, the untaken ones are in earlier() order; order() sorts them
//   before the first is read.
// - far_ is a heap (earliest on top) of the waits whose key is cursor + 256 or later; each
//   moves into the ring as the cursor comes within 256 buckets of it.
// - incoming_ holds the waits asked already due (due <= the clock's reached tick then), in
//   asking order, with their own DueOrder; admit() moves them in at the start of the next
//   frame, so none resumes in the frame it was asked in.
// - buckets_ counts the non-null ring slots; only the cursor's may have no untaken waits.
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

// Whether waits came in earlier() order so far, and the latest of them: the one rule for a
// bucket and for the due list, whether a wait is newly asked or moved in from elsewhere.
struct DueOrder {
    Ticks last_due = kLongAgo;
    uint64_t last_order = 0;
    bool ordered = true;
    void note(Ticks due, uint64_t order) {
        if (due < last_due || (due == last_due && order < last_order)) {
            ordered = false;
        } else {
            last_due = due;
            last_order = order;
        }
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
                incoming_arrivals_.note(due, order);
                incoming_.push_unchecked({due, order, frame});
                return;
            }
        } else if (static_cast<uint64_t>(key - cursor_) < kRingBuckets) [[likely]] {
            Bucket* b = ring_[static_cast<size_t>(key) & (kRingBuckets - 1)];
            if (b && b->waits.has_room()) [[likely]] {
                b->arrivals.note(due, order);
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
    // A wait admitted or moved in from the heap, into a bucket with room.
    static void append(Bucket& b, const WaitEntry& w) {
        b.arrivals.note(w.due, w.order);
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
