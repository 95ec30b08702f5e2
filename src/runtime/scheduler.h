#pragma once
// scheduler.h: resumes suspended sequences and runs delayed calls when their time comes.
#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/handle.h"
#include "engine/sequence.h"

namespace cm {

class Component;
class GameObject;
struct OpInfo;
struct WorldState;

class Scheduler final : public SequenceHost {
public:
    explicit Scheduler(WorldState& world) : world_(world) {}
    ~Scheduler();

    SequenceId start(Component& owner, Sequence seq, SequenceId parent = {});
    void stop_all(Component& owner);
    void invoke(Component& owner, const OpInfo& op, double seconds);
    void cancel_invokes(const Component& owner);
    void destroy_later(GameObject& object, double seconds);
    bool alive(SequenceId id) const;
    size_t running_count() const { return slots_.size() - free_.size(); }

    // Called once at the start of each frame: waits asked for before now become eligible.
    void begin_frame();
    // Scaled and real-time waits that are due, next-frame waits, delayed calls and destroys.
    void run_due(double game_time, double real_time);
    void run_end_of_frame();

    void resume_after_scaled(SequenceId id, double seconds) override;
    void resume_after_real(SequenceId id, double seconds) override;
    void resume_next_frame(SequenceId id) override;
    void resume_end_of_frame(SequenceId id) override;
    bool await_child(SequenceId parent, Sequence child) override;

private:
    struct Slot {
        Sequence::Handle handle{};
        Component* owner = nullptr;
        uint32_t generation = 1;
        bool running = false;
    };
    // A sequence waiting on a clock: 24 bytes, so the waits of a frame share few cache lines.
    struct WaitEntry {
        double due;
        uint64_t order;
        SequenceId id;
    };
    enum class CallKind : uint8_t { Call, Destroy };
    struct CallEntry {
        double due;
        uint64_t order;
        CallKind kind;
        Component* owner;
        uint32_t owner_object_index;
        uint32_t owner_object_generation;
        const OpInfo* op;
    };

    // Waits by due time: a ring of buckets 1/64 s wide over the next 4 s, each sorted when the
    // cursor reaches it, and a heap for later ones that moves them in as the ring comes near.
    // Buckets borrow their storage from a pool while they hold waits, so memory follows the
    // waits in flight, not the ring's length. Waits asked for since the frame began stay in
    // `incoming` until admit(), so they are eligible from the next frame.
    class WaitCalendar {
    public:
        WaitCalendar();
        void add(const WaitEntry& w) { incoming_.push_back(w); }
        void admit();
        // The earliest wait due by `limit`, or null; pop() takes it.
        const WaitEntry* next_due(double limit);
        void pop() {
            ++head_;
            --in_ring_;
        }
        // The wait `n` places after the one next_due() returned, if it is in the same bucket.
        const WaitEntry* after(size_t n) const {
            const auto& bucket = pool_[ring_[static_cast<size_t>(static_cast<uint64_t>(cursor_) % ring_.size())]];
            return head_ + n < bucket.size() ? &bucket[head_ + n] : nullptr;
        }

    private:
        static constexpr uint32_t kNoBucket = UINT32_MAX;
        struct Run {
            size_t begin, end;
        };
        std::vector<WaitEntry>& bucket_for(int64_t key);
        void sort_bucket(std::vector<WaitEntry>& bucket, size_t from);
        void place(const WaitEntry& w);
        void advance(double limit);

        std::vector<uint32_t> ring_;
        std::vector<std::vector<WaitEntry>> pool_;
        std::vector<uint32_t> spare_;
        std::vector<WaitEntry> far_;
        std::vector<WaitEntry> incoming_;
        std::vector<Run> runs_;
        std::vector<WaitEntry> sorted_copy_;
        int64_t cursor_ = 0;
        size_t head_ = 0;
        size_t in_ring_ = 0;
        bool sorted_ = false;
    };

    // Delayed calls and destroys: few, so a plain heap; `incoming` as for waits.
    struct CallQueue {
        std::vector<CallEntry> heap;
        std::vector<CallEntry> incoming;
        void admit();
    };

    Slot* slot(SequenceId id);
    void resume(SequenceId id);
    // After a resume that faulted, was stopped or ended: reports, ends it, wakes or stops its parent.
    [[gnu::noinline]] void settle(SequenceId id, Sequence::Handle h);
    void stop(SequenceId id);
    void finish(SequenceId id);
    // Inlined: out of line, GCC finds a function of prefetches alone pure and drops its calls.
    [[gnu::always_inline]] inline void prefetch_ahead(const WaitCalendar& waits) const;
    void fire(const CallEntry& c);

    WorldState& world_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    WaitCalendar scaled_;
    WaitCalendar real_;
    CallQueue calls_;
    std::vector<SequenceId> next_frame_;
    std::vector<SequenceId> next_frame_due_;
    std::vector<SequenceId> end_of_frame_;
    std::vector<SequenceId> end_of_frame_due_;
    uint64_t order_ = 0;
};

}  // namespace cm
