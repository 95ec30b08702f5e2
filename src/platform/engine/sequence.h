#pragma once
// sequence.h: timed sequences: coroutines owned by a component that wait on game or real time.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/handle.h"

namespace cm {

class Component;

namespace detail {
// A sequence's frame comes from its component's world.
void* new_sequence_frame(Component& owner, std::size_t bytes);
void delete_sequence_frame(void* frame, std::size_t bytes) noexcept;
}  // namespace detail

// The engine side of a sequence: where a suspended sequence asks to be resumed. `frame` is the
// sequence's coroutine frame. The runtime's scheduler is the one host, so the calls are direct.
class SequenceHost {
public:
    void resume_after_scaled(void* frame, double seconds);
    void resume_after_real(void* frame, double seconds);
    void resume_next_frame(void* frame);
    void resume_end_of_frame(void* frame);
    // Runs child as part of parent; true when parent must wait for it to end.
    bool await_child(SequenceId parent, class Sequence child);

protected:
    SequenceHost() = default;
    ~SequenceHost() = default;
};

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        SequenceHost* host = nullptr;
        SequenceId id{};
        bool stop_requested = false;
        // The scheduler has work after this resume: the sequence was stopped, failed or ended.
        // One flag, so a resume checks one byte.
        bool needs_settling = false;
        std::exception_ptr error;

        // Sequences are member functions of components: the component comes first. There is
        // no other way to make one, so a sequence that belongs to no component does not build.
        template <class Owner, class... Args>
            requires std::is_base_of_v<Component, Owner>
        static void* operator new(std::size_t bytes, Owner& owner, const Args&...) {
            return detail::new_sequence_frame(owner, bytes);
        }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            detail::delete_sequence_frame(frame, bytes);
        }

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            needs_settling = true;
            return {};
        }
        void return_void() noexcept {}
        // A configuration fault (already logged) or any other exception ends the sequence.
        void unhandled_exception() noexcept {
            error = std::current_exception();
            needs_settling = true;
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine to the engine.
    Handle release() { return std::exchange(handle_, {}); }

    // co_await child(): the child runs on the same component; the parent goes on when it ends,
    // and ends with it when it fails.
    auto operator co_await() && {
        struct ChildWait {
            Sequence child;
            bool await_ready() const noexcept { return false; }
            bool await_suspend(Handle parent) {
                auto& p = parent.promise();
                if (p.stop_requested || !p.host) return true;
                return p.host->await_child(p.id, std::move(child));
            }
            void await_resume() const noexcept {}
        };
        return ChildWait{std::move(*this)};
    }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {

// One awaiter type per kind of wait, holding only what it needs: awaiters live in the frame.
template <bool RealTime> struct TimedWait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    // A sequence stopped while it ran still asks: its frame is gone by the time the wait comes
    // due, and a wait for a frame no longer holding its sequence is skipped.
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        if constexpr (RealTime)
            p.host->resume_after_real(h.address(), seconds);
        else
            p.host->resume_after_scaled(h.address(), seconds);
    }
    void await_resume() const noexcept {}
};

template <bool EndOfFrame> struct FrameWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        if constexpr (EndOfFrame)
            p.host->resume_end_of_frame(h.address());
        else
            p.host->resume_next_frame(h.address());
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// co_await wait_seconds(s): resumes in the first frame whose scaled time reaches now + s.
inline detail::TimedWait<false> wait_seconds(double s) { return {s}; }
// co_await wait_real_seconds(s): the same on unscaled real time.
inline detail::TimedWait<true> wait_real_seconds(double s) { return {s}; }
// co_await next_frame(): resumes in the next frame's sequence phase.
inline detail::FrameWait<false> next_frame() { return {}; }
// co_await end_of_frame(): resumes after this frame's render.
inline detail::FrameWait<true> end_of_frame() { return {}; }

}  // namespace cm
