// test_saved_state_delays.cpp: writes the save file cannot take yet (another program's lock, a
// full disk) are kept, read back and landed in order; a locked or full file still opens with its values.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/saved_state.h"
#include "runtime/host.h"
#include "world_fixture.h"

namespace cm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The value column declares no type, so SQLite stores each value as it is bound, and the type
// column tells how to read it. The rows checked below use 0 for an int, 1 for a float and 2 for a
// string.
constexpr const char* kTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID; ";

// Every row of the file as "type:value", read past nobody's lock.
std::map<std::string, std::string> rows_of(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* all = nullptr;
    // READWRITE without CREATE makes a missing file an error instead of a new empty database. The
    // timeout waits up to five seconds for a lock to go.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &all, nullptr) == SQLITE_OK) {
        while (sqlite3_step(all) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
            // SQLite owns both texts and may drop them at the next step, so they are copied into
            // the map here. A float 0.5 of type 1 becomes "1:0.5", and a NULL value leaves nothing
            // after the colon.
            rows[key ? key : ""] = std::to_string(sqlite3_column_int(all, 1)) + ":" + (value ? value : "");
        }
    } else {
        // A failure becomes a row of its own, so a comparison prints SQLite's message instead of
        // showing an empty table.
        rows["<unreadable>"] = sqlite3_errmsg(db);
    }
    // The statement has to go first: sqlite3_close refuses a connection that still has one.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(all);
    sqlite3_close(db);
    return rows;
}

// Runs SQL on a short-lived connection, creating the file if needed. An ASSERT here returns from
// this function only, so the caller goes on after a failure.
void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // What the SQL wrote stays in the journal, as after a crash.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Another program: a child process that takes a lock on the file, holds it, then writes a row of
// its own and lets go.
class LockHolder {
public:
    // Returns only after the child has reported over the pipe, so the caller knows the lock is
    // held before its next step. The child opens its own connection after the fork, because a
    // SQLite connection must not be carried across one.
    LockHolder(const std::string& path, const std::string& lock_sql, std::chrono::milliseconds hold) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            sqlite3* db = nullptr;
            const bool locked = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                                sqlite3_exec(db, lock_sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            const char said = locked ? 'L' : 'F';
            // _exit leaves without running the exit handlers or flushing the buffers copied from
            // the test process.
            if (write(fds[1], &said, 1) != 1 || !locked) _exit(1);
            std::this_thread::sleep_for(hold);
            // The insert runs inside the transaction that lock_sql began, so the row appears only
            // when the hold ends.
            const bool done = sqlite3_exec(db, "INSERT OR REPLACE INTO kv VALUES('held', 0, 1); COMMIT", nullptr,
                                           nullptr, nullptr) == SQLITE_OK;
            // Under locking_mode=EXCLUSIVE the COMMIT does not release the file; closing the
            // connection does. That is why a clean exit needs the close to succeed too.
            _exit(done && sqlite3_close(db) == SQLITE_OK ? 0 : 2);
        }
        // With the parent's write end closed, a child that dies without a word ends the read below
        // instead of leaving it blocked.
        close(fds[1]);
        char said = 0;
        locked_ = pid_ > 0 && read(fds[0], &said, 1) == 1 && said == 'L';
        close(fds[0]);
    }
    // Blocks for what is left of the hold, so the child is reaped and no longer has the file open
    // when the folder is removed.
    ~LockHolder() { wait(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Also false when the pipe or the fork failed.
    bool locked() const { return locked_; }
    // Polls without blocking, so a frame loop can call it. Once the child is reaped pid_ is -1,
    // which keeps it from being waited for twice, and status_ stays for wait() to judge.
    bool done() {
        if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
        return pid_ <= 0;
    }
    // True when the child let go as it should.
    bool wait() {
        if (pid_ > 0 && waitpid(pid_, &status_, 0) == pid_) pid_ = -1;
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool locked_ = false;
};

// How the other program holds the file, and when the game opens it.
enum class Situation {
    // The store is opened first and the lock comes after; in the other situations the lock is
    // there before the store.
    WritingWhileWalWriterLocked,
    // Without WAL, BEGIN EXCLUSIVE shuts out readers as well as writers.
    OpenWhileRollbackLocked,
    // In WAL mode BEGIN EXCLUSIVE stops other writers, but readers can still get in.
    OpenWhileWalWriterLocked,
    // Exclusive locking mode keeps even readers out of a WAL file, and the values wanted at open
    // include a row left in the journal.
    OpenWhileWalExclusive
};

// The name labels failures and is also part of a folder name, so it must be unique and hold no
// slash.
struct LockCase {
    const char* name;
    Situation situation;
};

const LockCase kLockCases[] = {
    {"locked while the game writes", Situation::WritingWhileWalWriterLocked},
    {"locked at open, rollback journal", Situation::OpenWhileRollbackLocked},
    {"writers locked out at open, WAL", Situation::OpenWhileWalWriterLocked},
    {"locked at open, WAL in exclusive mode with values in the journal", Situation::OpenWhileWalExclusive},
};

// What the file holds before the game runs, and the rows the game writes while it is held.
constexpr const char* kBefore = "INSERT INTO kv VALUES('TotalCash', 0, 50), ('car1', 0, 1), ('MusicS', 1, 0.75);";
// Written by a second connection after the table and the first rows exist, and looked for as
// SoundS at open.
constexpr const char* kBeforeInJournal = "INSERT INTO kv VALUES('SoundS', 1, 0.25);";

// TotalCash is written twice so that 10050 must win over 100. MusicS replaces a row of the file,
// player_name and level0 are new, and car1 is left alone to show that old rows survive.
void game_writes(SavedState& store) {
    store.set_int("TotalCash", 100);
    store.set_string("player_name", "ann");
    store.set_int("TotalCash", 10050);
    store.set_float("MusicS", 0.5f);
    store.set_int("level0", 1);
}

// One game store and the program that holds its file.
struct LockRun {
    LockCase lock;
    std::chrono::milliseconds hold;
    std::string path;
    // Declared ahead of capture and store, which are built from it, so it is destroyed after them.
    Log log;
    std::unique_ptr<LogCapture> capture;
    std::unique_ptr<LockHolder> holder;
    std::unique_ptr<HostStore> store;
    std::vector<std::pair<std::string, std::string>> heard;
    // Problems seen in start() and in the listener are gathered here and reported by run(), where
    // the trace names the case.
    std::vector<std::string> faults;
    Clock::duration longest_retry{};
};

class SaveLockedByAnotherProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "cm-save-locks-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Every case of kLockCases at each hold, all at once, as frames of the game would run them.
    void run(const std::vector<std::chrono::milliseconds>& holds);

    fs::path dir_;
};

// Sets up one case up to the moment the game has written under the lock. Landing the writes is
// left to the retries in run().
void start(LockRun& r) {
    const bool at_open = r.lock.situation != Situation::WritingWhileWalWriterLocked;
    const bool wal = r.lock.situation != Situation::OpenWhileRollbackLocked;
    // The journal mode cannot change inside a transaction, so it comes first. WAL is recorded in
    // the file, and later connections pick it up by themselves.
    exec(r.path, std::string(wal ? "PRAGMA journal_mode=WAL; " : "") + kTable + kBefore);
    if (r.lock.situation == Situation::OpenWhileWalExclusive) exec(r.path, kBeforeInJournal);
    // Capturing starts before any open, so the lines logged by the open itself are counted too.
    r.capture = std::make_unique<LogCapture>(r.log);
    if (!at_open) r.store = HostStore::open(r.path, r.log);
    const char* lock = r.lock.situation == Situation::OpenWhileWalExclusive
                           ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"
                           : "BEGIN EXCLUSIVE";
    r.holder = std::make_unique<LockHolder>(r.path, lock, r.hold);
    if (!r.holder->locked()) r.faults.push_back("the other program could not lock the file");
    if (at_open) {
        r.store = HostStore::open(r.path, r.log);
        const bool journal_values = r.lock.situation == Situation::OpenWhileWalExclusive;
        // The float comparisons can be exact, since 0.75, 0.25 and 0.5 have exact binary forms.
        if (r.store->get_int("TotalCash") != 50 || r.store->get_int("car1") != 1 ||
            r.store->get_float("MusicS") != 0.75f || (journal_values && r.store->get_float("SoundS") != 0.25f)) {
            r.faults.push_back("the values at open are not the file's");
        }
    }
    // Announced only once the row is in the file, as another connection reads it.
    r.store->set_listener([&r](std::string_view key, StoredType, std::string_view text) {
        r.heard.emplace_back(key, text);
        const auto rows = rows_of(r.path);
        const auto row = rows.find(std::string(key));
        // The colon makes the whole value match: a heard "50" does not pass for the row "0:10050",
        // but "10050" does.
        if (row == rows.end() || !row->second.ends_with(":" + std::string(text)))
            r.faults.push_back("heard " + std::string(key) + " before it landed");
    });
    game_writes(*r.store);
    // Read straight after the writes, with no retry in between: the newest values must show
    // whether or not they have reached the file.
    if (r.store->get_int("TotalCash") != 10050 || r.store->get_string("player_name") != "ann" ||
        r.store->get_float("MusicS") != 0.5f || r.store->get_int("level0") != 1 || r.store->get_int("car1") != 1) {
        r.faults.push_back("reads during the lock are not the newest values");
    }
}

// The last value heard for each key.
std::map<std::string, std::string> last_heard(const LockRun& r) {
    // Later entries overwrite earlier ones, so it does not matter whether the passing value 100 of
    // TotalCash was announced before 10050.
    std::map<std::string, std::string> last;
    for (const auto& [key, text] : r.heard) last[key] = text;
    return last;
}

void SaveLockedByAnotherProgram::run(const std::vector<std::chrono::milliseconds>& holds) {
    std::vector<std::unique_ptr<LockRun>> runs;
    for (const auto hold : holds) {
        for (const LockCase& lock : kLockCases) {
            auto r = std::make_unique<LockRun>();
            r->lock = lock;
            r->hold = hold;
            const fs::path folder = dir_ / (std::to_string(hold.count()) + " ms, " + lock.name);
            fs::create_directory(folder);
            r->path = (folder / "save.db").string();
            // Each run sits behind a pointer, so the reference its listener keeps stays good
            // wherever the vector moves.
            runs.push_back(std::move(r));
        }
    }
    // All the holds start before the first frame, so they overlap and the polling lasts about as
    // long as the longest one, not their sum.
    for (auto& r : runs) start(*r);

    // Only keys the game wrote belong here; car1 and the other program's held row must not be
    // announced.
    const std::map<std::string, std::string> wanted = {
        {"TotalCash", "10050"}, {"player_name", "ann"}, {"MusicS", "0.5"}, {"level0", "1"}};
    const auto landed = [&](LockRun& r) { return r.holder->done() && last_heard(r) == wanted; };
    // Ten seconds beyond the longest hold: 11 s for holds of 100 ms and 1000 ms. The list of holds
    // must not be empty.
    const auto give_up = Clock::now() + *std::max_element(holds.begin(), holds.end()) + 10s;
    bool all_landed = false;
    while (!all_landed && Clock::now() < give_up) {
        std::this_thread::sleep_for(16ms);
        all_landed = true;
        for (auto& r : runs) {
            const auto begin = Clock::now();
            r->store->retry();
            r->longest_retry = std::max(r->longest_retry, Clock::now() - begin);
            // landed() stands first so that it is called for each run in each frame, even after
            // another run has been found unfinished.
            all_landed = landed(*r) && all_landed;
        }
    }

    for (auto& r : runs) {
        SCOPED_TRACE(std::to_string(r->hold.count()) + " ms, " + r->lock.name);
        EXPECT_TRUE(r->holder->wait()) << "the other program's own write failed";
        EXPECT_EQ(r->faults, std::vector<std::string>{});
        EXPECT_TRUE(last_heard(*r) == wanted) << "heard " << r->heard.size() << " writes";
        // The limit lies below the 250 ms that the log check further down takes as the busy
        // timeout, so one retry that sleeps through the timeout fails.
        EXPECT_LT(r->longest_retry, 200ms) << "a frame's retry waited out the busy timeout";
        // The other program wrote this row after the store was opened, so finding it shows that
        // reads go back to the file once the lock is gone.
        EXPECT_EQ(r->store->get_int("held"), 1) << "reads after the lock are not the file's";
        // The store is closed first, so the rows are read from what it left on disk.
        r->store.reset();

        const bool journal_values = r->lock.situation == Situation::OpenWhileWalExclusive;
        std::map<std::string, std::string> want_rows = {{"TotalCash", "0:10050"}, {"player_name", "2:ann"},
                                                        {"MusicS", "1:0.5"},      {"level0", "0:1"},
                                                        {"car1", "0:1"},          {"held", "0:1"}};
        if (journal_values) want_rows["SoundS"] = "1:0.25";
        EXPECT_EQ(rows_of(r->path), want_rows);

        int delayed = 0;
        int caught_up = 0;
        for (const auto& line : r->capture->lines()) {
            // Each match adds one. Only the start is compared because a delay met at open can
            // carry more text after the path.
            delayed += line.text.starts_with("saving delayed: the save file is busy (" + r->path + ")");
            caught_up += line.text == "saving caught up (" + r->path + ")";
        }
        // A lock shorter than the busy timeout is waited out inside the write or the open.
        const int want_said = r->hold > 250ms ? 1 : 0;
        EXPECT_EQ(delayed, want_said);
        EXPECT_EQ(caught_up, want_said);
        EXPECT_EQ(r->capture->count(LogLevel::Error), 0);
        // The total rules out any other line, including a delay repeated on each failed frame.
        EXPECT_EQ(static_cast<int>(r->capture->lines().size()), 2 * want_said);
    }
}

// The two holds lie on either side of the busy timeout: one is waited out, the other leaves writes
// to be kept.
TEST_F(SaveLockedByAnotherProgram, WritesAndOpensLoseNothingToTenthAndWholeSecondLocks) { run({100ms, 1000ms}); }

TEST_F(SaveLockedByAnotherProgram, WritesAndOpensLoseNothingToATenSecondLock) { run({10000ms}); }

// A write kept behind a lock lands on the first frame after the lock goes and is heard then; a
// frame with nothing kept leaves the store alone.
class KeptWritesInTheFrameLoop : public test::WorldTest {
protected:
    struct Heard : WorldObserver {
        World* world = nullptr;
        std::vector<std::string> writes;
        void on_store(std::string_view key, StoredType, std::string_view value) override {
            // The frame number goes in front, as in "7 TotalCash=2", so a test can check when a
            // write was heard as well as what it held.
            writes.push_back(std::to_string(world->frame_count()) + " " + std::string(key) + "=" + std::string(value));
        }
    };

    void SetUp() override {
        // The base class makes the world, so it goes first; the store on a real file then takes
        // the place of the world's own.
        test::WorldTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "cm-save-frames-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "save.db").string();
        world->replace_store(HostStore::open(path_, world->log()));
        heard_.world = world.get();
        world->set_observer(&heard_);
        ASSERT_EQ(sqlite3_open(path_.c_str(), &other_), SQLITE_OK);
    }
    // The observer is unhooked before the world is torn down. Closing the second connection rolls
    // back a lock that a failed test left open, and the folder goes last.
    void TearDown() override {
        world->set_observer(nullptr);
        sqlite3_close(other_);
        test::WorldTest::TearDown();
        fs::remove_all(dir_);
    }
    // IMMEDIATE takes the write lock without writing a thing, and unlock() rolls back, so the file
    // holds only what the game wrote.
    void lock() { ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void unlock() { ASSERT_EQ(sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK); }

    fs::path dir_;
    std::string path_;
    sqlite3* other_ = nullptr;
    Heard heard_;
};

TEST_F(KeptWritesInTheFrameLoop, LandOnTheFirstFrameAfterTheLockGoes) {
    LogCapture cap(world->log());
    world->store().set_int("TotalCash", 1);
    // With no lock the write is heard at once, before any frame runs.
    EXPECT_EQ(heard_.writes, std::vector<std::string>{std::to_string(world->frame_count()) + " TotalCash=1"});
    heard_.writes.clear();

    lock();
    world->store().set_int("TotalCash", 2);
    world->store().set_int("level0", 1);
    frame(3);
    EXPECT_EQ(heard_.writes, std::vector<std::string>{});
    EXPECT_EQ(world->store().get_int("TotalCash"), 2);
    unlock();
    // The first of the two frames that follow. Both writes must carry this number, and the second
    // frame must add nothing.
    const int64_t next = world->frame_count() + 1;
    frame(2);
    EXPECT_EQ(heard_.writes,
              (std::vector<std::string>{std::to_string(next) + " TotalCash=2", std::to_string(next) + " level0=1"}));
    // Two kept writes and three frames under the lock still give a single warning, then one line
    // when they land.
    ASSERT_EQ(cap.lines().size(), 2u);
    EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(cap.lines()[0].text, "saving delayed: the save file is busy (" + path_ + ")");
    EXPECT_EQ(cap.lines()[1].level, LogLevel::Normal);
    EXPECT_EQ(cap.lines()[1].text, "saving caught up (" + path_ + ")");
}

// At quit the kept writes get one more try: those that land are heard, the rest named once.
TEST_F(KeptWritesInTheFrameLoop, QuitNamesWhatCannotLandInOneLine) {
    // The order matters: the locked case expects no car2 row in the file, and the released case
    // puts one there.
    const struct {
        const char* name;
        bool released_before_quit;
    } cases[] = {{"still locked at quit", false}, {"released before quit", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lands before the lock, so a lost write of 20 leaves 10 in the file.
        world->store().set_int("TotalCash", 10);
        heard_.writes.clear();
        LogCapture cap(world->log());
        lock();
        world->store().set_int("car2", 1);
        world->store().set_int("TotalCash", 20);
        // The second write of car2 replaces the first: three writes under the lock, but only two
        // are heard when they land.
        world->store().set_int("car2", 0);
        if (c.released_before_quit) unlock();
        world->application_quit();
        // Released only after the quit has failed, so that the next case can write again.
        if (!c.released_before_quit) unlock();

        const auto rows = rows_of(path_);
        // Counts afresh at each call, so the same check can be repeated after more frames.
        const auto named = [&cap] {
            return std::count_if(cap.lines().begin(), cap.lines().end(),
                                 [](const LogCapture::Line& line) { return line.text.starts_with("not saved: "); });
        };
        if (c.released_before_quit) {
            EXPECT_EQ(heard_.writes.size(), 2u);
            EXPECT_EQ(rows.at("car2"), "0:0");
            EXPECT_EQ(rows.at("TotalCash"), "0:20");
            EXPECT_EQ(named(), 0);
        } else {
            EXPECT_EQ(heard_.writes, std::vector<std::string>{});
            EXPECT_EQ(rows.count("car2"), 0u);
            EXPECT_EQ(rows.at("TotalCash"), "0:10");
            ASSERT_EQ(named(), 1);
            // Keys are named by their latest write. car2 was written first, but its second write
            // came after TotalCash, so it stands last.
            EXPECT_TRUE(cap.contains("not saved: TotalCash, car2 (" + path_ + ")"));
        }
        // Nothing is left to land or to name again.
        frame(2);
        EXPECT_EQ(named(), c.released_before_quit ? 0 : 1);
    }
}

// A small file system of its own, filled and freed while the game runs.
class SaveOnAFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "cm-save-disk-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // Mounting needs privileges that many test machines do not give, so the test is skipped
        // there. The size limit of 1 MiB keeps filling quick and leaves the real disk alone.
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=1m") != 0) {
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
        }
        mounted_ = true;
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        // MNT_DETACH takes the mount away even if a file on it is still open. Without a mount
        // there is only the plain folder to remove.
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
        fs::remove_all(dir_);
    }

    // Takes every free block: whole pages, then what a byte at a time still finds.
    void fill() {
        std::FILE* out = std::fopen((dir_ / "filler").c_str(), "ab");
        ASSERT_NE(out, nullptr);
        // Unbuffered, so each fwrite reports what the disk really took; with a buffer the failure
        // would show up only later.
        std::setvbuf(out, nullptr, _IONBF, 0);
        const std::string page(4096, 'x');
        while (std::fwrite(page.data(), 1, page.size(), out) == page.size()) {}
        while (std::fwrite("x", 1, 1, out) == 1) {}
        std::fclose(out);
    }
    void free_space() { fs::remove(dir_ / "filler"); }

    // Matches by prefix, so a text that stops after the path also counts longer lines that go on
    // from there.
    int lines_saying(const LogCapture& cap, const std::string& text) const {
        return static_cast<int>(std::count_if(cap.lines().begin(), cap.lines().end(),
                                              [&](const auto& line) { return line.text.starts_with(text); }));
    }

    fs::path dir_;
    std::string path_;
    bool mounted_ = false;
    Log log_;
};

TEST_F(SaveOnAFullDisk, WritesWaitForSpaceAndAFullDiskAtOpenStillGivesTheFilesValues) {
    std::vector<std::string> heard;
    const auto listen = [&heard](HostStore& store) {
        store.set_listener([&heard](std::string_view key, StoredType, std::string_view) { heard.emplace_back(key); });
    };
    // 64 KiB cannot fit into the leftover part of a block, so this write is sure to fail on the
    // filled disk.
    const std::string note(64 * 1024, 'n');
    LogCapture cap(log_);
    {
        auto store = HostStore::open(path_, log_);
        listen(*store);
        store->set_int("TotalCash", 50);
        store->set_string("player_name", "ann");
        store->sync();
        heard.clear();

        fill();
        store->set_string("note", note);
        store->set_int("TotalCash", 75);
        // Several failed retries in a row, after which the delay must still have been logged just
        // once.
        for (int i = 0; i < 3; ++i) store->retry();
        EXPECT_EQ(heard, std::vector<std::string>{}) << "heard a write the disk had no room for";
        EXPECT_EQ(store->get_string("note"), note);
        EXPECT_EQ(store->get_int("TotalCash"), 75);
        EXPECT_EQ(lines_saying(cap, "saving delayed: the disk is full (" + path_ + ")"), 1);

        free_space();
        store->retry();
        // They land in the order they were written, the large note before the small TotalCash that
        // waited behind it.
        EXPECT_EQ(heard, (std::vector<std::string>{"note", "TotalCash"}));
        EXPECT_EQ(lines_saying(cap, "saving caught up (" + path_ + ")"), 1);
    }
    EXPECT_EQ(rows_of(path_).at("TotalCash"), "0:75");

    heard.clear();
    // The disk is filled again while no store is open, so the next open meets it full from the
    // start.
    fill();
    {
        auto store = HostStore::open(path_, log_);
        listen(*store);
        // The longer text picks out the delay met at open and leaves out the earlier one met while
        // writing.
        EXPECT_EQ(lines_saying(cap, "saving delayed: the disk is full (" + path_ + "); playing from its values"), 1);
        EXPECT_EQ(store->get_int("TotalCash"), 75) << "a full disk hid the save";
        EXPECT_EQ(store->get_string("player_name"), "ann");
        EXPECT_EQ(store->get_string("note"), note);
        store->set_int("level0", 1);
        store->retry();
        EXPECT_EQ(heard, std::vector<std::string>{});
        EXPECT_EQ(store->get_int("level0"), 1);

        free_space();
        store->retry();
        EXPECT_EQ(heard, std::vector<std::string>{"level0"});
        // The capture spans both stores, so this is the first store's catch-up plus this one's.
        EXPECT_EQ(lines_saying(cap, "saving caught up (" + path_ + ")"), 2);
        store->set_int("car2", 1);
        EXPECT_EQ(heard, (std::vector<std::string>{"level0", "car2"}))
            << "a write after the delay did not land at once";

        // Full again at quit: the last attempt fails and names what is lost. A small row could
        // still fit in the journal's last block, so one of them is large.
        fill();
        store->set_string("bio", note);
        store->set_int("TotalCash", 80);
        store->finish();
        EXPECT_EQ(lines_saying(cap, "not saved: bio, TotalCash (" + path_ + ")"), 1);
        // Still just level0 and car2: writes that are lost at quit are not announced.
        EXPECT_EQ(heard.size(), 2u);
    }
    free_space();
    const auto rows = rows_of(path_);
    EXPECT_EQ(rows.at("level0"), "0:1");
    EXPECT_EQ(rows.at("car2"), "0:1");
    EXPECT_EQ(rows.count("bio"), 0u);
    // The value from the first store, since the 80 written on the full disk was named as lost.
    EXPECT_EQ(rows.at("TotalCash"), "0:75");
    // Counted over both stores: the delays and catch-ups before the quit are not errors.
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace cm
