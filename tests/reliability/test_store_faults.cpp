// test_store_faults.cpp: the saved state in a running world over a VFS that fails writes, fills
// up, tears writes and holds the write lock: the game plays on, keeps and retries what could not
// land, says so once, and announces only writes the file holds.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "reliability/faulty_vfs.h"
#include "runtime/host.h"
#include "runtime/world_fixture.h"

namespace cm::test {
namespace {

namespace fs = std::filesystem;
using Fault = FaultyVfs::Fault;

constexpr int kFrames = 1200;
constexpr int kArmFrame = 60;
// Ten seconds at 60 frames a second.
constexpr int kFaultFrames = 600;

// The value text of key as the file holds it now, read past the faulty VFS; "-" when absent.
std::string in_file(sqlite3* reader, std::string_view key) {
    sqlite3_stmt* stmt = nullptr;
    std::string value = "-";
    if (sqlite3_prepare_v2(reader, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        // A float as the store announces it: the shortest text that reads back the same.
        if (sqlite3_column_type(stmt, 0) == SQLITE_FLOAT) {
            char digits[32];
            const float number = static_cast<float>(sqlite3_column_double(stmt, 0));
            value.assign(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
        } else {
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    return value;
}

// Checks each announced write against the file at the moment it is announced.
struct Witness : WorldObserver {
    sqlite3* reader = nullptr;
    std::map<std::string, std::string> heard;
    std::vector<std::string> not_in_file;
    void on_store(std::string_view key, StoredType, std::string_view value) override {
        heard[std::string(key)] = std::string(value);
        const std::string found = in_file(reader, key);
        if (found != value)
            not_in_file.push_back(std::string(key) + "=" + std::string(value) + " (file: " + found + ")");
    }
};

struct FaultCase {
    const char* name;
    Fault fault;
    int nth;
    bool always;
    // Cleared after ten seconds; else it lasts past the quit.
    bool cleared;
    const char* reason;
};

const char* const kIoError = "the save file cannot be written: disk I/O error";

const FaultCase kCases[] = {
    {"an I/O error on the first write, once", Fault::IoError, 1, false, true, kIoError},
    {"an I/O error on the second write, once", Fault::IoError, 2, false, true, kIoError},
    {"an I/O error on the third write, once", Fault::IoError, 3, false, true, kIoError},
    {"an I/O error on the second write, then always for ten seconds", Fault::IoError, 2, true, true, kIoError},
    {"an I/O error on the second write, then always past the quit", Fault::IoError, 2, true, false, kIoError},
    {"a full disk for ten seconds", Fault::DiskFull, 1, true, true, "the disk is full"},
    {"a full disk past the quit", Fault::DiskFull, 1, true, false, "the disk is full"},
    {"a short write, once", Fault::ShortWrite, 1, false, true, "the disk is full"},
    {"short writes for ten seconds", Fault::ShortWrite, 1, true, true, "the disk is full"},
    {"the write lock held for ten seconds", Fault::LockHeld, 1, true, true, "the save file is busy"},
};

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "cm-store-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        register_engine_types(registry_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    Registry registry_;
    EmptyContent content_;
};

// The game's writes: cash every half second, the music slider every second, a level flag every
// two seconds and the name every four; each frame that writes reads its values back at once.
void play_frame(HostWorld& world, int frame, std::map<std::string, std::string>& written) {
    if (frame % 30 != 0) return;
    const int i = frame / 30;
    SavedState& store = world.store();
    store.set_int("TotalCash", i * 100);
    written["TotalCash"] = std::to_string(i * 100);
    if (i % 2 == 0) {
        store.set_float("MusicS", 0.25f * static_cast<float>(i % 4));
        written["MusicS"] = i % 4 == 0 ? "0" : "0.5";
    }
    if (i % 4 == 0) {
        const std::string level = "level" + std::to_string(i / 4 % 10);
        store.set_int(level, 1);
        written[level] = "1";
    }
    if (i % 8 == 0) {
        store.set_string("player_name", "player " + std::to_string(i));
        written["player_name"] = "player " + std::to_string(i);
    }
    EXPECT_EQ(store.get_int("TotalCash"), i * 100) << "frame " << frame;
    EXPECT_EQ(store.get_string("player_name"), written["player_name"]) << "frame " << frame;
}

TEST_F(StoreFaults, TheGamePlaysOnKeepsWhatCannotLandAndAnnouncesOnlyWhatLanded) {
    FaultyVfs vfs;
    for (const FaultCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir_ / (std::string(c.name) + ".db")).string();
        std::map<std::string, std::string> written;
        Witness witness;
        std::vector<LogCapture::Line> lines;
        {
            // The store's own log, which outlives the world: the quit's line comes as the world goes.
            Log log;
            LogCapture cap(log);
            auto world = std::make_unique<HostWorld>(registry_, nullptr);
            world->set_content(&content_);
            world->step(0);
            world->replace_store(HostStore::open(path, log));
            ASSERT_EQ(sqlite3_open_v2(path.c_str(), &witness.reader, SQLITE_OPEN_READONLY, "unix"), SQLITE_OK);
            world->set_observer(&witness);
            for (int frame = 0; frame < kFrames; ++frame) {
                if (frame == kArmFrame) vfs.arm(c.fault, c.nth, c.always);
                if (frame == kArmFrame + kFaultFrames && c.cleared) vfs.clear();
                play_frame(*world, frame, written);
                world->step(1.0 / 60);
            }
            EXPECT_EQ(world->frame_count(), kFrames + 1) << "the first step and every frame after it";
            // The quit's last attempt is announced too.
            world.reset();
            lines = cap.lines();
        }
        vfs.clear();
        sqlite3_close(witness.reader);
        EXPECT_GT(vfs.failures(), 0) << "the fault was never met";
        EXPECT_EQ(witness.not_in_file, std::vector<std::string>{}) << "announced before it landed";

        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_EQ(lines[0].text, "saving delayed: " + std::string(c.reason) + " (" + path + ")");
        sqlite3* file = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
        EXPECT_EQ(in_file(file, "TotalCash"), c.cleared ? written["TotalCash"] : witness.heard["TotalCash"]);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(file, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        // Every key holds the game's last value when the fault went, else the last one announced;
        // what never landed is named at the quit.
        std::vector<std::string> lost;
        for (const auto& [key, value] : written) {
            const std::string found = in_file(file, key);
            if (c.cleared) {
                EXPECT_EQ(found, value) << key;
            } else if (witness.heard.contains(key)) {
                EXPECT_EQ(found, witness.heard[key]) << key;
            }
            if (!c.cleared && found != value) lost.push_back(key);
        }
        sqlite3_close(file);
        if (c.cleared) {
            EXPECT_EQ(lines[1].level, LogLevel::Normal);
            EXPECT_EQ(lines[1].text, "saving caught up (" + path + ")");
        } else {
            EXPECT_EQ(lines[1].level, LogLevel::Error);
            EXPECT_TRUE(lines[1].text.starts_with("not saved: ")) << lines[1].text;
            EXPECT_FALSE(lost.empty());
            for (const std::string& key : lost) EXPECT_NE(lines[1].text.find(key), std::string::npos) << key;
        }
    }
}

}  // namespace
}  // namespace cm::test
