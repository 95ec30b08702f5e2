// Never two full-screen ads at once: seeded runs of the shipped scenes under random network knobs,
// random ad requests, app state changes and closes, checked at every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "ads/ads_controller.h"
#include "app/ads_knobs.h"
#include "app/game.h"
#include "engine/saved_state.h"
#include "packages/ads/ad_network.h"
#include "runtime/host.h"

namespace cm::test {
namespace {

// Coarse frames keep 200 runs short under the sanitizers; the ads run on real seconds anyway.
constexpr double kFrame = 1.0 / 20;

// One run: what it did, for the failure message, and the frame at which two ads were up (-1: never).
struct RunResult {
    std::string log;
    // Frames count from 1, so 0 is free to mark a game that did not open.
    int overlap_frame = -1;
};

// Plays one run from one seed: it opens its own game, sets some knobs, loads a scene and then
// repeats a random action followed by a random number of frames. Every choice is drawn from rng_,
// so a seed from a failure message gives the same sequence of draws again.
class RandomRun {
public:
    explicit RandomRun(unsigned seed) : rng_(seed) {}

    RunResult play(int steps) {
        GameOptions options;
        options.content_dir = CM_TEST_CONTENT_DIR;
        options.save_path = ":memory:";
        std::string error;
        if (!game_.open(options, error)) {
            run_.log = "open: " + error;
            // Not negative, so the caller counts the run as failed and prints the log with the
            // reason.
            run_.overlap_frame = 0;
            return run_;
        }
        // The saved values and the first knobs are set before the scene loads, so the scene
        // already starts under them.
        world().store().set_int("Accepted", pick(2));
        world().store().set_int("Baloon", 1);
        for (int i = 0; i < 3; ++i) knob();
        // One run in eight starts in the gameplay scene, the others in scene 0.
        world().load_scene(pick(8) == 0 ? 2 : 0);
        // Stops at the first overlap, so the log ends with the action that led to it.
        for (int i = 0; i < steps && run_.overlap_frame < 0; ++i) step();
        return run_;
    }

private:
    HostWorld& world() { return game_.world(); }
    // Gives 0 to n - 1, both included, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <class T, size_t N> const T& one_of(const T (&a)[N]) { return a[pick(static_cast<int>(N))]; }
    void note(const std::string& what) { run_.log += what + "; "; }

    void knob() {
        // Each row is a knob's name and four values to draw from. A repeated value is more likely:
        // fill is 1 three times in four.
        static const char* const kKnobs[][5] = {
            {"fill", "1", "1", "0", "1"},
            {"latency", "0", "0.1", "0.5", "2"},
            {"view", "0", "0.5", "3", "8"},
            {"reward-after", "0", "1", "2", "6"},
            {"show-error", "", "", "", "Busy"},
            {"close-twice", "0", "0", "1", "0"},
            {"close-before-open", "0", "0", "1", "0"},
            {"reward-twice", "0", "1", "0", "0"},
            {"clock", "0", "0", "1", "20000"},
        };
        const auto& k = one_of(kKnobs);
        const char* value = k[1 + pick(4)];
        std::string error;
        if (!AdsKnobs::set(world(), k[0], value, error)) ADD_FAILURE() << error;
        note(std::string("ads ") + k[0] + " " + value);
    }

    void request() {
        AdsController* f = AdsController::Instance.get();
        // No controller exists at this moment, so nothing is requested and nothing is logged.
        if (!f) return;
        switch (pick(6)) {
        case 0: note("interstitial"); return f->ShowInterstitialAd_Admob();
        case 1: note("interstitial after countdown"); return f->ShowInterstitialAd_Loading_Admob();
        case 2: note("rewarded"); return f->ShowRewardedAd_Admob([] {}, [] {});
        case 3: note("rewarded after countdown"); return f->ShowRewardedAd_Loading_Admob([] {});
        case 4: note("test reward"); return f->Test_ShowReward();
        default: note("banner"); return f->ShowBanner_Top();
        }
    }

    // Requests have two of the ten numbers, and three numbers only let time pass.
    void step() {
        switch (pick(10)) {
        case 0: knob(); break;
        case 1:
        case 2: request(); break;
        case 3:
            note("background, foreground");
            world().application_pause(true);
            world().application_pause(false);
            break;
        case 4:
            note("foreground");
            // Comes without a background before it, unlike the case above.
            world().application_pause(false);
            break;
        case 5:
            if (AdNetwork* n = AdNetwork::of(world())) n->CloseAd();
            note("close");
            break;
        case 6:
            // Together with the outer draw this is one step in 240, or about one run in eight at
            // 30 steps.
            if (pick(24) == 0) {
                note("gameplay scene");
                world().load_scene(2);
            }
            break;
        default: break;
        }
        // One to 30 frames of 1/20 s, so 0.05 to 1.5 s of game time between two actions.
        const int frames = 1 + pick(30);
        for (int i = 0; i < frames && run_.overlap_frame < 0; ++i) {
            world().step(kFrame);
            ++frame_;
            const AdNetwork* n = AdNetwork::of(world());
            if (n && n->fullScreenAdsOnScreen > 1) run_.overlap_frame = frame_;
        }
    }

    std::mt19937 rng_;
    Game game_;
    RunResult run_;
    // Counts across all steps of the run, not within one step.
    int frame_ = 0;
};

// CM_AD_RUNS widens the search (5000 runs found the orderings fixed here); the suite runs 200.
int runs() {
    const char* env = std::getenv("CM_AD_RUNS");
    return env ? std::atoi(env) : 200;
}

TEST(OneFullScreenAd, NoOrderingOfRequestsKnobsAndAppStatesShowsTwoAtOnce) {
    int overlaps = 0;
    for (int seed = 1; seed <= runs(); ++seed) {
        const RunResult r = RandomRun(static_cast<unsigned>(seed)).play(30);
        if (r.overlap_frame < 0) continue;
        // Only the first three overlaps print their log; the rest are still counted for the total
        // below.
        if (++overlaps <= 3)
            ADD_FAILURE() << "seed " << seed << ": two full-screen ads at frame " << r.overlap_frame << " after "
                          << r.log;
    }
    EXPECT_EQ(overlaps, 0) << "of " << runs() << " runs";
}

}  // namespace
}  // namespace cm::test
