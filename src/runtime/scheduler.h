#pragma once
// scheduler.h: resumes suspended sequences and runs delayed calls when their time comes.
#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/handle.h"
#include "engine/sequence.h"
#include "runtime/host.h"
#include "runtime/wait_calendar.h"

namespace cm {

class Component;
class GameObject;
struct OpInfo;

class Scheduler final : public SequenceHost {
public:
    explicit Scheduler(WorldState& world);
    ~Scheduler();

    SequenceId start(Component& owner, Sequence seq, SequenceId parent = {});
    void stop_all(Component& owner);
    // Stops id only when owner started it: a component stops none but its own.
    void stop_one(const Component& owner, SequenceId id);
    void invoke(Component& owner, const OpInfo& op, double seconds);
    void cancel_invokes(const Component& owner);
    void destroy_later(GameObject& object, double seconds);
    bool alive(SequenceId id) const;
    size_t running_count() const { return slots_.size() - free_.size(); }

    // Called once at the start of each frame, once the clocks have moved on: waits asked for
    // before now become eligible.
    void begin_frame();
    // Scaled and real-time waits that are due, next-frame waits, delayed calls and destroys.
    void run_due();
    void run_end_of_frame();

private:
    // Its calls, made by sequences as they wait, are written in scheduler.cpp.
    friend class SequenceHost;

    struct Slot {
        Sequence::Handle handle{};
        Component* owner = nullptr;
        // The sequence that awaits this one, if any: kept here, not in the frame, as only an
        // end reads it.
        SequenceId parent{};
        uint32_t generation = 1;
    };
    // A sequence waiting for the next frame or the end of this one, with its wait's ticket.
    struct FrameWait {
        uint64_t ticket;
        void* frame;
    };
    enum class CallKind : uint8_t { Call, Destroy };
    struct CallEntry {
        Ticks due;
        uint64_t order;
        CallKind kind;
        Component* owner;
        uint32_t owner_object_index;
        uint32_t owner_object_generation;
        const OpInfo* op;
    };

    // Delayed calls and destroys: few, so a plain heap; `incoming` as for waits.
    struct CallQueue {
        std::vector<CallEntry> heap;
        std::vector<CallEntry> incoming;
        void admit();
    };

    Slot* slot(SequenceId id);
    void resume(SequenceId id);
    // Runs the sequence, then settles it if it must.
    [[gnu::always_inline]] inline void run(Sequence::Handle h);
    static bool is_running(Sequence::Handle h);
    // Resumes the sequence in `frame` if it still waits on `ticket`: what its frame says, so a
    // wait whose sequence has ended reads no slot. (A sequence that waits is not running.)
    [[gnu::always_inline]] inline void resume_waiting(uint64_t ticket, void* frame);
    uint64_t ticket_for(void* frame);
    // After a resume that faulted, was stopped or ended: reports, ends it, wakes or stops its parent.
    [[gnu::noinline]] void settle(Sequence::Handle h);
    void stop(SequenceId id);
    void finish(SequenceId id);
    // Resumes the bucket's waits due by `limit` and asked before `stop`.
    void resume_bucket(WaitCalendar::Bucket& b, WaitCalendar& waits, Ticks limit, const WaitEntry& stop);
    // Resumes a frame's next-frame or end-of-frame waits, then empties the list.
    void resume_all(AppendList<FrameWait>& waits);
    void fire(const CallEntry& c);
    // The clocks move only between frames: what a wait needs of them is read once a frame.
    void read_clocks();

    WorldState& world_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    WaitCalendar scaled_;
    WaitCalendar real_;
    CallQueue calls_;
    AppendList<FrameWait> next_frame_;
    AppendList<FrameWait> next_frame_due_;
    AppendList<FrameWait> end_of_frame_;
    AppendList<FrameWait> end_of_frame_due_;
    // Asking order of waits and delayed calls; as a wait's ticket, 0 is none.
    uint64_t order_ = 1;
    // Each clock's time in ticks, not rounded.
    double scaled_now_;
    double real_now_;
    // This frame's ticks on each clock: waits due by them resume from the next frame on.
    Ticks scaled_reached_;
    Ticks real_reached_;
};

}  // namespace cm
