// The mixer: when a sound starts, how pitch, place, channel and settings shape it, how many are
// heard at once, and that a steady frame allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "common/allocation_count.h"
#include "mixer_fixture.h"

namespace cm::test {
namespace {

TEST(MixerClock, EveryFrameRateAddsUpToTheSampleRateEachSecond) {
    for (int fps : {60, 30, 144, 7, 1000}) {
        long sum = 0;
        // Frames count from 1. Where the sample rate is no multiple of fps, the blocks cannot all
        // be equally long, so the exact sum shows that the remainder is carried along and not
        // dropped.
        for (int64_t f = 1; f <= fps; ++f) sum += audio::Mixer::samples_for_frame(f, fps);
        EXPECT_EQ(sum, audio::Mixer::kRate) << fps << " fps";
    }
}

TEST_F(MixerTest, AOneShotIsHeardFromTheFirstSampleOfTheFrameItWasPlayedBefore) {
    // The source has no clip of its own; a one-shot brings its clip with the call.
    AudioSource& gun = source("Gun", nullptr);
    frames(3);
    EXPECT_EQ(rms(frame(), 0), 0) << "nothing played yet";
    gun.play_one_shot(&beep);
    const std::vector<float>& first = frame();
    // Index 2 is the left sample of the second stereo pair. A wave that begins at zero would leave
    // the first pair silent even when it starts on time.
    EXPECT_NE(first[2], 0) << "the shot's block starts with it";
    EXPECT_GT(rms(first, 0), 0.1);
    // The block above was the first of six (0.1 s at 60 fps). These are the second to fifth, the
    // next check hears the sixth, and the one after it must be silent.
    frames(4);
    EXPECT_GT(rms(frame(), 0), 0.1) << "a tenth of a second is six blocks";
    EXPECT_EQ(rms(frame(), 0), 0) << "and then it is over, played once";
}

TEST_F(MixerTest, OneShotsOverlapAndAPointSoundOutlivesItsMaker) {
    AudioSource& gun = source("Gun", nullptr);
    gun.play_one_shot(&beep);
    frame();
    // The second block is measured, past the shot's start, as the level of one beep alone.
    const double one = rms(frame(), 0);
    gun.play_one_shot(&beep);
    frame();
    // This is the first beep's fourth block and the second's second, so both are still within
    // their six.
    EXPECT_GT(rms(frame(), 0), one * 1.2) << "the second joins the first";
    // Outlasts both beeps, so what is heard below can only be the point sound.
    frames(10);
    AudioSource::play_clip_at_point(*world, &beep, {0, 0, 1});
    // Destroyed before a single block of the point sound is mixed, so the sound cannot depend on a
    // source living on.
    world->destroy(gun.game_object());
    EXPECT_GT(rms(frame(), 0), 0.1);
}

TEST_F(MixerTest, PitchScalesTheFrequency) {
    AudioSource& s = source("Engine", &tone);
    s.loop = true;
    s.play();
    for (float pitch : {0.5f, 1.0f, 1.5f}) {
        s.pitch = pitch;
        // The new pitch gets two blocks to settle, so the measured span does not mix two
        // frequencies.
        frames(2);
        std::vector<float> span;
        for (int i = 0; i < 30; ++i) span.insert(span.end(), frame().begin(), frame().end());
        EXPECT_NEAR(frequency(span), 480 * pitch, 480 * pitch * 0.05) << "pitch " << pitch;
    }
}

TEST_F(MixerTest, APlacedSourceIsPannedAndFallsOffWithDistance) {
    struct Case {
        Vector3 at;
        // Both sides are 1 straight ahead, so these are not shares of a fixed total. At 4 m the
        // factor is minDistance over distance, 2 / 4 = 0.5; the side cases sit at 2 m, where only
        // the panning shows.
        double left, right;  // of the gain straight ahead at minDistance
    };
    // minDistance 2: full up to 2 m, half at 4 m, silent from maxDistance 50 m on.
    const Case cases[] = {
        {{0, 0, 2}, 1, 1}, {{0, 0, 4}, 0.5, 0.5}, {{2, 0, 0}, 0, 1}, {{-2, 0, 0}, 1, 0}, {{0, 0, 60}, 0, 0},
    };
    AudioSource& s = source("Radio", &tone);
    s.loop = true;
    s.spatialBlend = 1;
    s.minDistance = 2;
    s.maxDistance = 50;
    s.play();
    // The root mean square of a sine of amplitude 0.5, about 0.354.
    const double full = 0.5 / std::sqrt(2.0);
    for (const Case& c : cases) {
        s.transform().set_position(c.at);
        // The gain moves gradually after a jump in place, so only the third block is measured.
        frames(2);
        const std::vector<float>& b = frame();
        EXPECT_NEAR(rms(b, 0), c.left * full, 0.01) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(rms(b, 1), c.right * full, 0.01) << c.at.x << "," << c.at.z;
    }
}

TEST_F(MixerTest, ChannelsFollowTheSavedVolumesUnlessTheSourceFollowsTheSettingsItself) {
    struct Case {
        const char* key;
        float saved;  // < 0: nothing saved
        bool follows;
        double gain;
    };
    const Case cases[] = {
        {"MusicV", -1, false, 1}, {"MusicV", 0.5f, false, 1}, {"MusicV", 0.25f, false, 0.5},   {"MusicV", 0, false, 0},
        {"MusicV", 0, true, 1},   {"SoundV", 0, false, 0},    {"SoundV", 0.125f, false, 0.25},
    };
    AudioSource& s = source("Speaker", &tone);
    s.loop = true;
    s.play();
    const double full = 0.5 / std::sqrt(2.0);
    for (const Case& c : cases) {
        // Both volumes go back to 0.5 for each row, so no row inherits the one before. The
        // expected gain is twice the saved value: 0.5 gives 1, 0.25 gives 0.5 and 0.125 gives
        // 0.25.
        world->store().set_float("MusicV", 0.5f);
        world->store().set_float("SoundV", 0.5f);
        if (c.saved >= 0) world->store().set_float(c.key, c.saved);
        // The view compares the characters; comparing the bare pointers would compare addresses.
        s.channel = std::string_view(c.key) == "MusicV" ? AudioChannel::Music : AudioChannel::Sound;
        s.followsSettings = c.follows;
        // The gain ramps over one block; the next one is steady.
        frame();
        EXPECT_NEAR(rms(frame(), 0), c.gain * full, 0.01) << c.key << " " << c.saved << (c.follows ? " follows" : "");
    }
}

TEST_F(MixerTest, AStoppedSourceFadesOutOverOneBlockAndAPlayRestartsIt) {
    AudioSource& s = source("Speaker", &tone);
    s.loop = true;
    s.play();
    frames(3);
    // The left sample of the block's last stereo pair, copied out before the next frame is mixed;
    // out[0] below is its direct successor.
    const float last = frame()[block.size() - 2];
    s.stop();
    const std::vector<float>& out = frame();
    EXPECT_LT(std::abs(out[0] - last), 0.1f) << "no step at the join";
    EXPECT_LT(std::abs(out[block.size() - 2]), 0.01f) << "down to nothing by the block's end";
    EXPECT_EQ(rms(frame(), 0), 0);
    s.play();
    frame();
    // Measured one block after the restart, when the level should be near the full 0.354 again.
    EXPECT_GT(rms(frame(), 0), 0.3);
}

TEST_F(MixerTest, WhenVoicesRunShortTheMusicAndTheMostImportantAreKept) {
    // Steady clips show in the block's mean, whatever the tones of whole cycles beside them.
    clips.add("Level", std::vector<float>(audio::Mixer::kRate, 1.0f));
    Asset level{"clip", "Level", {{"length", 1}}};
    AudioSource& music = source("Music", &hum);
    music.loop = true;
    music.channel = AudioChannel::Music;
    // The same number as the alarm's in the second case, where the alarm is dropped. The music has
    // to be kept for its channel, not its priority.
    music.priority = 255;
    music.play();
    AudioSource& alarm = source("Alarm", &level);
    alarm.loop = true;
    alarm.volume = 0.002f;  // quieter than any shot
    alarm.play();
    // With the music and the alarm this makes 62 sources, more than the mixer lets sound at once.
    for (int i = 0; i < 60; ++i) {
        AudioSource& s = source("Shot" + std::to_string(i), &tone);
        s.loop = true;
        s.volume = 0.02f;
        s.play();
    }
    struct Case {
        int alarm_priority;
        double mean;  // the music's 0.05, and the alarm's 0.002 when it is heard
    };
    for (Case c : {Case{0, 0.052}, Case{255, 0.05}}) {
        alarm.priority = c.alarm_priority;
        frames(2);
        const std::vector<float>& b = frame();
        EXPECT_EQ(mixer->audible_voices(), audio::Mixer::kMaxVoices);
        double mean = 0;
        // Left samples only. A 480 Hz tone makes 8 whole cycles in a block of 1/60 s and adds
        // nothing to the mean, so just the steady levels remain: 0.05 + 0.002 = 0.052 with the
        // alarm, 0.05 without. The tolerance is well under that difference.
        for (size_t i = 0; i < b.size(); i += 2) mean += b[i];
        EXPECT_NEAR(mean / static_cast<double>(b.size() / 2), c.mean, 0.0003) << "alarm priority " << c.alarm_priority;
    }
}

TEST_F(MixerTest, AVolleyIsHeldUnderFullScale) {
    // Equal beeps starting on the same sample add up in step. One alone has a level above 0.1, so
    // forty plainly summed would pass 4, far over full scale.
    for (int i = 0; i < 40; ++i) {
        AudioSource& s = source("Gun" + std::to_string(i), nullptr);
        s.play_one_shot(&beep);
    }
    const std::vector<float>& b = frame();
    const auto [lo, hi] = std::minmax_element(b.begin(), b.end());
    EXPECT_GE(*lo, -1.0f);
    EXPECT_LE(*hi, 1.0f);
    // A floor, so that silencing the volley does not pass for limiting it.
    EXPECT_GT(rms(b, 0), 0.3);
}

TEST_F(MixerTest, SteadyFramesAllocateNothing) {
    AudioSource& music = source("Music", &tone);
    music.loop = true;
    music.play();
    AudioSource& gun = source("Gun", nullptr, {3, 0, 3});
    gun.spatialBlend = 1;
    frames(3);
    gun.play_one_shot(&beep);
    AudioSource::play_clip_at_point(*world, &beep, {1, 0, 5});
    // Both kinds of sound have started and ended by now, so storage that grows on first use has
    // grown before counting begins.
    frames(10);
    // Only the mixing is counted: the bare world's own step is not audio's business.
    long made = 0;
    for (int i = 0; i < 30; ++i) {
        // New sounds start in frames 0, 10 and 20, outside the count. Ten frames outlast the
        // six-block beep, so the earlier ones are over by then.
        if (i % 10 == 0) {
            gun.play_one_shot(&beep);
            AudioSource::play_clip_at_point(*world, &beep, {1, 0, 5});
        }
        world->step(1.0 / 60);
        // The constructor sets the shared counter to zero, so each pass counts its own mix() alone
        // and made adds them up.
        AllocationCount count;
        mixer->mix(*world, block);
        made += count.value();
    }
    EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace cm::test
