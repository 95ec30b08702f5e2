#pragma once
// sqlite_saved_state.h: the saved-state store kept in one SQLite table, in WAL mode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cm {

class SqliteSavedState final : public HostStore {
public:
    // How long a write waits for another connection's lock before it is kept for later. The game
    // writes on the main thread, so this is the longest hitch a locked file can cause.
    static constexpr int kBusyTimeoutMs = 250;

    // Never fails: a damaged file is moved aside; a file that cannot be written is played from
    // its values in memory; another program's database is left untouched and a store that cannot
    // be created at all falls back to memory. Each is one line on the log. A file that is locked
    // or on a full disk is played from its values until it opens, its writes kept meanwhile. A
    // file deleted or replaced under the game is noticed at the next write and written afresh.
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

    void retry() override;
    void finish() override;
    void sync() override;

private:
    // Fresh: a readable database without our table yet. Foreign: another program's database.
    // Blocked: a lock or a full disk that may go away.
    enum class Outcome { Ok, Fresh, Damaged, Foreign, Unwritable, Blocked, Failed };

    // A write that has not landed yet; text is the listener's text and a string's value.
    struct Pending {
        std::string key;
        StoredType type = StoredType::Int;
        int int_value = 0;
        float float_value = 0.0f;
        std::string text;
    };
    // Which file a name leads to: a file deleted or replaced under the game gets another.
    struct FileId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileId&) const = default;
    };
    // The database handle and its statements, set aside while another connection is tried.
    struct Handles {
        sqlite3* db = nullptr;
        sqlite3_stmt* get = nullptr;
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* all = nullptr;
    };

    Outcome connect(const std::string& file, std::string& why, int busy_timeout_ms);
    static Outcome failure(int rc);
    // Checks that an open database is intact and holds nothing but our table.
    static Outcome examine(sqlite3* db, std::string& why);
    // Opens the file read-only and copies its values into a store in memory.
    Outcome load_read_only(std::string& why);
    // The same for a file another program has locked: through its locks, else from a copy of the
    // file and its journal, else from the file alone.
    Outcome load_locked(std::string& why);
    Outcome load_from(const std::string& name, int flags, std::string& why);
    bool copy_from(sqlite3* file, std::string& why);
    void report_foreign(const std::string& why) const;
    void disconnect_keeping_journal();
    void disconnect();
    void open_in_memory();
    // Renames the file at the path with its side files to the first free path + suffix (+ .N).
    bool move_aside(const char* suffix, std::string& dest, std::string& why) const;
    static std::optional<FileId> identify(const std::string& name);
    // Before a write: when the file at the path is no longer the one db_ has open, the session's
    // values go to a fresh file there, with one line on the log.
    void check_file();
    void rebuild_file(bool replaced);
    // Makes a fresh store at the path holding source's values; db_ is the fresh file when true.
    bool write_fresh(sqlite3* source, std::string& why);
    // Removes the side files at the path that are db_'s own, so no other file is read with them.
    void remove_own_side_files(const std::optional<FileId>& wal, const std::optional<FileId>& shm) const;
    // Closes a connection set aside with take_handles.
    static void release(const Handles& handles);
    // Leaves get_ on the key's row and returns its type tag, or -1 when absent; the caller resets.
    int seek(std::string_view key);
    // The listing statement's current row into entry.
    void read_entry(StoredEntry& entry) const;
    // The kept write of key, or null.
    const Pending* pending(std::string_view key) const;
    void write(std::string_view key, StoredType type, int int_value, float float_value, std::string_view text);
    int put(std::string_view key, StoredType type, int int_value, float float_value, std::string_view text);
    void keep(std::string_view key, StoredType type, int int_value, float float_value, std::string_view text);
    // Opens the file that was locked at open, keeping the copy of its values when it still cannot.
    bool reconnect(int busy_timeout_ms);
    // Lands every kept write in one transaction, in order; true when none is left.
    bool land_pending(int busy_timeout_ms);
    void report_delay(int rc);
    Handles take_handles();
    void restore_handles(const Handles& handles);

    Log& log_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    // Writes in the order they are to land, one per key; reads look here first.
    std::vector<Pending> pending_;
    // Landed writes being announced; kept to reuse their room.
    std::vector<Pending> landed_;
    // db_ holds a copy of the file's values in memory until the file can be opened.
    bool file_blocked_ = false;
    // The file db_ has open at the path, and its journal and index once seen; none in memory.
    std::optional<FileId> file_id_;
    std::optional<FileId> wal_id_;
    std::optional<FileId> shm_id_;
    // "saving delayed" was said and "saving caught up" is still to come.
    bool delayed_ = false;
};

}  // namespace cm
