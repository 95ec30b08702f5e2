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
    enum class TimerKind : uint8_t { Resume, Call, Destroy };
    struct Timer {
        double due;
        uint64_t order;
        TimerKind kind;
        SequenceId id;
        Component* owner;
        uint32_t owner_object_index;
        uint32_t owner_object_generation;
        const OpInfo* op;
    };
    struct Later {
        bool operator()(const Timer& a, const Timer& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    // Timers asked for since the frame began wait in `incoming`, out of the heap, so the due
    // loop never pops them only to put them back; begin_frame moves them in.
    struct TimerQueue {
        std::vector<Timer> heap;
        std::vector<Timer> incoming;
        void admit();
    };

    Slot* slot(SequenceId id);
    void resume(SequenceId id);
    void stop(SequenceId id);
    void finish(SequenceId id);
    void push(TimerQueue& queue, Timer t);
    void run_heap(std::vector<Timer>& heap, double now);
    void fire(const Timer& t);

    WorldState& world_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    TimerQueue scaled_;
    TimerQueue real_;
    std::vector<SequenceId> next_frame_;
    std::vector<SequenceId> next_frame_due_;
    std::vector<SequenceId> end_of_frame_;
    std::vector<SequenceId> end_of_frame_due_;
    uint64_t order_ = 0;
};

}  // namespace cm
