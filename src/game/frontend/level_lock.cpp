// level_lock.cpp: the lock badge and the locked-level notice.
#include "frontend/level_lock.h"

#include "engine/reflect.h"
#include "engine/ui.h"

namespace cm {

void LevelLock::update() {
    const bool locked = !button->interactable;
    if (badge->active_self() != locked) badge->set_active(locked);
}

void LevelLock::Tapped() {
    if (button->interactable) return;
    noticeText->set_text(reason);
    notice->set_active(true);
    // A second tap keeps the notice up for the whole time again.
    stop_sequence(hiding_);
    hiding_ = start_sequence(HideNotice());
}

Sequence LevelLock::HideNotice() {
    co_await wait_seconds(noticeSeconds);
    notice->set_active(false);
}

void LevelLock::describe(TypeBuilder<LevelLock>& t) {
    t.field("button", &LevelLock::button)
        .field("badge", &LevelLock::badge)
        .field("notice", &LevelLock::notice)
        .field("noticeText", &LevelLock::noticeText)
        .field("reason", &LevelLock::reason)
        .field("noticeSeconds", &LevelLock::noticeSeconds)
        .op("Tapped", &LevelLock::Tapped);
}

}  // namespace cm
