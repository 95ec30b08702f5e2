// Copying the saved state to the browser's storage: one copy at a time, every landed write
// carried by a copy that landed, failures retried and reported once.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/log.h"
#include "web/storage_sync.h"

namespace cm::web {
namespace {

using State = StorageSync::State;

// Copies that finish as the test says, in the order they were started.
class FakeStorage : public StorageSync::Backend {
public:
    void start() override {
        ++started;
        outcome.push_back(State::Running);
    }
    State poll(std::string& error) override {
        if (outcome.empty()) return State::Running;
        const State s = outcome.front();
        if (s != State::Running) outcome.pop_front();
        if (s == State::Failed) error = "QuotaExceededError";
        return s;
    }
    // The copy under way ends so.
    void finish(State s) { outcome.front() = s; }
    bool running() const { return !outcome.empty(); }

    int started = 0;
    std::deque<State> outcome;
};

class StorageSyncTest : public ::testing::Test {
protected:
    StorageSyncTest() : capture(log), sync(storage, log, "browser storage") {}
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : capture.lines()) out.push_back(l.text);
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) sync.frame();
    }

    Log log;
    LogCapture capture;
    FakeStorage storage;
    StorageSync sync;
};

TEST_F(StorageSyncTest, EachWriteStartsACopyAndWritesDuringOneWaitForIt) {
    sync.wrote();
    EXPECT_EQ(storage.started, 1);
    // Two more writes while it runs: one copy after it carries both.
    sync.wrote();
    sync.wrote();
    frames(3);
    EXPECT_EQ(storage.started, 1);
    storage.finish(State::Landed);
    sync.frame();
    EXPECT_EQ(storage.started, 2);
    EXPECT_FALSE(sync.settled());
    storage.finish(State::Landed);
    sync.frame();
    EXPECT_TRUE(sync.settled());
    frames(5);
    EXPECT_EQ(storage.started, 2);
    EXPECT_TRUE(lines().empty());
}

TEST_F(StorageSyncTest, AFailedCopyIsKeptRetriedAndReportedOnce) {
    sync.wrote();
    storage.finish(State::Failed);
    sync.frame();
    EXPECT_FALSE(sync.settled());
    EXPECT_EQ(lines(), (std::vector<std::string>{"saving delayed: QuotaExceededError (browser storage)"}));
    // Tried again after a pause, not every frame.
    frames(StorageSync::kRetryFrames - 1);
    EXPECT_EQ(storage.started, 1);
    sync.frame();
    EXPECT_EQ(storage.started, 2);
    // Failing again says nothing more.
    storage.finish(State::Failed);
    frames(StorageSync::kRetryFrames + 1);
    EXPECT_EQ(storage.started, 3);
    EXPECT_EQ(lines().size(), 1u);
    storage.finish(State::Landed);
    sync.frame();
    EXPECT_TRUE(sync.settled());
    EXPECT_EQ(lines().back(), "saving caught up (browser storage)");
}

TEST_F(StorageSyncTest, CaughtUpOnlyOnceEveryWriteIsCopied) {
    sync.wrote();
    storage.finish(State::Failed);
    frames(StorageSync::kRetryFrames + 1);
    ASSERT_EQ(storage.started, 2);
    // A write while the retry runs: the retry landing does not yet catch up.
    sync.wrote();
    storage.finish(State::Landed);
    sync.frame();
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(storage.started, 3);
    storage.finish(State::Landed);
    sync.frame();
    EXPECT_EQ(lines().back(), "saving caught up (browser storage)");
    EXPECT_TRUE(sync.settled());
}

TEST_F(StorageSyncTest, AWriteDuringTheRetryPauseWaitsForTheRetry) {
    sync.wrote();
    storage.finish(State::Failed);
    sync.frame();
    sync.wrote();
    EXPECT_EQ(storage.started, 1);
    frames(StorageSync::kRetryFrames);
    EXPECT_EQ(storage.started, 2);
}

}  // namespace
}  // namespace cm::web
