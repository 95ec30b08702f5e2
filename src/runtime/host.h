#pragma once
// host.h: what drives a world from outside the game: the runtime's world, input and store.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app.h"
#include "engine/saved_state.h"
#include "engine/world.h"

namespace cm {

// The saved state as its owner sees it: opened, synced and listened to.
class HostStore : public SavedState {
public:
    // Called after every write that landed, with the key, its type and the value as text.
    using WriteListener = std::function<void(std::string_view key, StoredType, std::string_view value)>;

    // Opens (or creates) the store at path; ":memory:" keeps nothing. A damaged file is moved
    // aside with one error line on the log and a fresh store takes its place; a file that cannot
    // be written, or another program's database, is reported once and the session runs in memory.
    // A file locked by another program or on a full disk is played from its values, read-only,
    // until it can be written. A file deleted or replaced while the game runs is noticed at the
    // next write, reported once, and this session's values written to a fresh file there.
    static std::unique_ptr<HostStore> open(const std::string& path, Log& log);

    // Tries the kept writes again without waiting for a lock (once a frame); nothing when none is kept.
    virtual void retry() = 0;
    // The last attempt at the kept writes (quit): those that still cannot land are named in one
    // error line and given up.
    virtual void finish() = 0;

    // Checkpoints the journal into the database file with a full sync (scene loads, pause, quit).
    virtual void sync() = 0;

    void set_listener(WriteListener listener) { listener_ = std::move(listener); }

protected:
    void notify(std::string_view key, StoredType type, std::string_view value) const {
        if (listener_) listener_(key, type, value);
    }

private:
    WriteListener listener_;
};

// The input as the platform (or the runner) sets it between frames.
class HostInput final : public Input {
public:
    using Input::end_frame;
    using Input::set_axis;
};

// The world a host owns and steps; game code sees it as a World.
class HostWorld final : public World {
public:
    // The world's internals (runtime/world_state.h).
    using State = World::Host;

    // Without a store the world keeps its saved state in memory.
    explicit HostWorld(const Registry& registry, std::unique_ptr<HostStore> store = nullptr);
    ~HostWorld();

    // Runs one frame of real_dt seconds (see runtime/frame_loop.h for the order).
    void step(double real_dt);
    void set_observer(WorldObserver* observer);
    void set_content(ContentSource* content);
    void replace_store(std::unique_ptr<HostStore> store);
    HostStore& store() const;
    HostInput& input();

    State& state() const { return *state_; }

private:
    std::unique_ptr<State> state_;
};

using WorldState = HostWorld::State;

// Every world is a host's: the runtime made it.
inline HostWorld& host(World& world) { return static_cast<HostWorld&>(world); }
inline const HostWorld& host(const World& world) { return static_cast<const HostWorld&>(world); }

}  // namespace cm
