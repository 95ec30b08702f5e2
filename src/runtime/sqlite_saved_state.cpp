// sqlite_saved_state.cpp: the saved-state store on SQLite, with damaged-file recovery.
#include "runtime/sqlite_saved_state.h"

#include <sqlite3.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/log.h"

namespace cm {

namespace {

constexpr const char* kMemory = ":memory:";
constexpr const char* kMemoryOnly = "; keeping this session's changes in memory only";
// A retry between frames never waits for a lock: the frame would wait with it.
constexpr int kNoWait = 0;
// The files SQLite keeps beside a database, each read with it when it opens.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// WITHOUT ROWID keeps each row in the key's b-tree, so a write touches one tree. The value
// column has no declared type, so a string such as "12" is never turned into a number.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
// Counts the objects that are not ours and lists kv's columns with their primary-key position:
// a file holding anything else belongs to another program.
constexpr const char* kShape =
    "SELECT (SELECT count(*) FROM sqlite_schema WHERE (name <> 'kv' OR type <> 'table') "
    "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'), "
    "(SELECT group_concat(name || ':' || pk, ' ') FROM pragma_table_info('kv'))";
constexpr const char* kOurColumns = "key:1 type:0 value:0";
constexpr const char* kAll = "SELECT key, type, value FROM kv";
constexpr const char* kList = "SELECT key, type, value FROM kv ORDER BY key";
constexpr const char* kGet = "SELECT type, value FROM kv WHERE key = ?1";
// ON CONFLICT(key) only prepares when key is unique, so it doubles as a schema probe.
constexpr const char* kPut =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

int tag(StoredType type) { return static_cast<int>(type); }

// A number as the listener and the listing give it: plain decimal for an int, the shortest text
// that reads back the same for a float.
template <class Number> std::string_view number_text(Number value, char (&digits)[32]) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return {digits, static_cast<std::size_t>(end - digits)};
}

// Column i of a row as text; SQLite gives null for an empty string's bytes.
std::string_view column_text(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
    return text ? std::string_view(text, size) : std::string_view();
}

// Column i of a row as a float; SQLite stores a NaN as NULL.
float column_float(sqlite3_stmt* stmt, int i) {
    if (sqlite3_column_type(stmt, i) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(stmt, i));
}

// SQLite binds a null pointer as SQL NULL, which an empty string_view may carry.
const char* chars(std::string_view text) { return text.data() ? text.data() : ""; }

int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, chars(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// SQLite's integrity report breaks its lines; the log takes one line per event.
std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

int first_value(void* out, int, char** values, char**) {
    auto& verdict = *static_cast<std::string*>(out);
    if (verdict.empty() && values[0]) verdict = values[0];
    return 0;
}

// "file:" URI of a path, for the query that opens it read-only.
std::string file_uri(const std::string& path, const char* query) {
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr const char* kHex = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            uri += {'%', kHex[byte >> 4], kHex[byte & 15]};
        } else {
            uri += c;
        }
    }
    return uri + '?' + query;
}

// What keeps a write from landing, as the delay line says it.
std::string delay_reason(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "the save file is busy";
    const int os_error = db ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_FULL || os_error == ENOSPC || os_error == EDQUOT) return "the disk is full";
    return std::string("the save file cannot be written: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// A private folder holding a copy of a database and its journal, removed with it.
class PrivateCopy {
public:
    explicit PrivateCopy(const std::string& path) {
        namespace fs = std::filesystem;
        std::error_code ec;
        std::string folder = (fs::temp_directory_path(ec) / "cm-save-XXXXXX").string();
        if (ec || !mkdtemp(folder.data())) return;
        folder_ = folder;
        const std::string copy = folder_ + "/save.db";
        fs::copy_file(path, copy, ec);
        for (const char* side : {"-wal", "-journal"}) {
            if (!ec && fs::exists(path + side, ec)) fs::copy_file(path + side, copy + side, ec);
        }
        if (!ec) path_ = copy;
    }
    ~PrivateCopy() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    // Empty when the copy could not be made.
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

// Resets the lookup statement so no read transaction outlives the call.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

}  // namespace

std::unique_ptr<HostStore> HostStore::open(const std::string& path, Log& log) {
    return std::make_unique<SqliteSavedState>(path, log);
}

std::string indexed_key(std::string_view prefix, int index) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    std::string key(prefix);
    key.append(digits, end);
    return key;
}

const char* stored_type_name(StoredType type) {
    switch (type) {
    case StoredType::Int: return "int";
    case StoredType::Float: return "float";
    case StoredType::String: return "string";
    }
    return "int";
}

SqliteSavedState::SqliteSavedState(const std::string& path, Log& log) : log_(log), path_(path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path_ != kMemory) {
        const auto parent = fs::path(path_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (ec) {
            log_.error("saved state: cannot create the folder of " + path_ + " (" + ec.message() + ")" + kMemoryOnly);
            open_in_memory();
            return;
        }
    }

    const bool had_journal = fs::exists(path_ + "-wal", ec);
    std::string why;
    switch (connect(path_, why, kBusyTimeoutMs)) {
    case Outcome::Ok:
    case Outcome::Fresh: return;
    case Outcome::Foreign:
        // Closing would fold a journal found there into the file; one we made goes with the close.
        if (had_journal) {
            disconnect_keeping_journal();
        } else {
            disconnect();
        }
        report_foreign(why);
        break;
    case Outcome::Unwritable: {
        disconnect();
        std::string read_why;
        switch (load_read_only(read_why)) {
        case Outcome::Ok:
        case Outcome::Fresh:
            log_.error("saved state: cannot write " + path_ + " (" + why + "); playing from its values" + kMemoryOnly);
            return;
        case Outcome::Foreign: report_foreign(read_why); break;
        default:
            log_.error("saved state: cannot write " + path_ + " (" + why + ") nor read it (" + read_why + ")" +
                       kMemoryOnly);
            break;
        }
        break;
    }
    case Outcome::Blocked: {
        disconnect_keeping_journal();
        std::string read_why;
        switch (load_locked(read_why)) {
        case Outcome::Ok:
        case Outcome::Fresh:
            file_blocked_ = true;
            delayed_ = true;
            log_.warning("saving delayed: " + why + " (" + path_ + "); playing from its values");
            return;
        case Outcome::Foreign: report_foreign(read_why); break;
        default:
            log_.error("saved state: cannot open " + path_ + " (" + why + ") nor read it (" + read_why + ")" +
                       kMemoryOnly);
            break;
        }
        break;
    }
    case Outcome::Failed: log_.error("saved state: cannot open " + path_ + " (" + why + ")" + kMemoryOnly); break;
    case Outcome::Damaged: {
        disconnect_keeping_journal();
        std::string dest;
        std::string move_why;
        if (!move_aside(".damaged", dest, move_why)) {
            log_.error("saved state: " + path_ + " is damaged (" + why + ") and cannot be moved aside (" + move_why +
                       ")" + kMemoryOnly);
            break;
        }
        std::string fresh_why;
        const Outcome fresh = connect(path_, fresh_why, kBusyTimeoutMs);
        if (fresh == Outcome::Ok || fresh == Outcome::Fresh) {
            log_.error("saved state: " + path_ + " is damaged (" + why + "); moved to " + dest +
                       ", starting from defaults");
            return;
        }
        log_.error("saved state: " + path_ + " is damaged (" + why + "); moved to " + dest +
                   ", but a fresh store cannot be created there (" + fresh_why + ")" + kMemoryOnly);
        break;
    }
    }
    disconnect();
    open_in_memory();
}

SqliteSavedState::~SqliteSavedState() {
    finish();
    disconnect();
}

SqliteSavedState::Outcome SqliteSavedState::connect(const std::string& file, std::string& why, int busy_timeout_ms) {
    file_id_.reset();
    wal_id_.reset();
    shm_id_.reset();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db_, busy_timeout_ms);
    // SQLite opens a write-protected file for reading only, and then every write would fail.
    if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return Outcome::Unwritable;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // A new file gets small pages: a write commits one page to the journal, and 1 KiB of it
    // costs about half the time of 4 KiB. An existing file keeps the size it was made with.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        const Outcome found = examine(db_, why);
        if (found != Outcome::Ok && found != Outcome::Fresh) return found;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kGet, -1, SQLITE_PREPARE_PERSISTENT, &get_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kPut, -1, SQLITE_PREPARE_PERSISTENT, &put_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kList, -1, SQLITE_PREPARE_PERSISTENT, &all_, nullptr);
    // Switched last so that a file found damaged above is moved aside unmodified.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // sync() folds the journal in at scene loads, pause and quit. SQLite's own checkpoint (two
    // fsyncs inside whichever write reaches it) stays only as a bound on the journal's size:
    // 16384 pages is a minute and more of dragging a slider without a scene load.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=16384", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (rc == SQLITE_OK) {
        if (file != kMemory) file_id_ = identify(file);
        return Outcome::Ok;
    }

    const Outcome found = failure(rc);
    why = found == Outcome::Blocked ? delay_reason(db_, rc) : db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return found;
}

SqliteSavedState::Outcome SqliteSavedState::failure(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    // Our statements are fixed, so a plain SQL error means the file's schema does not fit them.
    case SQLITE_ERROR: return Outcome::Damaged;
    // A folder that cannot take the journal or a file without write permission.
    case SQLITE_READONLY:
    case SQLITE_PERM: return Outcome::Unwritable;
    // Another program's lock, a full disk or a failing write may all pass.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR: return Outcome::Blocked;
    default: return Outcome::Failed;
    }
}

SqliteSavedState::Outcome SqliteSavedState::examine(sqlite3* db, std::string& why) {
    std::string verdict;
    int rc = sqlite3_exec(db, "PRAGMA quick_check", first_value, &verdict, nullptr);
    if (rc == SQLITE_OK && verdict != "ok") {
        why = one_line(verdict);
        return Outcome::Damaged;
    }
    sqlite3_stmt* shape = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kShape, -1, &shape, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(shape);
    Outcome found = Outcome::Ok;
    if (rc == SQLITE_ROW) {
        const auto* columns = reinterpret_cast<const char*>(sqlite3_column_text(shape, 1));
        if (sqlite3_column_int(shape, 0) > 0) {
            why = "it holds other tables";
            found = Outcome::Foreign;
        } else if (!columns) {
            found = Outcome::Fresh;
        } else if (std::strcmp(columns, kOurColumns) != 0) {
            why = "its kv table has other columns";
            found = Outcome::Foreign;
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(shape);
    if (rc == SQLITE_OK) return found;
    found = failure(rc);
    why = found == Outcome::Blocked ? delay_reason(db, rc) : sqlite3_errmsg(db);
    return found;
}

SqliteSavedState::Outcome SqliteSavedState::load_read_only(std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Without a journal the file holds every value, and reading it as immutable makes no side
    // files; a journal's writes need the plain read-only mode, which keeps a -shm beside them.
    const auto journal_size = fs::file_size(path_ + "-wal", ec);
    const bool journal = !ec && journal_size > 0;
    return load_from(file_uri(path_, journal ? "mode=ro" : "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
}

SqliteSavedState::Outcome SqliteSavedState::load_locked(std::string& why) {
    namespace fs = std::filesystem;
    // A lock that keeps only writers out still lets the file and its journal be read.
    Outcome found = load_from(file_uri(path_, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
    if (found != Outcome::Blocked) return found;
    // The journal may hold the last writes: SQLite recovers them from a copy of the pair as it opens it.
    const auto has_bytes = [](const std::string& file) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        return !ec && size > 0;
    };
    if (has_bytes(path_ + "-wal") || has_bytes(path_ + "-journal")) {
        const PrivateCopy copy(path_);
        if (!copy.path().empty()) {
            found = load_from(copy.path(), SQLITE_OPEN_READWRITE, why);
            if (found == Outcome::Ok || found == Outcome::Fresh) return found;
        }
    }
    // Without a journal the file alone holds every value; immutable reads it past the lock.
    return load_from(file_uri(path_, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
}

SqliteSavedState::Outcome SqliteSavedState::load_from(const std::string& name, int flags, std::string& why) {
    sqlite3* file = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &file, flags, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(file, kBusyTimeoutMs);
    Outcome found = rc == SQLITE_OK ? examine(file, why) : Outcome::Failed;
    if (rc != SQLITE_OK) why = file ? sqlite3_errmsg(file) : sqlite3_errstr(rc);
    if (found == Outcome::Ok || found == Outcome::Fresh) open_in_memory();
    if (found == Outcome::Ok && put_ && !copy_from(file, why)) found = Outcome::Failed;
    sqlite3_close_v2(file);
    return found;
}

bool SqliteSavedState::copy_from(sqlite3* file, std::string& why) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(file, kAll, -1, &rows, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(file);
        return false;
    }
    bool copied = true;
    int rc = SQLITE_OK;
    while (copied && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        int bound = SQLITE_OK;
        for (int i = 0; i < 3 && bound == SQLITE_OK; ++i) {
            bound = sqlite3_bind_value(put_, i + 1, sqlite3_column_value(rows, i));
        }
        copied = bound == SQLITE_OK && sqlite3_step(put_) == SQLITE_DONE;
        if (!copied) why = sqlite3_errmsg(db_);
        sqlite3_reset(put_);
    }
    if (copied && rc != SQLITE_DONE) {
        why = sqlite3_errmsg(file);
        copied = false;
    }
    sqlite3_finalize(rows);
    return copied;
}

void SqliteSavedState::report_foreign(const std::string& why) const {
    log_.error("saved state: " + path_ + " is not a save of this game (" + why +
               "); leaving it untouched and starting from defaults" + kMemoryOnly);
}

void SqliteSavedState::disconnect_keeping_journal() {
    // Closing would otherwise checkpoint into the file and delete its side files.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int persist_wal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist_wal);
    disconnect();
}

void SqliteSavedState::disconnect() { release(take_handles()); }

void SqliteSavedState::release(const Handles& handles) {
    sqlite3_finalize(handles.get);
    sqlite3_finalize(handles.put);
    sqlite3_finalize(handles.all);
    sqlite3_close_v2(handles.db);
}

void SqliteSavedState::open_in_memory() {
    std::string why;
    if (connect(kMemory, why, kBusyTimeoutMs) == Outcome::Ok) return;
    log_.error("saved state: cannot open even an in-memory store (" + why + "); nothing will be kept");
    disconnect();
}

bool SqliteSavedState::move_aside(const char* suffix, std::string& dest, std::string& why) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto taken = [&ec](const std::string& name) {
        return fs::exists(name, ec) || std::any_of(std::begin(kSideFiles), std::end(kSideFiles),
                                                   [&](const char* side) { return fs::exists(name + side, ec); });
    };
    dest = path_ + suffix;
    for (int n = 1; taken(dest); ++n) dest = path_ + suffix + "." + std::to_string(n);

    // Side files follow the database's new name, so SQLite can still open the pair as it was; one
    // that cannot follow is removed, so it is never read with the file that comes next.
    fs::rename(path_, dest, ec);
    for (const char* side : kSideFiles) {
        if (ec || !fs::exists(path_ + side, ec)) continue;
        fs::rename(path_ + side, dest + side, ec);
        if (ec) fs::remove(path_ + side, ec);
    }
    if (ec) why = ec.message();
    return !ec;
}

std::optional<SqliteSavedState::FileId> SqliteSavedState::identify(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void SqliteSavedState::check_file() {
    if (!file_id_) return;
    const std::optional<FileId> found = identify(path_);
    if (found == file_id_) {
        // SQLite makes the journal and its index at the first transaction after the open.
        if (!wal_id_) wal_id_ = identify(path_ + "-wal");
        if (!shm_id_) shm_id_ = identify(path_ + "-shm");
        return;
    }
    rebuild_file(found.has_value());
}

void SqliteSavedState::rebuild_file(bool replaced) {
    namespace fs = std::filesystem;
    const std::optional<FileId> wal = wal_id_;
    const std::optional<FileId> shm = shm_id_;
    // The old file is still open and readable: its values wait in memory while it closes.
    const Handles old = take_handles();
    open_in_memory();
    std::string why;
    const bool copied = put_ && copy_from(old.db, why);
    const Handles memory = take_handles();
    restore_handles(old);
    // Closed without its checkpoint and without deleting side files by name: those at the path
    // may belong to the file that took its place.
    disconnect_keeping_journal();
    remove_own_side_files(wal, shm);

    const std::string what = path_ + (replaced ? " was replaced" : " was deleted") + " while the game ran";
    std::string dest;
    if (replaced && !move_aside(".replaced", dest, why)) {
        log_.error("saved state: " + what + " and cannot be moved aside (" + why + ")" + kMemoryOnly);
        restore_handles(memory);
        return;
    }
    // What is left beside a deleted file belonged to it.
    std::error_code ec;
    for (const char* side : kSideFiles) fs::remove(path_ + side, ec);
    const std::string moved = replaced ? "; moved the new file to " + dest : std::string();
    if (copied && write_fresh(memory.db, why)) {
        release(memory);
        log_.error("saved state: " + what + moved + "; this session's values are saved to a fresh file there");
        return;
    }
    disconnect();
    restore_handles(memory);
    log_.error("saved state: " + what + moved + "; a fresh file cannot be made there (" + why + ")" + kMemoryOnly);
}

bool SqliteSavedState::write_fresh(sqlite3* source, std::string& why) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const Outcome fresh = connect(path_, why, kBusyTimeoutMs);
    if (fresh != Outcome::Ok && fresh != Outcome::Fresh) return false;
    // One transaction: a crash meanwhile leaves an empty file, never a part of the values.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !copy_from(source, why)) return false;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) why = sqlite3_errmsg(db_);
    return rc == SQLITE_OK;
}

void SqliteSavedState::remove_own_side_files(const std::optional<FileId>& wal, const std::optional<FileId>& shm) const {
    std::error_code ec;
    if (wal && identify(path_ + "-wal") == wal) std::filesystem::remove(path_ + "-wal", ec);
    if (shm && identify(path_ + "-shm") == shm) std::filesystem::remove(path_ + "-shm", ec);
}

int SqliteSavedState::seek(std::string_view key) {
    if (!get_) return -1;
    int rc = bind_text(get_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) return sqlite3_column_int(get_, 0);
    if (rc != SQLITE_DONE) {
        log_.error("saved state: cannot read " + std::string(key) + " from " + path_ + " (" + sqlite3_errmsg(db_) +
                   ")");
    }
    return -1;
}

const SqliteSavedState::Pending* SqliteSavedState::pending(std::string_view key) const {
    for (const Pending& p : pending_)
        if (p.key == key) return &p;
    return nullptr;
}

int SqliteSavedState::get_int(std::string_view key, int def) {
    if (const Pending* p = pending(key)) return p->type == StoredType::Int ? p->int_value : def;
    const ResetOnExit reset{get_};
    return seek(key) == tag(StoredType::Int) ? sqlite3_column_int(get_, 1) : def;
}

float SqliteSavedState::get_float(std::string_view key, float def) {
    if (const Pending* p = pending(key)) return p->type == StoredType::Float ? p->float_value : def;
    const ResetOnExit reset{get_};
    if (seek(key) != tag(StoredType::Float)) return def;
    return column_float(get_, 1);
}

std::string SqliteSavedState::get_string(std::string_view key, std::string_view def) {
    if (const Pending* p = pending(key)) return p->type == StoredType::String ? p->text : std::string(def);
    const ResetOnExit reset{get_};
    if (seek(key) != tag(StoredType::String)) return std::string(def);
    return std::string(column_text(get_, 1));
}

bool SqliteSavedState::has_key(std::string_view key) {
    if (pending(key)) return true;
    const ResetOnExit reset{get_};
    return seek(key) >= 0;
}

std::optional<StoredType> SqliteSavedState::type_of(std::string_view key) {
    if (const Pending* p = pending(key)) return p->type;
    const ResetOnExit reset{get_};
    int t = seek(key);
    if (t < tag(StoredType::Int) || t > tag(StoredType::String)) return std::nullopt;
    return static_cast<StoredType>(t);
}

void SqliteSavedState::list(std::vector<StoredEntry>& out) {
    std::size_t n = 0;
    if (all_) {
        const ResetOnExit reset{all_};
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
            if (n == out.size()) out.emplace_back();
            read_entry(out[n++]);
        }
        if (rc != SQLITE_DONE) log_.error("saved state: cannot list " + path_ + " (" + sqlite3_errmsg(db_) + ")");
    }
    out.resize(n);
    // Kept writes show as they will land.
    for (const Pending& p : pending_) {
        const auto at = std::lower_bound(out.begin(), out.end(), p.key,
                                         [](const StoredEntry& e, const std::string& key) { return e.key < key; });
        const auto entry = at != out.end() && at->key == p.key ? at : out.insert(at, StoredEntry{p.key, p.type, {}});
        entry->type = p.type;
        entry->value = p.text;
    }
}

void SqliteSavedState::read_entry(StoredEntry& entry) const {
    entry.key.assign(column_text(all_, 0));
    entry.type = static_cast<StoredType>(sqlite3_column_int(all_, 1));
    // Numbers are formatted here: asking SQLite for a number's text converts it in a fresh buffer.
    char digits[32];
    switch (entry.type) {
    case StoredType::Int: entry.value.assign(number_text(sqlite3_column_int(all_, 2), digits)); break;
    case StoredType::Float: entry.value.assign(number_text(column_float(all_, 2), digits)); break;
    case StoredType::String: entry.value.assign(column_text(all_, 2)); break;
    }
}

int SqliteSavedState::put(std::string_view key, StoredType type, int int_value, float float_value,
                          std::string_view text) {
    int rc = bind_text(put_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(put_, 2, tag(type));
    if (rc == SQLITE_OK) {
        switch (type) {
        case StoredType::Int: rc = sqlite3_bind_int(put_, 3, int_value); break;
        case StoredType::Float: rc = sqlite3_bind_double(put_, 3, static_cast<double>(float_value)); break;
        case StoredType::String: rc = bind_text(put_, 3, text); break;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(put_);
    sqlite3_reset(put_);
    return rc;
}

void SqliteSavedState::write(std::string_view key, StoredType type, int int_value, float float_value,
                             std::string_view text) {
    check_file();
    if (!put_) return;
    if (pending_.empty() && !file_blocked_) {
        // Autocommit: the step is the whole transaction, committed when it returns; another
        // connection's lock is waited for up to the busy timeout.
        const int rc = put(key, type, int_value, float_value, text);
        if (rc == SQLITE_DONE) {
            notify(key, type, text);
            return;
        }
        report_delay(rc);
        keep(key, type, int_value, float_value, text);
        return;
    }
    // Behind kept writes: it lands after them, and the first wait was already paid.
    keep(key, type, int_value, float_value, text);
    land_pending(kNoWait);
}

void SqliteSavedState::keep(std::string_view key, StoredType type, int int_value, float float_value,
                            std::string_view text) {
    const auto same = std::find_if(pending_.begin(), pending_.end(), [key](const Pending& p) { return p.key == key; });
    Pending entry;
    if (same != pending_.end()) {
        entry = std::move(*same);
        pending_.erase(same);
    }
    entry.key.assign(key);
    entry.type = type;
    entry.int_value = int_value;
    entry.float_value = float_value;
    entry.text.assign(text);
    pending_.push_back(std::move(entry));
}

void SqliteSavedState::report_delay(int rc) {
    if (delayed_) return;
    delayed_ = true;
    log_.warning("saving delayed: " + delay_reason(db_, rc) + " (" + path_ + ")");
}

bool SqliteSavedState::land_pending(int busy_timeout_ms) {
    if (file_blocked_ && !reconnect(busy_timeout_ms)) return false;
    if (!pending_.empty() && put_) {
        sqlite3_busy_timeout(db_, busy_timeout_ms);
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (std::size_t i = 0; i < pending_.size() && rc == SQLITE_OK; ++i) {
            const Pending& p = pending_[i];
            rc = put(p.key, p.type, p.int_value, p.float_value, p.text);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            report_delay(rc);
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        if (rc != SQLITE_OK) return false;
        // Announced from a list of their own: a listener may write again.
        std::vector<Pending> landed;
        landed.swap(pending_);
        for (const Pending& p : landed) notify(p.key, p.type, p.text);
    }
    if (delayed_ && pending_.empty()) {
        delayed_ = false;
        log_.info("saving caught up (" + path_ + ")");
    }
    return pending_.empty();
}

bool SqliteSavedState::reconnect(int busy_timeout_ms) {
    const Handles copy = take_handles();
    std::string why;
    const Outcome found = connect(path_, why, busy_timeout_ms);
    if (found == Outcome::Ok || found == Outcome::Fresh) {
        const Handles current = take_handles();
        restore_handles(copy);
        disconnect();
        restore_handles(current);
        file_blocked_ = false;
        return true;
    }
    disconnect_keeping_journal();
    restore_handles(copy);
    if (found == Outcome::Blocked) return false;
    // The file changed into one that cannot be used meanwhile: the session goes on from the copy.
    log_.error("saved state: cannot open " + path_ + " (" + why + ")" + kMemoryOnly);
    file_blocked_ = false;
    delayed_ = false;
    return true;
}

SqliteSavedState::Handles SqliteSavedState::take_handles() {
    const Handles taken{db_, get_, put_, all_};
    db_ = nullptr;
    get_ = nullptr;
    put_ = nullptr;
    all_ = nullptr;
    return taken;
}

void SqliteSavedState::restore_handles(const Handles& handles) {
    db_ = handles.db;
    get_ = handles.get;
    put_ = handles.put;
    all_ = handles.all;
}

void SqliteSavedState::set_int(std::string_view key, int value) {
    char digits[32];
    write(key, StoredType::Int, value, 0.0f, number_text(value, digits));
}

void SqliteSavedState::set_float(std::string_view key, float value) {
    char digits[32];
    write(key, StoredType::Float, 0, value, number_text(value, digits));
}

void SqliteSavedState::set_string(std::string_view key, std::string_view value) {
    write(key, StoredType::String, 0, 0.0f, value);
}

void SqliteSavedState::retry() {
    if (pending_.empty() && !file_blocked_) return;
    check_file();
    land_pending(kNoWait);
}

void SqliteSavedState::finish() {
    check_file();
    if (pending_.empty()) return;
    if (land_pending(kBusyTimeoutMs) || pending_.empty()) return;
    std::string keys;
    for (const Pending& p : pending_) keys += (keys.empty() ? "" : ", ") + p.key;
    log_.error("not saved: " + keys + " (" + path_ + ")");
    pending_.clear();
    delayed_ = false;
}

void SqliteSavedState::sync() {
    check_file();
    // Kept writes are folded in at a later sync, once they land.
    if ((!pending_.empty() || file_blocked_) && !land_pending(kNoWait)) return;
    if (!db_) return;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        log_.error("saved state: cannot checkpoint " + path_ + " (" + sqlite3_errmsg(db_) + ")");
    }
}

}  // namespace cm
