// run_button.cpp: pointer events, the run test, the run lock and the button's pulse.
#include "character/run_button.h"

#include <cmath>

#include "character_controls.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

// playerJoystick must be assigned before this runs, since it is dereferenced to reach its own
// object.
void RunButton::start() {
    playerJoystick = playerJoystick->game_object().get_component<VirtualJoystick>();
    virtualRunButton = game_object().get_component<VirtualButton>();
}

void RunButton::on_pointer_enter() {
    isHovering = true;
    CheckRun();
}

void RunButton::on_pointer_exit() {
    isHovering = false;
    // A finger that leaves before the lock comes cancels it; re-entering starts it afresh.
    stop_sequence(lock_);
    // A locked run stays pressed after the pointer leaves; an unlocked one is released here.
    SetVirtualRunButton(isRunningLocked);
}

void RunButton::on_pointer_down() {
    world().log().info(" Button Pressed");
    if (isRunningLocked) unlock();
}

void RunButton::CheckRun() {
    if (!isHovering || std::abs(playerJoystick->vertical()) <= 0.5f) return;
    world().log().info("Player is running!");
    SetVirtualRunButton(true);
    // Each passing call before the lock restarts the wait: with 2 seconds set, a second call at
    // 1.5 moves the lock to 3.5.
    if (!isRunningLocked) start_lock();
}

void RunButton::SetVirtualRunButton(bool buttonState) {
    virtualRunButton->set_pressed(buttonState);
    virtualRunButton->pressedLook = buttonState;
}

void RunButton::start_lock() {
    stop_sequence(lock_);
    lock_ = start_sequence(LockRunnningState());
}

void RunButton::start_pulse() {
    // One pulse at a time, so the widget always comes back to 1.
    stop_sequence(pulse_);
    pulse_ = start_sequence(ButtonAnimation());
}

Sequence RunButton::LockRunnningState() {
    co_await wait_real_seconds(runningLockDuration);
    // Leaving the button stops this wait, but the bound operation can start it with no pointer
    // over the button, so hovering is tested again.
    if (!isHovering) co_return;
    world().log().info("LOCK NOW");
    isRunningLocked = true;
    SetVirtualRunButton(true);
    start_pulse();
    lockImage->set_active(true);
}

void RunButton::unlock() {
    isRunningLocked = false;
    SetVirtualRunButton(false);
    // CheckRun starts no wait while locked, yet the bound operation can; one left pending would
    // lock the run again after this release.
    stop_sequence(lock_);
    lockImage->set_active(false);
    start_pulse();
}

// Nominally 0.4 seconds. The two scalings follow scaled time and the hold between them real time,
// so slow motion stretches only the scalings.
Sequence RunButton::ButtonAnimation() {
    co_await scale_to(2, 0.1f);
    co_await wait_real_seconds(0.15);
    co_await scale_to(1, 0.15f);
}

// Linear by scaled time, one step a frame, then exactly the target.
Sequence RunButton::scale_to(float target, float seconds) {
    // Reading the current scale lets a pulse that replaces another go on without a jump: cut off
    // at 1.6, it grows from 1.6 to 2.
    const Vector3 from = transform().local_scale();
    const Vector3 to = Vector3::one() * target;
    for (float elapsed = 0; elapsed < seconds; elapsed += world().delta_time()) {
        transform().set_local_scale(lerp(from, to, elapsed / seconds));
        co_await next_frame();
    }
    transform().set_local_scale(to);
}

void RunButton::describe(TypeBuilder<RunButton>& t) {
    t.field("playerJoystick", &RunButton::playerJoystick)
        .field("runningLockDuration", &RunButton::runningLockDuration)
        .field("lockImage", &RunButton::lockImage)
        .field("isHovering", &RunButton::isHovering)
        .field("isRunningLocked", &RunButton::isRunningLocked)
        .field("virtualRunButton", &RunButton::virtualRunButton)
        .op("CheckRun", &RunButton::CheckRun)
        .op("SetVirtualRunButton", &RunButton::SetVirtualRunButton)
        .op("LockRunnningState", &RunButton::start_lock)
        .op("ButtonAnimation", &RunButton::start_pulse);
}

}  // namespace cm
