// Scenarios recorded to WAV: the pistol's report starts with its shot, the music and sound
// settings silence and restore what they govern at once, and the engine's pitch rises with speed.
#include <gtest/gtest.h>

#include <algorithm>

#include "character_combat.h"
#include "engine/game_object.h"
#include "recorded_fixture.h"
#include "vehicles.h"

namespace cm::test {
namespace {

// The first sample (of both channels, counted per channel) above a whisper from `from` on.
size_t onset(const std::vector<float>& stereo, size_t from) {
    for (size_t i = 2 * from; i < stereo.size(); ++i)
        if (std::abs(stereo[i]) > 0.01f) return i / 2;
    return stereo.size() / 2;
}

size_t frame_start(int64_t frame) { return static_cast<size_t>((frame - 1) * audio::Mixer::kRate / 60); }

// The engine's fundamental over frames [first, last]: the shortest lag between 30 and 400 Hz
// whose autocorrelation comes within 10% of the best.
double fundamental(const std::vector<float>& stereo, int64_t first, int64_t last) {
    std::vector<float> mono;
    for (size_t i = frame_start(first); i < frame_start(last + 1); ++i) mono.push_back(stereo[2 * i]);
    const int lo = audio::Mixer::kRate / 400, hi = audio::Mixer::kRate / 30;
    std::vector<double> r(static_cast<size_t>(hi + 1), 0);
    for (int lag = lo; lag <= hi; ++lag) {
        double sum = 0;
        for (size_t i = 0; i + static_cast<size_t>(lag) < mono.size(); ++i)
            sum += mono[i] * mono[i + static_cast<size_t>(lag)];
        r[static_cast<size_t>(lag)] = sum / static_cast<double>(mono.size() - static_cast<size_t>(lag));
    }
    const double best = *std::max_element(r.begin() + lo, r.end());
    for (int lag = lo + 1; lag < hi; ++lag)
        if (r[static_cast<size_t>(lag)] >= 0.9 * best &&
            r[static_cast<size_t>(lag)] >= r[static_cast<size_t>(lag) - 1] &&
            r[static_cast<size_t>(lag)] >= r[static_cast<size_t>(lag) + 1])
            return static_cast<double>(audio::Mixer::kRate) / lag;
    return 0;
}

TEST_F(RecordedScenario, TheMusicSettingSilencesTheMusicAndBringsItBackAtOnce) {
    // The slides come after frames 120 and 240; each is heard from the next block on.
    const std::vector<float> wav = record("menu_music", [](World&) {});
    EXPECT_GT(level_db(wav, 2, 60), -30) << "the menu's music as the scene gives it";
    EXPECT_LT(level_db(wav, 122, 240), -60) << "music at 0";
    EXPECT_GT(level_db(wav, 242, 360), -30) << "music at 100";
}

TEST_F(RecordedScenario, ThePistolsReportStartsWithItsShotAndTheSoundSettingGovernsIt) {
    std::vector<int64_t> shots;
    int last = -1;
    const std::vector<float> wav = record("pistol", [&](World& world) {
        const GameObject* pistol = world.find("Player0/ItemPivot/Pistol");
        const int rounds = pistol ? pistol->get_component<Weapon>()->bulletsInMagazine : -1;
        if (last >= 0 && rounds == last - 1) shots.push_back(world.frame_count());
        last = rounds;
    });
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_LT(level_db(wav, shots[0], shots[0] + 30), -60) << "the sound at 0";
    EXPECT_LT(level_db(wav, shots[1] - 30, shots[1] - 1), -60) << "nothing before the second round";
    EXPECT_GT(level_db(wav, shots[1], shots[1] + 30), -30) << "the sound at 100";
    const size_t start = onset(wav, frame_start(shots[1] - 10));
    EXPECT_GE(start, frame_start(shots[1]));
    EXPECT_LT(start, frame_start(shots[1] + 1)) << "within the shot's own frame";
}

TEST_F(RecordedScenario, TheEnginesPitchRisesWithSpeed) {
    std::vector<float> speeds, pitches;
    const std::vector<float> wav = record("engine", [&](World& world) {
        const GameObject* car = world.find("Cars/Car0");
        speeds.push_back(car ? car->get_component<CarController>()->speed() : 0);
        pitches.push_back(car ? car->get_component<CarSounds>()->enginePitch() : 0);
    });
    // Each throttle's last second: the car at its speed by then.
    const int64_t n = static_cast<int64_t>(speeds.size());
    struct Span {
        int64_t first, last;
    };
    const Span slow{n - 210 - 60, n - 211}, fast{n - 60, n - 1};
    double hz[2];
    int k = 0;
    for (Span s : {slow, fast}) {
        const float v = speeds[static_cast<size_t>(s.last) - 1];
        EXPECT_NEAR(speeds[static_cast<size_t>(s.first) - 1], v, v * 0.02) << "steady speed";
        hz[k] = fundamental(wav, s.first, s.last);
        const double expected = 50.0 * pitches[static_cast<size_t>(s.last) - 1];
        EXPECT_NEAR(hz[k], expected, expected * 0.05) << "at " << v << " km/h";
        ++k;
    }
    EXPECT_GT(speeds.back(), speeds[static_cast<size_t>(slow.last) - 1] * 2);
    EXPECT_GT(hz[1], hz[0] * 1.3) << "faster, higher";
}

}  // namespace
}  // namespace cm::test
