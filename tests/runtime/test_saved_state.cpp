// test_saved_state.cpp: the SQLite saved-state store: values, durability, damaged, foreign and
// unwritable files, locks and failures.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/saved_state.h"
#include "runtime/host.h"

namespace cm {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string. The tests below rely on this when they
// compare -wal files that may not exist on either side.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, so the bytes have been handed to
// the file before a store opens it.
void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string garbage(std::size_t size) {
    // The fixed seed makes the bytes repeatable: a second call with the same size returns the same
    // string, which a test below compares with the file that was moved.
    std::mt19937 rng(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// Builds a database with the given SQL, bypassing the store; with keep_wal, what the SQL wrote
// stays in the -wal file, as after a crash.
void make_db(const fs::path& path, const char* sql, bool keep_wal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Closing the last connection normally folds the -wal file into the database and deletes it.
    // This setting leaves it in place, so a store finds rows that exist in the journal alone.
    if (keep_wal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Every file of a folder with its bytes; SQLite rebuilds a -shm index as it likes, so only the
// presence of one counts.
std::map<std::string, std::string> folder_bytes(const fs::path& dir) {
    // Ordered by name, so two snapshots compare equal however the directory happens to be listed.
    // A file that appears or vanishes counts as a difference too.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        files[name] = name.ends_with("-shm") ? std::string() : read_file(entry.path());
    }
    return files;
}

// Runs body in a forked child without root's power over permissions (root ignores them) and
// returns what it reports: empty when all went as expected.
std::string as_unprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(fds[0]);
        std::string report;
        // The order matters: groups first, then the group id, the user id last, because after
        // setuid the process no longer has the right to change the others. When the tests do not
        // run as root, this is skipped and body runs as the current user.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            report = "cannot drop root";
        } else {
            report = body();
        }
        // Failures travel back as text through the pipe. A test assertion failing in the child
        // would be recorded in the child's memory and lost with it, so body has to return its
        // findings.
        const bool sent = write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        // Leaves without running exit handlers or static destructors, which belong to the parent's
        // copy of the test program and would otherwise run in both processes.
        _exit(sent ? 0 : 1);
    }
    // The parent must let go of its own write end, or the read below would never see the end of
    // the stream after the child has finished.
    close(fds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waits after the pipe has been drained. The other way round, a child blocked on a full pipe
    // and a parent waiting for it would hold each other up.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child ended abnormally)";
    return report;
}

// Each test gets its own folder, removed afterwards.
class SavedStateFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "cm-saved-state-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why it gets the string's own
        // buffer; the finished name is read from tmpl afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<HostStore> open(const std::string& path) { return HostStore::open(path, log_); }

    fs::path dir_;
    std::string path_;
    // Stores opened through open() report here, so a LogCapture on it sees their lines. As a
    // member it outlives the stores that are local to a test body.
    Log log_;
};

using StoredValue = std::variant<int, float, std::string>;

struct Stored {
    std::string key;
    StoredValue value;
};

// Values chosen to break careless storage: the ends of the int range, floats that compare or print
// badly, text with quotes, SQL and line breaks, a number held as text, and an empty key. The keys
// are all different, so each value can be read back independently.
std::vector<Stored> sample_values() {
    // One mebibyte of repeated letters with a different last byte, so a value that loses its end
    // cannot pass for the whole.
    std::string big(1 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    big.back() = '!';
    return {
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"int.zero", 0},
        {"int.minus", -1},
        {"float.tenth", 0.1f},
        {"float.third", 1.0f / 3.0f},
        {"float.negative", -273.15f},
        {"float.negzero", -0.0f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.inf", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"str.single", std::string("it's")},
        {"str.double", std::string("say \"hi\"")},
        {"str.inject", std::string("; DROP TABLE kv; --")},
        {"str.lines", std::string("one\ntwo\r\nthree\n")},
        {"str.utf8", std::string("café ✓ 日本語 🚗")},
        {"str.number", std::string("12")},
        {"str.empty", std::string()},
        {"str.big", big},
        {"", std::string("empty key")},
        {"key's \"quoted\"; --\n", 5},
        {"clé 日本", 1.5f},
    };
}

// None of the samples equals one of these three defaults, so getting a default back can only mean
// that the type did not match or the key was missing.
constexpr int kIntDef = 12345;
constexpr float kFloatDef = 42.5f;
constexpr const char* kStringDef = "<default>";

// Reads every sample back as each type: its own type yields the value, the others the default.
void expect_samples(SavedState& store) {
    for (const auto& [key, value] : sample_values()) {
        SCOPED_TRACE("key \"" + key + "\"");
        EXPECT_TRUE(store.has_key(key));
        // All three getters run on every key before anything is checked. Reading a key as the
        // wrong type must give the default and leave the stored value alone.
        const int i = store.get_int(key, kIntDef);
        const float f = store.get_float(key, kFloatDef);
        const std::string s = store.get_string(key, kStringDef);
        if (const int* want = std::get_if<int>(&value)) {
            EXPECT_EQ(i, *want);
        } else {
            EXPECT_EQ(i, kIntDef);
        }
        if (const float* want = std::get_if<float>(&value)) {
            // NaN is unequal to itself, so it needs a check of its own; which NaN bits come back
            // is left open.
            if (std::isnan(*want)) {
                EXPECT_TRUE(std::isnan(f));
            } else {
                // Compares bit patterns, because == would accept 0.0 for the stored -0.0.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(*want)) << f;
            }
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(kFloatDef));
        }
        if (const std::string* want = std::get_if<std::string>(&value)) {
            // Compares inside EXPECT_TRUE and reports sizes, so a mismatch in the big sample does
            // not print a megabyte of text.
            EXPECT_TRUE(s == *want) << "got " << s.size() << " bytes, want " << want->size();
        } else {
            EXPECT_EQ(s, kStringDef);
        }
    }
}

void store_samples(SavedState& store) {
    for (const auto& [key, value] : sample_values()) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The setter is picked by the exact type at compile time. An ordinary call with
                // the wrong one would still compile for int and float, and quietly convert the
                // value.
                if constexpr (std::is_same_v<T, int>) store.set_int(key, v);
                if constexpr (std::is_same_v<T, float>) store.set_float(key, v);
                if constexpr (std::is_same_v<T, std::string>) store.set_string(key, v);
            },
            value);
    }
}

TEST_F(SavedStateFile, ValuesRoundTripAndOtherTypesReadAsDefault) {
    LogCapture cap(log_);
    auto store = open(path_);
    store_samples(*store);
    expect_samples(*store);

    EXPECT_FALSE(store->has_key("absent"));
    EXPECT_EQ(store->get_int("absent", kIntDef), kIntDef);
    EXPECT_EQ(store->get_float("absent", kFloatDef), kFloatDef);
    EXPECT_EQ(store->get_string("absent", kStringDef), kStringDef);
    // The stored keys int.min and int.minus both begin with this text, so a prefix match would
    // find them.
    EXPECT_FALSE(store->has_key("int.mi")) << "keys must match whole";
    EXPECT_EQ(cap.count(LogLevel::Error), 0);
}

TEST_F(SavedStateFile, ValuesPersistAcrossReopenInNewFolders) {
    const std::string nested = (dir_ / "profiles" / "p1" / "save.db").string();
    LogCapture cap(log_);
    // The temporary store is closed at the end of this statement, so the file check and the second
    // open below see what a finished session left behind. Neither of the two parent folders exists
    // before the call.
    store_samples(*open(nested));
    EXPECT_TRUE(fs::is_regular_file(nested));
    expect_samples(*open(nested));
    EXPECT_EQ(cap.count(LogLevel::Error), 0);
}

// New files get 1 KiB pages; a save made with the 4 KiB pages of earlier builds stays as it is.
TEST_F(SavedStateFile, ASaveWithLargerPagesKeepsItsValuesAndTakesWrites) {
    // The page size has to come before the first table, since it is fixed when the database is
    // first written. The 0 in the inserted row marks an int, which is why get_int finds 500.
    make_db(path_,
            "PRAGMA page_size=4096; "
            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID; "
            "INSERT INTO kv VALUES('TotalCash', 0, 500);");
    LogCapture cap(log_);
    {
        auto store = open(path_);
        EXPECT_EQ(store->get_int("TotalCash", 0), 500);
        store->set_int("TotalCash", 750);
        store->set_string("Name", "player");
    }
    auto store = open(path_);
    EXPECT_EQ(store->get_int("TotalCash", 0), 750);
    EXPECT_EQ(store->get_string("Name", ""), "player");
    EXPECT_EQ(cap.count(LogLevel::Error), 0);
}

TEST_F(SavedStateFile, WritingAnotherTypeReplacesTheKey) {
    auto store = open(path_);
    store->set_int("slot", 3);
    store->set_string("slot", "three");
    // The string replaced the int instead of standing beside it, so the int getter falls back to
    // its default even though this key once held an int.
    EXPECT_EQ(store->get_int("slot", -9), -9);
    EXPECT_EQ(store->get_string("slot"), "three");
    store->set_float("slot", 3.5f);
    EXPECT_EQ(store->get_string("slot", "none"), "none");
    EXPECT_EQ(store->get_float("slot"), 3.5f);
    // Closes the store before the file is opened again, so the value is read from disk and not
    // through the old connection.
    store.reset();
    EXPECT_EQ(open(path_)->get_float("slot"), 3.5f);
}

TEST_F(SavedStateFile, TypeOfFollowsTheLastWrite) {
    auto store = open(path_);
    EXPECT_EQ(store->type_of("slot"), std::nullopt);
    store->set_int("slot", 3);
    EXPECT_EQ(store->type_of("slot"), StoredType::Int);
    store->set_float("slot", 3.5f);
    EXPECT_EQ(store->type_of("slot"), StoredType::Float);
    store->set_string("slot", "three");
    EXPECT_EQ(store->type_of("slot"), StoredType::String);
}

// The listing shows every key once, in byte order, with the type and text of its last write,
// as the listener announced them, and again after a reopen.
TEST_F(SavedStateFile, ListingShowsEachKeyWithItsLastWriteInByteOrder) {
    // Holds what the listing must show. std::string orders by unsigned bytes, which is the byte
    // order asked of the store, and assigning through the key keeps just the last write announced
    // for it.
    std::map<std::string, std::pair<StoredType, std::string>> want;
    {
        auto store = open(path_);
        store->set_listener([&](std::string_view key, StoredType type, std::string_view text) {
            want[std::string(key)] = {type, std::string(text)};
        });
        store_samples(*store);
        // Two keys are written again with another type, so the listing must show their new type
        // and text, once each.
        store->set_string("int.zero", "no longer a number");
        store->set_float("str.empty", 2.25f);
    }
    auto store = open(path_);
    std::vector<StoredEntry> listed;
    store->list(listed);
    // Stops the test on a different size, since the loop below advances expected once per entry
    // and would run past the end of the map.
    ASSERT_EQ(listed.size(), want.size());
    auto expected = want.begin();
    for (const StoredEntry& entry : listed) {
        SCOPED_TRACE("key \"" + expected->first + "\"");
        EXPECT_TRUE(entry.key == expected->first) << "got \"" << entry.key << "\"";
        EXPECT_EQ(entry.type, expected->second.first);
        EXPECT_TRUE(entry.value == expected->second.second) << "got " << entry.value.size() << " bytes";
        ++expected;
    }
}

// A listing replaces what the vector held, however long it was.
TEST(SavedStateMemory, ListingReplacesEarlierEntries) {
    Log log;
    auto store = HostStore::open(":memory:", log);
    // Five stale entries, more than the store will ever list here: an empty store must leave the
    // vector empty, and later two entries must not be followed by leftovers.
    std::vector<StoredEntry> listed(5, StoredEntry{"stale", StoredType::String, "old"});
    store->list(listed);
    EXPECT_TRUE(listed.empty());
    store->set_int("b", 2);
    store->set_float("a", -0.5f);
    store->list(listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].key, "a");
    EXPECT_EQ(listed[0].type, StoredType::Float);
    EXPECT_EQ(listed[0].value, "-0.5");
    EXPECT_EQ(listed[1].key, "b");
    EXPECT_EQ(listed[1].type, StoredType::Int);
    EXPECT_EQ(listed[1].value, "2");
}

TEST_F(SavedStateFile, EmptyViewsWithoutDataAreEmptyText) {
    LogCapture cap(log_);
    auto store = open(path_);
    // A default string_view has a null data pointer, and SQLite binds a null text pointer as NULL,
    // not as an empty string. The store has to treat such a view as "", both as a key and as a
    // value.
    store->set_int(std::string_view{}, 8);
    store->set_string("name", std::string_view{});
    EXPECT_EQ(store->get_int(""), 8);
    EXPECT_EQ(store->get_int(std::string_view{}), 8);
    EXPECT_TRUE(store->has_key("name"));
    // The default differs from the empty string, so an empty value that was stored cannot be
    // mistaken for a missing one.
    EXPECT_EQ(store->get_string("name", "unset"), "");
    EXPECT_EQ(cap.count(LogLevel::Error), 0);
}

TEST(SavedStateMemory, KeepsNothingAndCreatesNoFile) {
    Log log;
    LogCapture cap(log);
    // Where a file would turn up if the special name were taken as an ordinary relative path.
    const fs::path cwd_file = fs::current_path() / ":memory:";
    {
        auto store = HostStore::open(":memory:", log);
        store->set_int("coins", 5);
        EXPECT_EQ(store->get_int("coins"), 5);
        store->sync();
    }
    // The first store is closed by now. A second one under the same name must start empty, not
    // share the earlier data.
    EXPECT_FALSE(HostStore::open(":memory:", log)->has_key("coins"));
    EXPECT_FALSE(fs::exists(cwd_file));
    EXPECT_EQ(cap.count(LogLevel::Error), 0);
}

TEST_F(SavedStateFile, WriteSurvivesKillRightAfterItReturns) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        Log log;
        auto store = HostStore::open(path_, log);
        store->set_int("coins", 1234);
        store->set_string("name", "before the kill");
        // Sent after both writes have returned, so the parent kills the child at a moment when the
        // store has already promised the data.
        const char done = 1;
        if (write(fds[1], &done, 1) != 1) _exit(1);
        // Waits to be killed with the store still open: no destructor and no orderly close may
        // help the data onto the disk.
        for (;;) pause();
    }
    close(fds[1]);
    char done = 0;
    // Blocks until the byte arrives. Should the child end early, the read returns 0, because the
    // parent has closed its own write end.
    const ssize_t got = read(fds[0], &done, 1);
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    // The child is reaped before the result of the read is checked, so a failing assertion leaves
    // no process behind.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the child ended before its writes returned";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    LogCapture cap(log_);
    auto store = open(path_);
    EXPECT_EQ(store->get_int("coins"), 1234);
    EXPECT_EQ(store->get_string("name"), "before the kill");
    EXPECT_EQ(cap.count(LogLevel::Error), 0);
}

TEST_F(SavedStateFile, WritesGoToTheJournalUntilSync) {
    const fs::path copy = dir_ / "copy.db";
    // Copies the main file without its journal and opens the copy, so the value is found just when
    // it has been folded into the main file. The copy's own -wal is removed first, as one left by
    // an earlier call could supply or spoil the answer.
    const auto main_file_has_value = [&] {
        fs::copy_file(path_, copy, fs::copy_options::overwrite_existing);
        fs::remove(dir_ / "copy.db-wal");
        Log quiet;
        return HostStore::open(copy.string(), quiet)->get_int("level", -1) == 4;
    };
    auto store = open(path_);
    store->set_int("level", 4);
    EXPECT_GT(fs::file_size(path_ + "-wal"), 0u);
    EXPECT_FALSE(main_file_has_value());
    // After this call the journal exists but is empty, and the value has moved to the main file.
    // Before it, the write is held by the -wal file alone.
    store->sync();
    EXPECT_EQ(fs::file_size(path_ + "-wal"), 0u);
    EXPECT_TRUE(main_file_has_value());
}

TEST_F(SavedStateFile, ListenerSeesEachCommittedWrite) {
    struct Write {
        std::string key;
        StoredType type;
        std::string text;
        bool visible;
    };
    auto store = open(path_);
    std::vector<Write> seen;
    store->set_listener([&](std::string_view key, StoredType type, std::string_view text) {
        // Asks the store from inside its own callback. The listener must be called after the write
        // can be read, and the store must allow being read at that point.
        seen.push_back({std::string(key), type, std::string(text), store->has_key(key)});
    });
    store->set_int("a", INT_MIN);
    store->set_int("b", 42);
    store->set_float("c", 0.1f);
    // Near the smallest positive float. The text expected is the shortest that reads back to the
    // same float, hence 1e-45 here and 0.1, not 0.100000001, above.
    store->set_float("d", 1e-45f);
    store->set_float("e", -2.5f);
    store->set_float("f", 3.4028235e38f);
    store->set_string("g", "x \"y\"\nz");
    store->set_string("", "");

    const std::vector<Write> want = {
        {"a", StoredType::Int, "-2147483648", true},   {"b", StoredType::Int, "42", true},
        {"c", StoredType::Float, "0.1", true},         {"d", StoredType::Float, "1e-45", true},
        {"e", StoredType::Float, "-2.5", true},        {"f", StoredType::Float, "3.4028235e+38", true},
        {"g", StoredType::String, "x \"y\"\nz", true}, {"", StoredType::String, "", true},
    };
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("write " + std::to_string(i));
        EXPECT_EQ(seen[i].key, want[i].key);
        EXPECT_EQ(seen[i].type, want[i].type);
        EXPECT_EQ(seen[i].text, want[i].text);
        EXPECT_EQ(seen[i].visible, want[i].visible) << "notified before the write was committed";
    }
}

TEST_F(SavedStateFile, DamagedFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"random bytes", [](const fs::path& p) { write_file(p, garbage(4096)); }},
        {"text file", [](const fs::path& p) { write_file(p, "coins=12\nlevel=3\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        const std::string path = (folder / "save.db").string();
        const std::string moved = path + ".damaged";
        c.make(path);
        const std::string original = read_file(path);
        // These cases have no journal, so both reads of a -wal file give an empty string. The
        // later comparison then checks that none was made under the new name.
        const std::string original_wal = read_file(path + "-wal");

        LogCapture cap(log_);
        {
            auto store = open(path);
            // Ends the test unless exactly one line was logged, since the next lines index it.
            ASSERT_EQ(cap.lines().size(), 1u);
            EXPECT_EQ(cap.count(LogLevel::Error), 1);
            const std::string& line = cap.lines()[0].text;
            EXPECT_NE(line.find(path + " is damaged"), std::string::npos) << line;
            EXPECT_NE(line.find("moved to " + moved), std::string::npos) << line;

            EXPECT_FALSE(store->has_key("coins"));
            EXPECT_EQ(store->get_int("coins", 7), 7);
            store->set_int("coins", 8);
        }
        EXPECT_EQ(read_file(moved), original);
        EXPECT_EQ(read_file(moved + "-wal"), original_wal);
        EXPECT_EQ(open(path)->get_int("coins"), 8) << "the fresh store must be a file at the path";
        // The reopen just before found a sound file, so the count is still the single error from
        // the first open.
        EXPECT_EQ(cap.count(LogLevel::Error), 1);
    }
}

TEST_F(SavedStateFile, DamagedFileTakesTheNextFreeNameWithItsSideFiles) {
    // The first choice of name is taken, so the file must go to .damaged.1 and the older one keep
    // its content. Side files follow with their suffix after the number, as in .damaged.1-wal,
    // which keeps them paired with their database.
    write_file(path_ + ".damaged", "from an earlier run");
    write_file(path_, garbage(1000));
    write_file(path_ + "-wal", "wal bytes");
    write_file(path_ + "-shm", "shm bytes");

    LogCapture cap(log_);
    auto store = open(path_);
    ASSERT_EQ(cap.count(LogLevel::Error), 1);
    // The comma belongs to the text searched for; without it .damaged.1 would also match a name
    // such as .damaged.10.
    EXPECT_NE(cap.lines()[0].text.find("moved to " + path_ + ".damaged.1,"), std::string::npos) << cap.lines()[0].text;
    EXPECT_EQ(read_file(path_ + ".damaged"), "from an earlier run");
    EXPECT_EQ(read_file(path_ + ".damaged.1"), garbage(1000));
    EXPECT_EQ(read_file(path_ + ".damaged.1-wal"), "wal bytes");
    // SQLite rebuilds the shared-memory index on open, so only its presence is kept.
    EXPECT_TRUE(fs::exists(path_ + ".damaged.1-shm"));
    store->set_string("name", "fresh");
    EXPECT_EQ(store->get_string("name"), "fresh");
}

constexpr const char* kOurTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID; ";

// A database another program made is not ours to change: no table added, no journal folded in.
TEST_F(SavedStateFile, AnotherProgramsDatabaseIsLeftUntouchedAndPlayedFromDefaults) {
    // Has exactly the table the store expects and one more. A matching table is not enough for the
    // file to be taken as a save.
    const std::string ours_beside_others = std::string(kOurTable) + "CREATE TABLE scores(n);";
    const struct {
        const char* name;
        std::string sql;
        bool keep_wal;
        const char* why;
    } cases[] = {
        {"other tables", "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('ann');", false, "other tables"},
        {"other tables in a journaled file", "PRAGMA journal_mode=WAL; CREATE TABLE users(name TEXT);", false,
         "other tables"},
        {"our table beside others", ours_beside_others, false, "other tables"},
        {"a view named kv", "CREATE TABLE t(key, type, value); CREATE VIEW kv AS SELECT * FROM t;", false,
         "other tables"},
        {"kv without our columns", "CREATE TABLE kv(a, b);", false, "other columns"},
        {"kv without a unique key", "CREATE TABLE kv(key TEXT, type INTEGER, value);", false, "other columns"},
        {"kv of another shape with rows still in the journal",
         "PRAGMA journal_mode=WAL; CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", true, "other columns"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        const std::string path = (folder / "save.db").string();
        make_db(path, c.sql.c_str(), c.keep_wal);
        // Taken after make_db has closed its connection and before the store opens, so any
        // difference later comes from the store.
        const auto before = folder_bytes(folder);

        LogCapture cap(log_);
        {
            auto store = open(path);
            ASSERT_EQ(cap.lines().size(), 1u);
            EXPECT_EQ(cap.count(LogLevel::Error), 1);
            const std::string& line = cap.lines()[0].text;
            EXPECT_NE(line.find(path + " is not a save of this game"), std::string::npos) << line;
            EXPECT_NE(line.find(c.why), std::string::npos) << line;
            EXPECT_FALSE(store->has_key("coins"));
            // Goes to the replacement store in memory. The sync below must not carry it, or the
            // foreign journal, into the file.
            store->set_int("coins", 8);
            EXPECT_EQ(store->get_int("coins"), 8) << "the session goes on in memory";
            store->sync();
        }
        // Compared once the store is closed, because closing a SQLite connection may itself fold a
        // journal into its database. In the last case the -wal file with its row must still be
        // there.
        EXPECT_TRUE(folder_bytes(folder) == before) << "the database or its journal changed";
        EXPECT_EQ(cap.lines().size(), 1u);
    }
}

// Root ignores permission bits, so each case opens the store in a child without root's rights.
TEST_F(SavedStateFile, AnUnwritableSaveIsReportedOnceAndPlayedFromItsValuesInMemory) {
    const auto our_save = [](const std::string& path) {
        Log log;
        auto store = HostStore::open(path, log);
        store->set_int("TotalCash", 500);
    };
    const auto journaled_save = [](const std::string& path) {
        // Leaves the 500 in the -wal file, so the store has to read the journal although it may
        // write neither the file nor the folder. Reading the main file alone would lose the value.
        make_db(path,
                (std::string("PRAGMA journal_mode=WAL; ") + kOurTable + "INSERT INTO kv VALUES('TotalCash', 0, 500);")
                    .c_str(),
                true);
    };
    const auto foreign_file = [](const std::string& path) { make_db(path, "CREATE TABLE users(name TEXT);"); };
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool file_writable;
        bool folder_writable;
        const char* line;
        int cash;
    } cases[] = {
        {"read-only file", our_save, false, true, "cannot write", 500},
        {"read-only folder", our_save, true, false, "cannot write", 500},
        {"read-only file and folder", our_save, false, false, "cannot write", 500},
        {"read-only file and folder, last values in the journal", journaled_save, false, false, "cannot write", 500},
        {"read-only file of another program", foreign_file, false, true, "is not a save of this game", 0},
    };
    // mkdtemp gives the folder to its owner alone. The child, running as another user when the
    // tests run as root, needs the execute bit to pass through to the case folders.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // URI characters in the folder name must still reach the file.
        const fs::path folder = dir_ / (std::string(c.name) + " ?#%");
        fs::create_directory(folder);
        const std::string path = (folder / "save.db").string();
        c.make(path);
        // The child runs as nobody when the tests run as root, and as the owner otherwise.
        const bool root = geteuid() == 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Hands the files to the user the child will become, so the owner's permission bits
            // set below are the ones that apply to it. The folder gets the same treatment.
            if (root) {
                ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
            }
            fs::permissions(entry.path(), c.file_writable ? fs::perms(0644) : fs::perms(0444));
        }
        if (root) {
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        }
        fs::permissions(folder, c.folder_writable ? fs::perms(0755) : fs::perms(0555));
        // Includes the -wal and -shm files, so a store that leaves a side file behind in a folder
        // it could write to is noticed as well.
        const auto before = folder_bytes(folder);

        const std::string report = as_unprivileged([&] {
            std::string faults;
            // Collects every fault instead of stopping at the first; the parent then expects an
            // empty string.
            const auto check = [&faults](bool ok, const std::string& what) {
                if (!ok) faults += what + "; ";
            };
            // A log of the child's own, so the captured lines are counted and read in the same
            // process that wrote them.
            Log log;
            LogCapture cap(log);
            auto store = HostStore::open(path, log);
            std::vector<std::string> seen;
            store->set_listener(
                [&seen](std::string_view key, StoredType, std::string_view) { seen.emplace_back(key); });
            check(cap.lines().size() == 1, "want one log line at open, got " + std::to_string(cap.lines().size()));
            const std::string line = cap.lines().empty() ? "" : cap.lines()[0].text;
            check(line.find(path) != std::string::npos && line.find(c.line) != std::string::npos,
                  "the line says: " + line);
            check(store->get_int("TotalCash") == c.cash,
                  "TotalCash reads " + std::to_string(store->get_int("TotalCash")));
            store->set_int("TotalCash", 900);
            store->set_string("Name", "player");
            store->sync();
            check(store->get_int("TotalCash") == 900 && store->get_string("Name") == "player",
                  "the session's writes do not read back");
            // Writes kept in memory are announced to the listener too, once each and in order,
            // just as if they had reached the file.
            check(seen == std::vector<std::string>{"TotalCash", "Name"},
                  "the listener saw " + std::to_string(seen.size()));
            check(cap.lines().size() == 1, "writes logged more lines: " + std::to_string(cap.lines().size()));
            return faults;
        });
        // Gives back write permission, since TearDown must be able to delete the files and a
        // folder of mode 0555 would refuse that to an ordinary owner.
        fs::permissions(folder, fs::perms(0755));
        EXPECT_EQ(report, "");
        EXPECT_TRUE(folder_bytes(folder) == before) << "files appeared or changed";
    }
}

// Another connection's write transaction: a short one is waited out, one past the timeout keeps
// the write until a retry after the lock goes.
TEST_F(SavedStateFile, AWriteWaitsOutAShortLockAndIsKeptPastTheTimeout) {
    using namespace std::chrono_literals;
    auto store = open(path_);
    store->set_int("coins", 1);
    std::vector<std::string> seen;
    store->set_listener([&seen](std::string_view, StoredType, std::string_view text) { seen.emplace_back(text); });
    const struct {
        const char* name;
        bool released_soon;
        int write;
    } cases[] = {
        {"released within the wait", true, 2},
        {"held past the wait", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        // The two promises order the threads: locked tells the test that the other connection has
        // its lock, written tells the holder that the store's write has returned and the lock may
        // go.
        std::promise<bool> locked;
        std::promise<void> written;
        std::thread holder([&] {
            sqlite3* other = nullptr;
            // Takes the write lock at once; a plain BEGIN would wait for the first statement that
            // needs it.
            const bool ok = sqlite3_open(path_.c_str(), &other) == SQLITE_OK &&
                            sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            // Set even when the lock was not obtained, or the test would wait on it forever. The
            // failure is asserted after the thread has been joined.
            locked.set_value(ok);
            if (c.released_soon) {
                std::this_thread::sleep_for(50ms);
            } else {
                written.get_future().wait();
            }
            // Replaces rather than inserts, as the second case writes the same row again. Its
            // commit is what releases the lock.
            sqlite3_exec(other, "INSERT OR REPLACE INTO kv VALUES('other', 0, 1); COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
        const bool held = locked.get_future().get();
        LogCapture cap(log_);
        const auto begin = std::chrono::steady_clock::now();
        store->set_int("coins", c.write);
        const auto waited = std::chrono::steady_clock::now() - begin;
        // A copy made while the lock is still held in the second case, so it shows whether a write
        // that had not landed was announced.
        const std::vector<std::string> seen_in_lock = seen;
        // Has to come before the join, or a holder waiting for it would never finish. In the first
        // case nobody waits and it does nothing.
        written.set_value();
        holder.join();
        // Checked after the join, because leaving the test with a thread still joinable would end
        // the whole program.
        ASSERT_TRUE(held);

        // The lock is held for 50 ms, counted from slightly before the clock starts, so 40 leaves
        // room for that head start.
        EXPECT_GE(waited, 40ms) << "the write did not meet the lock";
        EXPECT_EQ(store->get_int("coins"), c.write);
        if (c.released_soon) {
            EXPECT_EQ(seen, std::vector<std::string>{"2"});
            EXPECT_EQ(cap.lines().size(), 0u);
        } else {
            EXPECT_TRUE(seen_in_lock.empty()) << "a write that did not land was announced";
            ASSERT_EQ(cap.lines().size(), 1u);
            EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
            EXPECT_EQ(cap.lines()[0].text, "saving delayed: the save file is busy (" + path_ + ")");
            // The holder is gone, so the kept write lands now, and only now is it announced; a
            // second log line says that saving has caught up.
            store->retry();
            EXPECT_EQ(seen, std::vector<std::string>{"3"});
            ASSERT_EQ(cap.lines().size(), 2u);
            EXPECT_EQ(cap.lines()[1].text, "saving caught up (" + path_ + ")");
        }
        EXPECT_EQ(store->get_int("other"), 1) << "the other connection's write is lost";
        store.reset();
        store = open(path_);
        // The listener was set on the store just closed, so the new one needs its own for the next
        // round.
        store->set_listener([&seen](std::string_view, StoredType, std::string_view text) { seen.emplace_back(text); });
        EXPECT_EQ(store->get_int("coins"), c.write);
    }
}

TEST_F(SavedStateFile, UnopenablePathFallsBackToMemoryWithoutMovingAnything) {
    struct Case {
        const char* name;
        std::string path;
        fs::path must_remain;
    };
    write_file(dir_ / "plain-file", "not a folder");
    fs::create_directory(dir_ / "a-folder");
    const Case cases[] = {
        {"parent is a file", (dir_ / "plain-file" / "sub" / "save.db").string(), dir_ / "plain-file"},
        {"path is a folder", (dir_ / "a-folder").string(), dir_ / "a-folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture cap(log_);
        auto store = open(c.path);
        EXPECT_EQ(cap.count(LogLevel::Error), 1);
        EXPECT_TRUE(fs::exists(c.must_remain));
        // Neither path holds a damaged save: one lies below a plain file, the other is a folder.
        // Renaming either would take away something that is not a save.
        EXPECT_FALSE(fs::exists(c.path + ".damaged"));
        store->set_int("coins", 3);
        EXPECT_EQ(store->get_int("coins"), 3);
        store->sync();
        EXPECT_EQ(cap.count(LogLevel::Error), 1);
    }
}

// Kept writes read back at once, land before a later write once the lock goes, one per key in the
// order of their last writes, and the listing shows them meanwhile.
TEST_F(SavedStateFile, KeptWritesLandInOrderBeforeALaterWrite) {
    auto store = open(path_);
    store->set_int("coins", 1);
    store->set_string("slot", "old");
    std::vector<std::string> seen;
    store->set_listener([&seen](std::string_view key, StoredType, std::string_view text) {
        seen.push_back(std::string(key) + "=" + std::string(text));
    });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // The lock is held by this same thread, so none of the writes below can outwait it and each
    // one ends up kept.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture cap(log_);
    store->set_int("coins", 2);
    store->set_string("name", "locked out");
    // Replaces the kept 2, which must never reach the file or the listener, and moves coins behind
    // name in the order of last writes.
    store->set_int("coins", 5);
    store->set_float("slot", 0.5f);
    EXPECT_EQ(cap.lines().size(), 1u) << "the delay is said once";
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(store->get_int("coins"), 5);
    EXPECT_EQ(store->get_string("name"), "locked out");
    // The file still holds the string "old" for this key. The kept float hides it, so the string
    // getter gives its default.
    EXPECT_EQ(store->get_string("slot", "none"), "none");
    EXPECT_EQ(store->get_float("slot"), 0.5f);
    EXPECT_EQ(store->type_of("slot"), StoredType::Float);
    EXPECT_TRUE(store->has_key("name"));
    std::vector<StoredEntry> listed;
    store->list(listed);
    // Three keys, merged from both sources: coins and slot are in the file with older values, name
    // exists as a kept write alone.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].key + "=" + listed[0].value, "coins=5");
    EXPECT_EQ(listed[1].key + "=" + listed[1].value, "name=locked out");
    EXPECT_EQ(listed[2].key + "=" + listed[2].value, "slot=0.5");
    EXPECT_EQ(listed[2].type, StoredType::Float);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // A new write first lands the kept ones, without a call to retry, and itself comes last. The
    // listener therefore sees name, coins, slot and then level0, with no trace of coins=2.
    store->set_int("level0", 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"name=locked out", "coins=5", "slot=0.5", "level0=1"}));
    ASSERT_EQ(cap.lines().size(), 2u);
    EXPECT_EQ(cap.lines()[1].text, "saving caught up (" + path_ + ")");
    EXPECT_EQ(cap.count(LogLevel::Error), 0);

    store.reset();
    store = open(path_);
    EXPECT_EQ(store->get_int("coins"), 5);
    EXPECT_EQ(store->get_float("slot"), 0.5f);
    EXPECT_EQ(store->get_int("level0"), 1);
}

TEST(IndexedKey, AppendsPlainDecimal) {
    const struct {
        const char* prefix;
        int index;
        const char* want;
    } cases[] = {
        {"level", 0, "level0"}, {"car", 12, "car12"},         {"slot", -1, "slot-1"},
        {"x", 100, "x100"},     {"", INT_MIN, "-2147483648"}, {"lap", INT_MAX, "lap2147483647"},
    };
    // The minus sign is part of the number and nothing separates it from the prefix, so slot and
    // -1 give slot-1. INT_MIN is included because negating it to print its digits would overflow.
    for (const auto& c : cases) EXPECT_EQ(indexed_key(c.prefix, c.index), c.want);
}

}  // namespace
}  // namespace cm
