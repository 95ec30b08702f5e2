// The ad wrapper's start-up: unit lists and test mode, the low-memory gate, consent and one
// initialisation, staged loading, the status markup, and no ads requested without consent.
#include "test_ads_fixture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace cm::test {
namespace {

// Checks what the wrapper does from its first frame on: which ids it takes, whether the SDK
// starts, and which loads follow. wrapper() only builds the component, so tests set its fields and
// the network's knobs before the first frame(), when start-up reads them. Table tests run their
// cases in one world: they destroy each wrapper and give it a frame to go, and those that need the
// SDK to start afresh also reset the static _isInitialized.
class Bootstrap : public AdmobTest {};

TEST_F(Bootstrap, StatusLinesCarryTheirMarkup) {
    wrapper({});
    frame();
    // The raw captured text is compared here; statuses(), used by the other tests, gives the lines
    // without this markup.
    ASSERT_FALSE(capture->lines().empty());
    EXPECT_EQ(capture->lines()[0].text,
              "<color=yellow>#ADs# </color> Google Mobile Ads Initializing.<color=yellow> #ADs#</color>");
    EXPECT_EQ(capture->lines()[0].level, LogLevel::Normal);
}

TEST_F(Bootstrap, TestModeGivesEveryUnitTheTestIdOtherwiseTheTrimmedId) {
    for (bool test : {true, false}) {
        AdmobManager& w = wrapper({2, 2, 1, 1});
        // Set after the wrapper is made but before its first frame, which is when the ids are
        // chosen.
        w._TestMode = test;
        frame();
        ASSERT_EQ(w._BannerAdId.size(), 2);
        ASSERT_EQ(w.InterstitialAdId.size(), 2);
        EXPECT_EQ(w._interstitialAd.size(), 2);
        EXPECT_EQ(w._bannerShowingForAppOpen.size(), 2);
        EXPECT_EQ(w._BannerAdId[1], test ? std::string(AdmobManager::kTestBannerId) : "banner-1");
        EXPECT_EQ(w.InterstitialAdId[1], test ? std::string(AdmobManager::kTestInterstitialId) : "interstitial-1");
        EXPECT_EQ(w.RewardedAdId[0], test ? std::string(AdmobManager::kTestRewardedId) : "rewarded-0");
        EXPECT_EQ(w._AppOpenAdId, test ? std::string(AdmobManager::kTestAppOpenId) : "app-open");
        world->destroy(w.game_object());
        frame();
    }
}

TEST_F(Bootstrap, LowMemoryGateDecidesOnceAndThenEveryOperationOnlySaysLowRam) {
    // A device is low only when the gate is on and its memory is under min_gb x 1024 MB. One GB
    // gives a limit of 1024, so 1024 passes and 1023 does not, while 512 passes with the gate off.
    // INT_MIN puts the limit below zero, where no device is low.
    struct Case {
        bool gate;
        int min_gb;
        const char* memory;
        bool low;
    };
    // 2097152 GB is 2^31 MB, past an int; the limit is compared in 64 bits and the field held to int.
    for (Case c : {Case{true, 1, "1024", false}, Case{true, 1, "1023", true}, Case{false, 1, "512", false},
                   Case{true, 2, "2047", true}, Case{true, 2097152, "4096", true}, Case{true, INT_MAX, "4096", true},
                   Case{true, INT_MIN, "512", false}}) {
        AdmobManager::_isInitialized.reset();
        knob("memory", c.memory);
        AdmobManager& w = wrapper({});
        w.StopShowingAdsOnLowEndDevices = c.gate;
        w.minRamSize_GB = c.min_gb;
        // Drops the events of earlier passes, since the checks below ask whether this wrapper
        // touched the SDK.
        events.ads.clear();
        statuses();
        frame();
        EXPECT_EQ(w.lowRam, c.low) << c.memory;
        EXPECT_FLOAT_EQ(w.deviceRam, std::stof(c.memory));
        // Start-up rewrites the field from gigabytes to megabytes, so 2 becomes 2048. For 2097152
        // the product 2147483648 is one over INT_MAX and is held to 2147483647.
        EXPECT_EQ(w.minRamSize_GB, std::clamp<std::int64_t>(std::int64_t{c.min_gb} * 1024, INT_MIN, INT_MAX));
        EXPECT_EQ(sdk({"initialize", "consent-gather"}).empty(), c.low) << c.memory;
        if (c.low) {
            EXPECT_TRUE(statuses().empty()) << "neither consent nor the SDK is touched";
            w.RequestAndLoadInterstitialAd(0);
            w.ShowRewardedAd(0);
            w.LoadAppOpenAd();
            w.Show_BannerAd(0);
            EXPECT_EQ(statuses(), (std::vector<std::string>{"LowRAM", "LowRAM", "_Banner Show", "LowRAM"}))
                << "the app-open load reads \"Accepted\" first and stops while it is 0";
            // Long enough for staged loads to have come due, had the gate let them start.
            seconds(10);
            EXPECT_TRUE(sdk({"load", "create"}).empty());
        }
        world->destroy(w.game_object());
        frame();
    }
}

TEST_F(Bootstrap, ConsentAlreadyObtainedInitialisesTheSdkOnceThroughBothCalls) {
    knob("consent", "obtained");
    AdmobManager& w = wrapper({0, 0, 0, 0});
    frame(2);
    // With consent already known, initialisation starts before the gathering, and the end of the
    // gathering brings no second Initializing line.
    EXPECT_EQ(statuses(), (std::vector<std::string>{
                              "Google Mobile Ads Initializing.", "Google Mobile Ads gathering consent.",
                              "Google Mobile Ads initialization complete.", "Google Mobile Ads consent updated."}));
    EXPECT_EQ(sdk({"initialize"}).size(), 1u);
    EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(true));
    EXPECT_TRUE(network->ios_app_pause);
    EXPECT_TRUE(network->events_on_main_thread);
    (void)w;
}

TEST_F(Bootstrap, ConsentGatheredFirstWhenNotYetKnownEvenWhenItFails) {
    struct Case {
        const char* start;
        const char* result;
        const char* consent_line;
    };
    for (Case c : {Case{"required", "obtained", "Google Mobile Ads consent updated."},
                   Case{"unknown", "error:No network", "Failed to gather consent with error: No network"}}) {
        AdmobManager::_isInitialized.reset();
        knob("consent", c.start);
        knob("consent-result", c.result);
        AdmobManager& w = wrapper({0, 0, 0, 0});
        w._TestMode = false;
        statuses();
        frame(3);
        // Here gathering comes before initialisation, and a failed gathering is logged without
        // stopping the SDK from starting.
        EXPECT_EQ(statuses(), (std::vector<std::string>{"Google Mobile Ads gathering consent.", c.consent_line,
                                                        "Google Mobile Ads Initializing.",
                                                        "Google Mobile Ads initialization complete."}))
            << c.start;
        world->destroy(w.game_object());
        frame();
    }
}

TEST_F(Bootstrap, RequestConfigurationOnlyOutsideTestModeWithConsent) {
    struct Case {
        bool test;
        const char* consent;
        bool configured;
    };
    // The second and third cases each change one condition of the first, which shows that both are
    // needed. The consent result repeats the starting value, so gathering changes nothing.
    for (Case c : {Case{false, "obtained", true}, Case{true, "obtained", false}, Case{false, "required", false}}) {
        AdmobManager::_isInitialized.reset();
        knob("consent", c.consent);
        knob("consent-result", c.consent);
        events.ads.clear();
        AdmobManager& w = wrapper({0, 0, 0, 0});
        w._TestMode = c.test;
        frame(3);
        auto configured = sdk({"request-configuration"});
        ASSERT_EQ(configured.size(), c.configured ? 1u : 0u) << c.test << c.consent;
        if (c.configured) {
            EXPECT_EQ(configured[0],
                      "request-configuration  -1 child-directed=false under-age=false same-app-key=true");
        }
        world->destroy(w.game_object());
        frame();
    }
}

TEST_F(Bootstrap, FailedInitialisationLoadsNothingUntilALaterCallSucceeds) {
    knob("init", "0");
    AdmobManager& w = wrapper({1, 1, 1, 1});
    world->store().set_int("Accepted", 1);
    seconds(10);
    // A failure leaves the flag empty, not false, and the later call is free to try again.
    EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
    auto lines = statuses();
    EXPECT_NE(std::ranges::find(lines, "Google Mobile Ads initialization failed."), lines.end());
    EXPECT_TRUE(sdk({"load"}).empty());

    knob("init", "1");
    call(w, "AdmobManager", "InitializeGoogleMobileAds", Value::none());
    frame();
    EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(true));
    EXPECT_EQ(sdk({"load"}).size(), 2u) << "the app-open ad and interstitial 0 at once";
}

TEST_F(Bootstrap, StagedLoadingWaitsTwoSecondsOfGameTimeBetweenUnitsAndSkipsEmptyFormats) {
    struct Case {
        AdmobTest::Units units;
        std::vector<std::string> loads;  // format @ seconds after initialisation
    };
    // Each unit is followed by a two-second wait, and two more seconds separate the formats. For
    // {0, 2, 2, 1} the interstitials load at 0 and 2, the first rewarded ad at 2 + 2 + 2 = 6, the
    // second at 8, and the rewarded interstitial at 8 + 2 + 2 = 12. An empty format costs only the
    // gap: with {0, 0, 1, 1} the rewarded ad loads at 2.
    const std::vector<Case> cases = {
        {{0, 2, 2, 1}, {"interstitial@0", "interstitial@2", "rewarded@6", "rewarded@8", "rewarded-interstitial@12"}},
        {{0, 0, 1, 1}, {"rewarded@2", "rewarded-interstitial@6"}},
        {{0, 1, 0, 1}, {"interstitial@0", "rewarded-interstitial@6"}},
        {{0, 1, 1, 0}, {"interstitial@0", "rewarded@4"}},
    };
    for (const Case& c : cases) {
        AdmobManager::_isInitialized.reset();
        // Events pile up over the passes, so this one reads on from here.
        size_t first = events.ads.size();
        AdmobManager& w = wrapper(c.units);
        frame();
        double t0 = world->time();
        // While the game is paused the waits stand.
        world->set_time_scale(0);
        seconds(5);
        world->set_time_scale(1);
        seconds(14);
        std::vector<std::string> loads;
        for (size_t i = first; i < events.ads.size(); ++i) {
            const std::string& e = events.ads[i];
            // The trailing space keeps out "loaded" events; the word that follows it is the
            // format.
            if (!e.starts_with("load ")) continue;
            std::string format = e.substr(5, e.find(' ', 5) - 5);
            // Rounding absorbs the fraction of a second that frame steps add to a load's time.
            loads.push_back(format + "@" + Value::of(std::round(events.ads_times[i] - t0)).to_string());
        }
        EXPECT_EQ(loads, c.loads);
        world->destroy(w.game_object());
        frame();
    }
}

TEST_F(Bootstrap, WithoutConsentTheSdkStartsButNoAdIsRequested) {
    knob("consent", "required");
    knob("consent-result", "required");
    world->store().set_int("Accepted", 1);
    AdmobManager& w = wrapper({1, 1, 1, 1});
    w._TestMode = false;
    // With one unit per format the staged loads fall at 0, 4 and 8 seconds, so ten seconds cover
    // all three.
    seconds(10);
    EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(true));
    EXPECT_TRUE(sdk({"load", "create"}).empty());
    w.Show_BannerAd(0);
    w.ShowInterstitialAd(0);
    auto lines = statuses();
    const std::string refused = "Ads not requested: consent does not allow ads.";
    EXPECT_EQ(std::ranges::count(lines, refused), 6) << "app-open, the three staged loads, then the two show requests";
    ASSERT_GE(lines.size(), 5u);
    // A refused banner show stops before making a view. The interstitial show tries a load first,
    // is refused, and then reports that no ad is ready.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              (std::vector<std::string>{"_Banner Show", "_Banner LoadAndShow called ", refused, refused,
                                        "Interstitial ad 0 is not ready yet."}));
    seconds(1);
    EXPECT_TRUE(sdk({"load", "create"}).empty());

    // Test mode requests ads whatever the consent.
    AdmobManager::_isInitialized.reset();
    // This wrapper starts the SDK anew while "Accepted" and the missing consent still stand, so
    // test mode alone makes the difference.
    AdmobManager& t = wrapper({0, 1, 0, 0});
    seconds(1);
    EXPECT_EQ(sdk({"load"}).size(), 2u) << "the app-open ad and the interstitial";
    (void)t;
}

}  // namespace
}  // namespace cm::test
