// The window's frame counter and title: the rate over the latest half second of frames, and the
// scene or level the player is in.
#include <gtest/gtest.h>

#include <string>

#include "desktop/frame_counter.h"

namespace cm::test {
namespace {

using desktop::FrameCounter;

TEST(FrameCounter, TheRateFollowsTheLatestHalfSecond) {
    const struct {
        const char* name;
        double first, then;  // frame times: 60 of the first, then 60 of the second
        double fps;
    } cases[] = {
        {"steady 60", 1.0 / 60, 1.0 / 60, 60},
        {"dropped to 30", 1.0 / 60, 1.0 / 30, 30},
        {"back up to 60 after a slow second", 0.5, 1.0 / 60, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameCounter counter;
        for (int i = 0; i < 60; ++i) counter.tick(c.first);
        for (int i = 0; i < 60; ++i) counter.tick(c.then);
        EXPECT_NEAR(counter.fps(), c.fps, 0.5);
        EXPECT_EQ(counter.frames(), 120);
    }
}

TEST(FrameCounter, ItSaysNothingBeforeAFrameAndReadsAsTextAfter) {
    FrameCounter counter;
    EXPECT_EQ(counter.fps(), 0);
    EXPECT_STREQ(counter.text(), "0 fps  0.0 ms  frame 0");
    // One long frame still gives a rate, from that frame alone.
    counter.tick(2);
    EXPECT_NEAR(counter.fps(), 0.5, 1e-9);
    for (int i = 0; i < 200; ++i) counter.tick(0.02);
    EXPECT_STREQ(counter.text(), "50 fps  20.0 ms  frame 201");
}

TEST(WindowTitle, NamesTheMenuOrTheLevelByItsNumber) {
    EXPECT_EQ(desktop::window_title(0, 0), "City Mission");
    EXPECT_EQ(desktop::window_title(1, 4), "City Mission - Menu");
    EXPECT_EQ(desktop::window_title(2, 0), "City Mission - Level 1");
    EXPECT_EQ(desktop::window_title(2, 9), "City Mission - Level 10");
    EXPECT_EQ(desktop::window_title(2, 2147483647), "City Mission - Level 2147483648");
}

}  // namespace
}  // namespace cm::test
