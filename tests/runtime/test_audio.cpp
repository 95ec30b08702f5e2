// Audio sources: a one-shot plays beside the source's own clip, ends after its length or at stop().
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

class AudioTest : public WorldTest {
protected:
    // Ten seconds outlast the 60 frames stepped below, so the music cannot run out by itself
    // within a test.
    Asset music{"clip", "Music", {{"length", 10}}};
    Asset beep{"clip", "Beep", {{"length", 0.5}}};
    Asset silent{"clip", "Silent", {}};
};

TEST_F(AudioTest, AOneShotPlaysOnceBesideTheClipAndLeavesItAsItIs) {
    AudioSource& source = spawn("Speaker").add_component<AudioSource>();
    source.clip = &music;
    EXPECT_EQ(source.one_shot_clip(), nullptr);
    source.play_one_shot(&beep);
    EXPECT_EQ(source.clip, &music);
    EXPECT_EQ(source.one_shot_clip(), &beep);
    EXPECT_TRUE(source.is_playing());
    // At 60 frames a second, 20 frames are 0.33 s, short of the beep's 0.5 s; the 12 after them
    // make 0.53 s, just past it.
    frame(20);
    EXPECT_TRUE(source.is_playing()) << "a third of a second in";
    frame(12);
    EXPECT_FALSE(source.is_playing()) << "past its half second";
    source.play_one_shot(&beep);
    source.stop();
    EXPECT_FALSE(source.is_playing());
    EXPECT_EQ(source.one_shot_clip(), &beep) << "the last one-shot is still known";
    source.play_one_shot(&silent);
    EXPECT_FALSE(source.is_playing()) << "a clip without a length is over at once";
    // A null clip is ignored: the silent clip stays the last one-shot.
    source.play_one_shot(nullptr);
    EXPECT_EQ(source.one_shot_clip(), &silent);
}

TEST_F(AudioTest, TheOneShotEndsWithoutStoppingTheSourcesOwnClip) {
    AudioSource& source = spawn("Speaker").add_component<AudioSource>();
    source.clip = &music;
    source.play();
    source.play_one_shot(&beep);
    // One second: the beep ended halfway, so only the source's own clip can still keep
    // is_playing() true.
    frame(60);
    EXPECT_TRUE(source.is_playing()) << "the music plays on";
}

}  // namespace
}  // namespace cm::test
