// wait_calendar.cpp: ticks, the ring of buckets and the far heap.
#include "runtime/wait_calendar.h"

#include <algorithm>

namespace cm {
namespace {

// "Reached" allows this much, so whole-frame waits never slip a frame.
constexpr double kTimeEpsilon = 1e-6;
// Room each pooled bucket starts with, so a quiet world never grows one in a frame.
constexpr size_t kBucketReserve = 8;

struct Later {
    bool operator()(const WaitEntry& a, const WaitEntry& b) const { return earlier(b, a); }
};

}  // namespace

Ticks ticks_reached(double seconds) {
    const double x = (seconds + kTimeEpsilon) * kTicksPerSecond;
    if (!(x < kTickRange)) return kNever - 1;
    if (x <= -kTickRange) return -static_cast<Ticks>(kTickRange);
    const auto t = static_cast<Ticks>(x);
    return static_cast<double>(t) > x ? t - 1 : t;
}

WaitCalendar::WaitCalendar() = default;

WaitCalendar::~WaitCalendar() = default;

WaitCalendar::Bucket* WaitCalendar::take_spare() {
    if (!spare_.empty()) {
        Bucket* b = spare_.back();
        spare_.pop_back();
        return b;
    }
    Bucket* b = pool_.emplace_back(std::make_unique<Bucket>()).get();
    b->waits.reserve(kBucketReserve);
    spare_.reserve(pool_.size());
    return b;
}

void WaitCalendar::release(Bucket*& b) {
    b->waits.clear();
    b->head = 0;
    b->arrivals = {};
    spare_.push_back(b);
    b = nullptr;
    --buckets_;
}

void WaitCalendar::add_slow(Ticks due, uint64_t order, void* frame, Ticks reached) {
    if (due <= reached) {
        incoming_arrivals_.note(due, order);
        incoming_.emplace_back(due, order, frame);
    } else {
        place({due, order, frame});
    }
}

void WaitCalendar::place(const WaitEntry& w) {
    Ticks key = w.due >> kBucketShift;
    if (key >= cursor_ + kRingBuckets) {
        far_.push_back(w);
        std::push_heap(far_.begin(), far_.end(), Later{});
        return;
    }
    // Earlier than the cursor can only be a wait asked due: it joins the cursor's bucket.
    Bucket& b = bucket_at(std::max(key, cursor_));
    if (!b.waits.has_room()) b.waits.reserve(std::max(kBucketReserve, b.waits.size() * 2));
    append(b, w);
}

WaitCalendar::Bucket& WaitCalendar::bucket_at(Ticks key) {
    Bucket*& b = ring_[static_cast<size_t>(key) & (kRingBuckets - 1)];
    if (!b) {
        b = take_spare();
        ++buckets_;
    }
    return *b;
}

void WaitCalendar::admit() {
    if (incoming_.empty()) return;
    // Waits asked already due nearly all join the cursor's bucket. Its taken waits go first: a
    // cursor that stays on one bucket (a paused clock) would grow it every frame.
    Bucket& now = bucket_at(cursor_);
    now.waits.drop_front(now.head);
    now.head = 0;
    if (now.waits.empty() && incoming_arrivals_.ordered && (incoming_arrivals_.last_due >> kBucketShift) <= cursor_) {
        // It has none left and they came in order: they become its waits as they are. The
        // lists trade arrays, so both keep the room they grew to.
        now.waits.swap(incoming_);
        now.arrivals = incoming_arrivals_;
    } else {
        const size_t need = now.waits.size() + incoming_.size();
        if (need > now.waits.capacity()) now.waits.reserve(std::max(need, now.waits.capacity() * 2));
        for (const WaitEntry& w : incoming_) {
            if ((w.due >> kBucketShift) <= cursor_)
                append(now, w);
            else
                place(w);
        }
    }
    incoming_.clear();
    incoming_arrivals_ = {};
}

void WaitCalendar::advance(Ticks last) {
    if (buckets_ > 0) {
        ++cursor_;
    } else {
        // Nothing in the ring: skip the empty buckets up to the limit or the heap's first wait.
        Ticks to = last;
        if (!far_.empty()) to = std::min(to, far_.front().due >> kBucketShift);
        cursor_ = std::max(cursor_ + 1, to);
    }
    while (!far_.empty() && (far_.front().due >> kBucketShift) < cursor_ + kRingBuckets) {
        std::pop_heap(far_.begin(), far_.end(), Later{});
        WaitEntry w = far_.back();
        far_.pop_back();
        place(w);
    }
}

void WaitCalendar::order(Bucket& b) {
    b.arrivals.ordered = true;
    WaitEntry* const first = b.waits.begin() + b.head;
    WaitEntry* const last = b.waits.end();
    auto by_due = earlier<WaitEntry, WaitEntry>;
    if (std::is_sorted(first, last, by_due)) return;
    // Waits asked in one frame for the same tick arrive in asking order: a bucket is mostly a
    // few such runs. Order the runs, not the waits.
    const auto n = static_cast<size_t>(last - first);
    runs_.clear();
    for (size_t i = 0; i < n && runs_.size() * 4 <= n;) {
        size_t j = i + 1;
        while (j < n && first[j].due == first[i].due && first[j].order > first[j - 1].order) ++j;
        runs_.push_back({i, j});
        i = j;
    }
    if (runs_.size() * 4 <= n) {
        std::sort(runs_.begin(), runs_.end(),
                  [&](const Run& a, const Run& b) { return by_due(first[a.begin], first[b.begin]); });
        scratch_.clear();
        for (const Run& r : runs_) scratch_.insert(scratch_.end(), first + r.begin, first + r.end);
        std::copy(scratch_.begin(), scratch_.end(), first);
    }
    // Runs that interleave in asking order, or too many runs: sort the waits themselves.
    if (!std::is_sorted(first, last, by_due)) std::sort(first, last, by_due);
}

WaitCalendar::Bucket* WaitCalendar::due_bucket(Ticks limit) {
    const Ticks last = limit >> kBucketShift;
    for (;;) {
        Bucket*& b = ring_[static_cast<size_t>(cursor_) & (kRingBuckets - 1)];
        if (b) {
            if (b->head < b->waits.size()) {
                if (!b->arrivals.ordered) order(*b);
                return b->first().due <= limit ? b : nullptr;
            }
            release(b);
        }
        // Later buckets hold only waits past the limit.
        if (cursor_ >= last) return nullptr;
        if (buckets_ == 0 && far_.empty()) {
            cursor_ = last;
            return nullptr;
        }
        advance(last);
    }
}

}  // namespace cm
