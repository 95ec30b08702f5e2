#pragma once
// sqlite_saved_state.h: the saved-state store kept in one SQLite table, in WAL mode.
#include <string>
#include <string_view>

#include "runtime/host.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cm {

class SqliteSavedState final : public HostStore {
public:
    // Never fails: a damaged file is moved aside; a file that cannot be written is played from
    // its values in memory; another program's database is left untouched and a store that cannot
    // be created at all falls back to memory. Each is one line on the log.
    SqliteSavedState(const std::string& path, Log& log);
    ~SqliteSavedState() override;
    SqliteSavedState(const SqliteSavedState&) = delete;
    SqliteSavedState& operator=(const SqliteSavedState&) = delete;

    int get_int(std::string_view key, int def = 0) override;
    float get_float(std::string_view key, float def = 0.0f) override;
    std::string get_string(std::string_view key, std::string_view def = {}) override;
    bool has_key(std::string_view key) override;
    std::optional<StoredType> type_of(std::string_view key) override;
    void list(std::vector<StoredEntry>& out) override;

    void set_int(std::string_view key, int value) override;
    void set_float(std::string_view key, float value) override;
    void set_string(std::string_view key, std::string_view value) override;

    void sync() override;

private:
    // Fresh: a readable database without our table yet. Foreign: another program's database.
    enum class Outcome { Ok, Fresh, Damaged, Foreign, Unwritable, Failed };

    Outcome connect(const std::string& file, std::string& why);
    static Outcome failure(int rc);
    // Checks that an open database is intact and holds nothing but our table.
    static Outcome examine(sqlite3* db, std::string& why);
    // Opens the file read-only and copies its values into a store in memory.
    Outcome load_read_only(std::string& why);
    bool copy_from(sqlite3* file, std::string& why);
    void report_foreign(const std::string& why) const;
    void disconnect_keeping_journal();
    void disconnect();
    void open_in_memory();
    bool move_aside(std::string& dest, std::string& why) const;
    // Leaves get_ on the key's row and returns its type tag, or -1 when absent; the caller resets.
    int seek(std::string_view key);
    // The listing statement's current row into entry.
    void read_entry(StoredEntry& entry) const;
    template <class BindValue>
    void write(std::string_view key, StoredType type, std::string_view text, BindValue bind_value);

    Log& log_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
};

}  // namespace cm
