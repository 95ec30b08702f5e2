#pragma once
// run_button.h: the on-foot run button: a finger sliding onto it with the stick pushed runs.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ref.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;
class VirtualButton;
class VirtualJoystick;

class RunButton : public Component, public PointerHandler {
public:
    static void describe(TypeBuilder<RunButton>& t);
    void start() override;
    void on_pointer_enter() override;
    void on_pointer_exit() override;
    void on_pointer_down() override;

    // Presses the button when a pointer is over it and the stick is pushed beyond half-way.
    void CheckRun();
    // Writes the button's pressed state and its pressed look.
    void SetVirtualRunButton(bool buttonState);
    // After runningLockDuration of real time, a pointer still over the button locks the run.
    Sequence LockRunnningState();
    // The widget's pulse: up to scale 2, a short hold, back to 1.
    Sequence ButtonAnimation();

    Ref<VirtualJoystick> playerJoystick;
    float runningLockDuration = 2;  // seconds
    Ref<GameObject> lockImage;
    bool isHovering = false;
    bool isRunningLocked = false;
    Ref<VirtualButton> virtualRunButton;

private:
    // Started through these, the button holds the sequences' handles.
    void start_lock();
    void start_pulse();
    void unlock();
    Sequence scale_to(float target, float seconds);

    SequenceId lock_{};
    SequenceId pulse_{};
};

}  // namespace cm
