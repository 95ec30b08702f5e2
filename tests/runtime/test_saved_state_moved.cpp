// test_saved_state_moved.cpp: the save file deleted or replaced under a running game, and damaged
// files moved aside with every side file they have.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "runtime/host.h"

namespace cm::save_moved {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOurTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Runs SQL on a database, bypassing the store; with keep_wal what it wrote stays in the -wal file.
void make_db(const fs::path& path, const std::string& sql, bool keep_wal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    if (keep_wal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Every row of the first column pair a query gives, and the integrity verdict of the file.
struct FileContents {
    std::map<std::string, std::string> rows;
    std::string integrity;
};

FileContents contents(const fs::path& path, const char* query = "SELECT key, value FROM kv") {
    FileContents out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        out.integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, query, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            out.rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

class SaveUnderTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "cm-save-moved-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// How the file under the running game goes; a rival is another save made beside it.
struct ChangeCase {
    const char* name;
    void (*change)(const fs::path& save, const fs::path& rival);
    // The table of the rival that takes the save's place, moved aside with its own journal; null
    // when nothing takes its place.
    const char* rival_table;
};

const ChangeCase kChanges[] = {
    {"the save deleted", [](const fs::path& save, const fs::path&) { fs::remove(save); }, nullptr},
    {"the save and its side files deleted",
     [](const fs::path& save, const fs::path&) {
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(save.string() + suffix);
     },
     nullptr},
    {"the save's folder deleted", [](const fs::path& save, const fs::path&) { fs::remove_all(save.parent_path()); },
     nullptr},
    {"another save renamed over it",
     [](const fs::path& save, const fs::path& rival) {
         make_db(rival, std::string(kOurTable) + "INSERT INTO kv VALUES('coins', 0, 999), ('rival', 0, 5);");
         fs::rename(rival, save);
     },
     "kv"},
    {"another save renamed over it with its journal",
     [](const fs::path& save, const fs::path& rival) {
         make_db(rival,
                 std::string("PRAGMA journal_mode=WAL;") + kOurTable +
                     "INSERT INTO kv VALUES('coins', 0, 999), ('rival', 0, 5);",
                 true);
         fs::rename(rival, save);
         fs::rename(rival.string() + "-wal", save.string() + "-wal");
     },
     "kv"},
    {"another program's database renamed over it",
     [](const fs::path& save, const fs::path& rival) {
         make_db(rival, "CREATE TABLE scores(key, value); INSERT INTO scores VALUES('rival', 5);");
         fs::rename(rival, save);
     },
     "scores"},
};

// The game's values, some folded into the file and some still in its journal, survive the file
// going under it: the next write notices, says so once, and writes them all to a fresh file at
// the path; a file that took the save's place is moved aside as it was, its journal with it.
TEST_F(SaveUnderTheGame, ADeletedOrReplacedSaveIsNoticedAtTheNextWriteAndWrittenAfresh) {
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        const fs::path save = folder / "data" / "save.db";
        fs::create_directories(save.parent_path());
        const fs::path rival = folder / "rival.db";
        const bool replaced = c.rival_table != nullptr;

        Log log;
        LogCapture cap(log);
        auto store = HostStore::open(save.string(), log);
        std::vector<std::string> heard;
        store->set_listener([&](std::string_view key, StoredType, std::string_view value) {
            heard.push_back(std::string(key) + "=" + std::string(value));
        });
        store->set_int("coins", 10);
        store->set_string("name", "ada");
        store->sync();
        store->set_float("music", 0.5f);
        heard.clear();

        c.change(save, rival);
        store->set_int("level", 3);
        store->set_int("coins", 11);
        store->sync();

        const std::string what = save.string() + (replaced ? " was replaced" : " was deleted");
        EXPECT_EQ(cap.lines().size(), 1u);
        if (!cap.lines().empty()) {
            EXPECT_EQ(cap.lines()[0].level, LogLevel::Error);
            EXPECT_NE(cap.lines()[0].text.find(what), std::string::npos) << cap.lines()[0].text;
        }
        EXPECT_EQ(heard, (std::vector<std::string>{"level=3", "coins=11"}));
        EXPECT_EQ(store->get_string("name"), "ada");
        store.reset();

        const FileContents fresh = contents(save);
        EXPECT_EQ(fresh.integrity, "ok");
        EXPECT_EQ(fresh.rows, (std::map<std::string, std::string>{
                                  {"coins", "11"}, {"level", "3"}, {"music", "0.5"}, {"name", "ada"}}));
        if (replaced) {
            const std::string query = std::string("SELECT key, value FROM ") + c.rival_table;
            const FileContents moved = contents(save.string() + ".replaced", query.c_str());
            EXPECT_EQ(moved.integrity, "ok");
            std::map<std::string, std::string> want = {{"rival", "5"}};
            if (c.rival_table == std::string("kv")) want["coins"] = "999";
            EXPECT_EQ(moved.rows, want);
        }
        Log again;
        LogCapture again_cap(again);
        EXPECT_EQ(HostStore::open(save.string(), again)->get_int("coins"), 11);
        EXPECT_TRUE(again_cap.lines().empty());
    }
}

std::string garbage(std::size_t size) {
    std::mt19937 rng(11);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A file of ours whose free-page list was lost: SQLite's check reports it over several lines.
void make_leaky_save(const fs::path& path) {
    std::string sql = std::string("PRAGMA page_size=1024; BEGIN;") + kOurTable;
    for (int i = 0; i < 300; ++i)
        sql += "INSERT INTO kv VALUES('key" + std::to_string(i) + "', 0, " + std::to_string(i) + ");";
    sql += "COMMIT; DELETE FROM kv WHERE key > 'key2';";
    make_db(path, sql);
    std::string bytes = read_file(path);
    // The header's first free page and free-page count.
    for (int i = 32; i < 40; ++i) bytes[static_cast<std::size_t>(i)] = '\0';
    write_file(path, bytes);
}

// A damaged save says so in one line and goes to its new name with its journal and index; a
// rollback journal that cannot belong to it is dropped by SQLite as it opens. Nothing of the old
// file is left at the path for the fresh store to read.
TEST_F(SaveUnderTheGame, ADamagedSaveIsOneLineAndTakesItsSideFilesAlong) {
    const struct {
        const char* name;
        void (*make)(const fs::path&);
        // Files moved with their bytes ("" the database itself), and those only present after.
        std::vector<std::string> carried;
        std::vector<std::string> present;
    } cases[] = {
        {"a lost free-page list", make_leaky_save, {""}, {}},
        {"random bytes with a rollback journal",
         [](const fs::path& p) {
             write_file(p, garbage(4096));
             write_file(p.string() + "-journal", garbage(1536));
         },
         {""},
         {}},
        {"random bytes with a journal and its index",
         [](const fs::path& p) {
             write_file(p, garbage(4096));
             write_file(p.string() + "-wal", "wal bytes");
             write_file(p.string() + "-shm", "shm bytes");
         },
         {"", "-wal"},
         {"-shm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        const std::string save = (folder / "save.db").string();
        c.make(save);
        std::map<std::string, std::string> before;
        for (const std::string& side : c.carried) before[side] = read_file(save + side);

        Log log;
        LogCapture cap(log);
        auto store = HostStore::open(save, log);
        ASSERT_EQ(cap.lines().size(), 1u);
        const std::string& line = cap.lines()[0].text;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.find(save + " is damaged"), std::string::npos) << line;
        for (const auto& [side, bytes] : before) {
            EXPECT_TRUE(read_file(save + ".damaged" + side) == bytes) << "side file '" << side << "'";
        }
        for (const std::string& side : c.present) EXPECT_TRUE(fs::exists(save + ".damaged" + side)) << side;
        EXPECT_FALSE(fs::exists(save + "-journal"));
        store->set_int("coins", 1);
        store.reset();
        for (const char* side : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(save + side)) << side;
        const FileContents fresh = contents(save);
        EXPECT_EQ(fresh.integrity, "ok");
        EXPECT_EQ(fresh.rows, (std::map<std::string, std::string>{{"coins", "1"}}));
    }
}

}  // namespace
}  // namespace cm::save_moved
