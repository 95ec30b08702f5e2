// storage_sync.cpp: one copy at a time, retried after a failure, reported once.
#include "web/storage_sync.h"

#include <utility>

namespace cm::web {

StorageSync::StorageSync(Backend& backend, const Log& log, std::string where)
    : backend_(backend), log_(log), where_(std::move(where)) {}

void StorageSync::wrote() {
    dirty_ = true;
    if (!running_ && wait_ == 0) start();
}

void StorageSync::start() {
    dirty_ = false;
    running_ = true;
    backend_.start();
}

void StorageSync::frame() {
    if (running_) {
        std::string error;
        const State s = backend_.poll(error);
        if (s == State::Running) return;
        running_ = false;
        if (s == State::Failed) {
            // What that copy carried is still to be copied.
            dirty_ = true;
            wait_ = kRetryFrames;
            if (!std::exchange(delayed_, true)) log_.warning("saving delayed: " + error + " (" + where_ + ")");
            return;
        }
        if (delayed_ && !dirty_) {
            delayed_ = false;
            log_.info("saving caught up (" + where_ + ")");
        }
    }
    if (wait_ > 0 && --wait_ > 0) return;
    if (dirty_) start();
}

}  // namespace cm::web
