#pragma once
// saved_state.h: the player's persistent key-value store (integer, float and string values).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

enum class StoredType { Int, Float, String };

// One stored key with its type and its value as text (as the write listener gives it).
struct StoredEntry {
    std::string key;
    StoredType type = StoredType::Int;
    std::string value;
};

// What game code reads and writes; the runtime opens, syncs and listens to it (runtime/host.h).
class SavedState {
public:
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
};

// "prefix" + index in plain decimal: level0, car3.
std::string indexed_key(std::string_view prefix, int index);

// "int", "float" or "string".
const char* stored_type_name(StoredType type);

}  // namespace cm
