#pragma once
// saved_state.h: the player's persistent key-value store (integer, float and string values).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

class Log;

enum class StoredType { Int, Float, String };

// One stored key with its type and its value as text (as the write listener gives it).
struct StoredEntry {
    std::string key;
    StoredType type = StoredType::Int;
    std::string value;
};

class SavedState {
public:
    // Called after every write that landed, with the key, its type and the value as text.
    using WriteListener = std::function<void(std::string_view key, StoredType, std::string_view value)>;

    // Opens (or creates) the store at path; ":memory:" keeps nothing. A damaged file is moved
    // aside with one error line on the log and a fresh store takes its place; a file that cannot
    // be written, or another program's database, is reported once and the session runs in memory.
    // A file locked by another program or on a full disk is played from its values, read-only,
    // until it can be written.
    static std::unique_ptr<SavedState> open(const std::string& path, Log& log);
    virtual ~SavedState() = default;

    // Reads return def when the key is absent or holds another type.
    virtual int get_int(std::string_view key, int def = 0) = 0;
    virtual float get_float(std::string_view key, float def = 0.0f) = 0;
    virtual std::string get_string(std::string_view key, std::string_view def = {}) = 0;
    virtual bool has_key(std::string_view key) = 0;
    // The type the key holds; empty when it is absent.
    virtual std::optional<StoredType> type_of(std::string_view key) = 0;
    // Every key in byte order, read-only (an inspector's listing). out is overwritten in place,
    // so a caller that lists each frame keeps its strings' room.
    virtual void list(std::vector<StoredEntry>& out) = 0;

    // Each write is committed before it returns. One that cannot land now (another program holds
    // the file past the busy timeout, a full disk) is kept, in order, and tried again at each
    // retry() and each later write until it lands; reads see it meanwhile. The listener hears a
    // write when it lands.
    virtual void set_int(std::string_view key, int value) = 0;
    virtual void set_float(std::string_view key, float value) = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;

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

// "prefix" + index in plain decimal: level0, car3.
std::string indexed_key(std::string_view prefix, int index);

// "int", "float" or "string".
const char* stored_type_name(StoredType type);

}  // namespace cm
