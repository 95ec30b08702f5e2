#pragma once
// storage_sync.h: copies the saved state to lasting storage after each landed write, one copy at a
// time. A copy that fails is kept and tried again; the delay is reported once until a copy lands.
#include <string>

#include "engine/log.h"

namespace cm::web {

class StorageSync {
public:
    enum class State { Running, Landed, Failed };
    // What does the copying (the browser's file system to its IndexedDB, in the page).
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void start() = 0;
        // The copy started last: still running, landed, or failed with error set.
        virtual State poll(std::string& error) = 0;
    };

    // A failed copy is tried again after this many frames.
    static constexpr int kRetryFrames = 30;

    StorageSync(Backend& backend, const Log& log, std::string where);
    // A write landed in the store's file: it is copied now, or after the copy under way.
    void wrote();
    // Once a frame: follows the copy under way, starts the next one that is due.
    void frame();
    // Nothing written is waiting for a copy.
    bool settled() const { return !dirty_ && !running_; }

private:
    void start();

    Backend& backend_;
    const Log& log_;
    std::string where_;
    bool dirty_ = false;    // written since the last copy started
    bool running_ = false;  // a copy is under way
    bool delayed_ = false;  // a copy failed and none has landed since
    int wait_ = 0;          // frames before a failed copy is tried again
};

}  // namespace cm::web
