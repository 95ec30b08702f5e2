// The ads facade: one per process and kept alive, banners by slot, interstitials, rewarded requests
// with the rewarded-interstitial stand-in, the loading countdowns; the ad-break timer.
#include "test_ads_fixture.h"

#include <algorithm>

#include "ads/ads_strategy.h"
#include "engine/ui.h"

namespace cm::test {
namespace {

// Drives the ads facade and the ad-break timer against a simulated ad network in a world whose
// clock the tests advance by hand. Facade builds the controller with its wrapper and loading
// canvas; Strategy builds the timer with the object it reveals. A test sets knobs such as fill,
// makes requests, lets time pass and then checks the logged events, the journal of reward and
// failure notes, the ads on screen and the wrapper's canShowAppOpen flag. Events and notes pile
// up, so a test clears them or counts from a known point before the step it is about.
class Facade : public AdmobTest {
protected:
    // A facade with its wrapper on the same object and the loading canvas below it, as the consent
    // scene has them; it wakes when shown.
    AdsController& facade(AdmobTest::Units u, bool test_mode = true) {
        GameObject& o = spawn("AdsManager");
        // Kept inactive while it is put together, so that awake finds the wrapper, the test mode
        // and the canvas already set.
        o.set_active(false);
        AdmobManager& w = wrapper(u, &o);
        auto& f = o.add_component<AdsController>();
        f._admobManager = &w;
        f.TestMode = test_mode;
        GameObject& canvas = spawn("LoadingCanvas", &o.transform());
        f._LoadingAdStuff.Canvas = &canvas;
        f._LoadingAdStuff._BackGround = &spawn("Background", &canvas.transform());
        GameObject& panel = spawn("TimerPanel", &canvas.transform());
        f._LoadingAdStuff._Timer_Panel = &panel;
        f._LoadingAdStuff._CountdownDisplay = &spawn("Count", &panel.transform()).add_component<Text>();
        o.set_active(true);
        return f;
    }
    AdmobManager& w(AdsController& f) { return *f._admobManager; }
    GameObject& canvas(AdsController& f) { return *f._LoadingAdStuff.Canvas; }
    std::string count(AdsController& f) { return f._LoadingAdStuff._CountdownDisplay->text(); }
    // The action runs later, when the ad reports back. It keeps the bare pointer, so what must
    // outlive it, as the string literals passed here do.
    std::function<void()> note(const char* what) {
        return [this, what] { journal.push_back(what); };
    }
    // game time of each `ads` event of op on format.
    std::vector<double> at(std::string_view op, std::string_view format) const {
        std::vector<double> out;
        // The space after the format keeps "rewarded" from also matching events of
        // "rewarded-interstitial". The times are stored in step with the events, so one index
        // serves both.
        for (size_t i = 0; i < events.ads.size(); ++i)
            if (events.ads[i].starts_with(std::string(op) + " " + std::string(format) + " "))
                out.push_back(events.ads_times[i]);
        return out;
    }
};

TEST_F(Facade, FirstFacadeIsKeptAliveAndDecidesTestModeADuplicateGoesBeforeItsWrapperStarts) {
    AdsController& f = facade({1, 1, 0, 0}, false);
    EXPECT_EQ(AdsController::Instance.get(), &f);
    // Checked before any frame has run: the mode reaches the wrapper as the facade wakes, in time
    // for the wrapper's start to choose its unit ids by it.
    EXPECT_FALSE(w(f)._TestMode);
    frame();
    EXPECT_EQ(w(f).InterstitialAdId[0], "interstitial-0") << "test mode off before the wrapper's start step";
    EXPECT_FALSE(canvas(f).active_self());
    EXPECT_FALSE(f._LoadingAdStuff._Timer_Panel->active_self());
    EXPECT_EQ(world->app().sleep_timeout(), -1);
    // Empties the statuses of the first wrapper's start, so that whatever shows up later could
    // only come from the duplicate.
    statuses();

    AdsController& duplicate = facade({1, 1, 0, 0}, true);
    // Read before the next frames, because the duplicate does not outlast them and must not be
    // touched afterwards.
    EXPECT_TRUE(w(duplicate)._TestMode);
    frame(2);
    EXPECT_TRUE(statuses().empty()) << "the duplicate's wrapper never starts";
    EXPECT_EQ(AdsController::Instance.get(), &f);

    world->set_content(&content);
    world->load_scene(1);
    frame(2);
    EXPECT_EQ(AdsController::Instance.get(), &f) << "kept across scene loads";
    world->application_quit();
    EXPECT_EQ(world->app().sleep_timeout(), 30);
}

TEST_F(Facade, BannerSlotsLoadOnceShowAgainWithoutALoadAndIgnoreUnknownSlots) {
    AdsController& f = facade({3, 0, 0, 0});
    frame();
    f.ShowBanner_Top();
    f.ShowBanner_Top();
    // The second call comes before the banner has loaded, and still no second one is created.
    EXPECT_EQ(sdk({"create"}).size(), 1u);
    seconds(0.5);
    EXPECT_EQ(network->bannersOnScreen, 1);
    f.HideBanner_Top();
    f.ShowBanner_Top();
    EXPECT_EQ(network->bannersOnScreen, 1);
    EXPECT_EQ(sdk({"load"}).size(), 1u);

    f.ShowBanner_TopLeft();
    f.ShowBanner_MrectBottomLeft();
    seconds(0.5);
    EXPECT_EQ(network->bannersOnScreen, 3);
    statuses();
    f.HideAllBanners();
    EXPECT_EQ(statuses(), (std::vector<std::string>{"_Banner Hide", "_Banner Hide", "_Banner Hide"}));
    EXPECT_EQ(network->bannersOnScreen, 0);
    f.DestroyBanner_Admob(2);
    f.ShowBanner_MrectBottomLeft();
    // Top, TopLeft and MrectBottomLeft took one creation each; slot 2 was destroyed, so showing it
    // again takes a fourth.
    EXPECT_EQ(sdk({"create"}).size(), 4u);
    statuses();
    f.HideBanner_Admob(7);
    f.DestroyBanner_Admob(-1);
    // Three banners are configured, slots 0 to 2, so 3 is the first slot past the end.
    call(f, "AdsController", "ShowBanner_Admob", Value::of(3.0));
    EXPECT_TRUE(statuses().empty()) << "slots outside the configured banners do nothing";
}

TEST_F(Facade, InterstitialShowsWhenReadyOtherwiseLoadsAndClearsTheAppOpenOffer) {
    // With fill at 0 the start-up load brings no ad, so the first request finds nothing ready.
    knob("fill", "0");
    AdsController& f = facade({0, 1, 0, 0});
    seconds(1);
    knob("fill", "1");
    f.ShowInterstitialAd_Admob();
    // One load from start-up and one from this request. Nothing was shown, so the app-open offer
    // stays.
    EXPECT_EQ(at("load", "interstitial").size(), 2u);
    EXPECT_TRUE(w(f).canShowAppOpen);
    seconds(0.5);
    f.ShowInterstitialAd_Admob();
    // The offer is withdrawn at the request itself, before the ad is on screen.
    EXPECT_FALSE(w(f).canShowAppOpen);
    seconds(0.05);
    EXPECT_EQ(network->adOnScreen, "interstitial");
}

TEST_F(Facade, RewardedRequestPrefersRewardedThenTheRewardedInterstitialWithARefillThenFails) {
    knob("reward-after", "1");
    AdsController& f = facade({0, 0, 1, 1});
    seconds(12);
    f.ShowRewardedAd_Admob(note("reward"), note("failed"));
    EXPECT_FALSE(w(f).canShowAppOpen);
    // The reward is due 1 s after the show; the extra 0.05 s lets the step that delivers it run.
    seconds(1.05);
    EXPECT_EQ(journal, (std::vector<std::string>{"reward"}));
    EXPECT_EQ(at("show", "rewarded").size(), 1u);
    seconds(3);

    // The rewarded unit reloads but fails; only the rewarded interstitial is there.
    knob("fill", "0");
    w(f).RequestAndLoadRewardedAd(0);
    seconds(1);
    // Set back by hand, since the first request cleared it; the check below then speaks for the
    // second request alone.
    w(f).canShowAppOpen = true;
    knob("fill", "1");
    journal.clear();
    f.ShowRewardedAd_Admob(note("reward"), note("failed"));
    double now = world->time();
    // Comparing the whole list also shows that the rewarded interstitial was not used while the
    // rewarded ad was ready.
    EXPECT_EQ(at("show", "rewarded-interstitial"), std::vector<double>{now});
    EXPECT_EQ(at("load", "rewarded").back(), now) << "the rewarded slot refills at the same moment";
    EXPECT_FALSE(w(f).canShowAppOpen);
    seconds(1.05);
    EXPECT_EQ(journal, (std::vector<std::string>{"reward"}));

    // Nothing ready: the failure action, a rewarded-interstitial load, and the app-open offer stays.
    w(f).canShowAppOpen = true;
    w(f).DestroyRewardedlAd(0);
    w(f).DestroyRewarded_InterstitalAd(0);
    journal.clear();
    size_t ri_loads = at("load", "rewarded-interstitial").size();
    // Both calls find nothing and each asks for a load, hence ri_loads + 2. The second has no
    // failure action, so "failed" is noted once.
    f.ShowRewardedAd_Admob(note("reward"), note("failed"));
    f.ShowRewardedAd_Admob(note("reward"));
    EXPECT_EQ(journal, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(at("load", "rewarded-interstitial").size(), ri_loads + 2);
    EXPECT_TRUE(w(f).canShowAppOpen);
}

TEST_F(Facade, FormatsWithoutUnitsRunNoActionAndStartNoCountdown) {
    AdsController& f = facade({0, 0, 0, 0});
    frame();
    statuses();
    f.ShowInterstitialAd_Admob();
    f.ShowRewardedAd_Admob(note("reward"), note("failed"));
    f.ShowInterstitialAd_Loading_Admob();
    f.ShowRewardedAd_Loading_Admob(note("reward"), note("failed"));
    // Longer than the five-second countdown, so a countdown started by mistake would have run out
    // and left its mark. Not even the failure action runs when a format has no units.
    seconds(6);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(statuses().empty());
    EXPECT_FALSE(canvas(f).active_self());
}

TEST_F(Facade, InterstitialCountdownCountsInRealTimeWithTheGameStoppedThenShowsTheAd) {
    AdsController& f = facade({0, 1, 0, 0});
    seconds(1);
    double game_time = world->time();
    f.ShowInterstitialAd_Loading_Admob();
    EXPECT_TRUE(canvas(f).active_self());
    EXPECT_TRUE(f._LoadingAdStuff._BackGround->active_self());
    // Game time stops here, so the countdown can only advance on real time.
    EXPECT_EQ(world->time_scale(), 0);
    std::vector<std::string> shown{count(f)};
    // Each pass is one second in two parts: the number must hold through 0.95 s and change in the
    // last 0.05 s, so a count that runs early fails as surely as one that runs late.
    for (int s = 0; s < 5; ++s) {
        seconds(0.95);
        EXPECT_EQ(count(f), shown.back()) << "each number stays a whole second";
        seconds(0.05);
        shown.push_back(count(f));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(world->time(), game_time) << "the game stood still";
    EXPECT_EQ(world->time_scale(), 1);
    EXPECT_FALSE(f._LoadingAdStuff._Timer_Panel->active_self());
    EXPECT_EQ(at("show", "interstitial").size(), 1u);
    EXPECT_FALSE(w(f).canShowAppOpen);
    EXPECT_TRUE(canvas(f).active_self()) << "the canvas waits for the ad to cover it";
    // The canvas stays for one more second after the count ends, again checked just before and
    // just after its edge.
    seconds(0.95);
    EXPECT_TRUE(canvas(f).active_self());
    seconds(0.05);
    EXPECT_FALSE(canvas(f).active_self());
}

TEST_F(Facade, InterstitialCountdownWithoutAnAdHidesTheCanvasAndLoadsNothing) {
    knob("fill", "0");
    AdsController& f = facade({0, 1, 0, 0});
    seconds(1);
    size_t loads = at("load", "interstitial").size();
    // With no seconds to count, the countdown ends inside the call, so the checks below need no
    // frame.
    f._LoadingAdStuff._CountdownTime = 0;
    f.ShowInterstitialAd_Loading_Admob();
    EXPECT_EQ(count(f), "0");
    EXPECT_FALSE(canvas(f).active_self());
    EXPECT_EQ(world->time_scale(), 1);
    // Differs from the plain interstitial request, which starts a load when nothing is ready.
    EXPECT_EQ(at("load", "interstitial").size(), loads);
}

TEST_F(Facade, RewardedCountdownLoadsWhatIsMissingThenMakesTheRewardedRequest) {
    knob("fill", "0");
    AdsController& f = facade({0, 0, 1, 1});
    seconds(12);
    knob("fill", "1");
    f.ShowRewardedAd_Loading_Admob(note("reward"));
    // The start-up load failed with fill at 0, and the countdown asks again at once. That leaves
    // its five seconds for the ad to arrive, so it can be shown when the count reaches 0.
    EXPECT_EQ(at("load", "rewarded").size(), 2u);
    EXPECT_EQ(at("load", "rewarded-interstitial").size(), 1u) << "only the rewarded slot is asked for";
    seconds(5);
    EXPECT_EQ(count(f), "0");
    EXPECT_EQ(at("show", "rewarded").size(), 1u);
    EXPECT_TRUE(canvas(f).active_self());
    seconds(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"reward"}));
    EXPECT_FALSE(canvas(f).active_self());
}

// One full-screen ad at a time: whatever comes up first, every later request while it is up gets
// no ad (a rewarded request runs its failure action), and the app-open offer is not spent on it.
TEST_F(Facade, AFullScreenAdOnScreenTurnsAwayEveryOtherShowRequest) {
    enum class Ask { Interstitial, Rewarded, AppOpen, Countdown, RewardedCountdown };
    struct Row {
        const char* name;
        Ask first, then;
        // Makes the second request while the first ad is accepted but not yet on screen, a moment
        // when counting visible ads would not be enough to refuse it.
        bool same_frame;  // the second request before the first ad has opened
        std::vector<std::string> journal;
    };
    const Row rows[] = {
        {"interstitial, then the app returns twice", Ask::Interstitial, Ask::AppOpen, false, {}},
        {"rewarded, then an interstitial", Ask::Rewarded, Ask::Interstitial, false, {"reward"}},
        {"interstitial, then a rewarded request", Ask::Interstitial, Ask::Rewarded, false, {"failed"}},
        {"two requests in one frame", Ask::Interstitial, Ask::Rewarded, true, {"failed"}},
        {"app-open, then an interstitial", Ask::AppOpen, Ask::Interstitial, false, {}},
        {"app-open, then a rewarded request", Ask::AppOpen, Ask::Rewarded, false, {"failed"}},
        {"rewarded, then a countdown that ends while it is up", Ask::Rewarded, Ask::Countdown, false, {"reward"}},
        {"interstitial, then a rewarded countdown", Ask::Interstitial, Ask::RewardedCountdown, false, {"failed"}},
    };
    world->store().set_int("Accepted", 1);
    knob("view", "8");
    // The loop below watches for 7 s after an initial 0.5 s, so it ends at 7.5 s: past the reward
    // at 7 and before the 8 s view is over. A five-second countdown started at 0.5 s also ends
    // while the ad is up.
    knob("reward-after", "7");
    AdsController& f = facade({0, 1, 1, 1});
    // Gives each format time to load, so that a refused request is refused for the ad on screen
    // and not for want of one.
    seconds(20);
    auto ask = [&](Ask a) {
        switch (a) {
        case Ask::Interstitial: return f.ShowInterstitialAd_Admob();
        case Ask::Rewarded: return f.ShowRewardedAd_Admob(note("reward"), note("failed"));
        case Ask::Countdown: return f.ShowInterstitialAd_Loading_Admob();
        case Ask::RewardedCountdown: return f.ShowRewardedAd_Loading_Admob(note("reward"), note("failed"));
        case Ask::AppOpen:
            // There is no show call for this format here; leaving the app and coming back is the
            // request, made twice.
            for (int i = 0; i < 2; ++i) {
                world->application_pause(true);
                world->application_pause(false);
            }
        }
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        journal.clear();
        ask(r.first);
        if (!r.same_frame) seconds(0.5);
        ASSERT_EQ(network->fullScreenAdsOnScreen, r.same_frame ? 0 : 1) << "the first ad is up";
        // Taken between the two requests, so the later comparison shows whether the refused one
        // changed the flag.
        const bool suppressed = !w(f).canShowAppOpen;
        ask(r.then);
        int most = 0;
        for (int i = 0; i < 7 * 20; ++i) {
            world->step(0.05);
            // Keeps the highest count over the steps, since two ads overlapping briefly would go
            // unseen in a single check at the end.
            most = std::max(most, network->fullScreenAdsOnScreen);
        }
        EXPECT_EQ(most, 1);
        EXPECT_EQ(journal, r.journal);
        if (r.first != Ask::AppOpen && r.then != Ask::AppOpen) {
            EXPECT_EQ(!w(f).canShowAppOpen, suppressed) << "the offer is kept for the next return";
        }
        // Everything closes and reloads before the next row.
        seconds(20);
        // A shown ad may leave the offer withdrawn; setting it here keeps one row from deciding
        // how the next begins.
        w(f).canShowAppOpen = true;
    }
}

// The button is given no reference to the facade, yet its operation, called by its registered
// name, opens the facade's canvas and starts the count at 5.
TEST_F(Facade, ShowInterstitalButtonAsksForTheLoadingCountdown) {
    AdsController& f = facade({0, 1, 0, 0});
    frame();
    auto& button = spawn("Button").add_component<ShowInterstital>();
    call(button, "ShowInterstital", "ShowInterStitial", Value::none());
    EXPECT_TRUE(canvas(f).active_self());
    EXPECT_EQ(count(f), "5");
}

// Holds the ad-break timer's tests; loading is the object whose appearance tells that the time has
// run out.
class Strategy : public AdmobTest {
protected:
    void SetUp() override {
        AdmobTest::SetUp();
        // The instance is static and outlives a world, so one left by an earlier test is dropped
        // before a new timer wakes.
        AdsStrategy::Instance = nullptr;
    }
    AdsStrategy& timer(int seconds_until) {
        GameObject& o = spawn("Strategy");
        // Inactive until adTimer and Loading are set, so the timer wakes with both. Loading starts
        // hidden, which makes its later appearance the timer's doing.
        o.set_active(false);
        auto& s = o.add_component<AdsStrategy>();
        s.adTimer = seconds_until;
        loading = &spawn("Loading");
        loading->set_active(false);
        s.Loading = loading;
        o.set_active(true);
        return s;
    }
    GameObject* loading = nullptr;
};

TEST_F(Strategy, LoadingShowsAfterAdTimerSecondsOfGameTimeUntilTheRewardResetsIt) {
    AdsStrategy& s = timer(40);
    // Set before the first frame to show that the timer's start puts the scale back to 1; at half
    // speed 40 s of game time would take 80 s.
    world->set_time_scale(0.5f);
    frame();
    EXPECT_EQ(AdsStrategy::Instance.get(), &s);
    EXPECT_EQ(world->time_scale(), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(world->store().get_int("ads", -1), 0);
    seconds(39.9);
    EXPECT_FALSE(loading->active_self());
    seconds(0.15);
    EXPECT_TRUE(loading->active_self());
    EXPECT_EQ(world->store().get_int("ads", -1), 1);
    EXPECT_TRUE(s.stoptimer);
    seconds(100);
    EXPECT_TRUE(loading->active_self());

    call(s, "AdsStrategy", "EarnedReward", Value::none());
    EXPECT_FALSE(loading->active_self());
    EXPECT_EQ(world->store().get_int("ads", -1), 0);
    // These 20 s count towards the next break, and the 100 s after Timertrue do not. Then 20 +
    // 19.8 is still short of 40, while another 0.3 makes 40.1, which leaves the delayed resume
    // about a tenth of a second.
    seconds(20);
    call(s, "AdsStrategy", "Timertrue", Value::none());
    seconds(100);
    EXPECT_FALSE(loading->active_self());
    call(s, "AdsStrategy", "Timerfalse", Value::none());
    EXPECT_TRUE(s.stoptimer) << "resumes from a delayed call";
    seconds(19.8);
    EXPECT_FALSE(loading->active_self());
    seconds(0.3);
    EXPECT_TRUE(loading->active_self());
}

// Enabling the component again does not restart the count: 5 s pass on a 1 s timer and Loading
// stays hidden.
TEST_F(Strategy, DisablingTheTimerEndsTheInstanceForGood) {
    AdsStrategy& s = timer(1);
    frame();
    s.set_enabled(false);
    EXPECT_EQ(AdsStrategy::Instance.get(), nullptr);
    s.set_enabled(true);
    seconds(5);
    EXPECT_FALSE(loading->active_self());
}

}  // namespace
}  // namespace cm::test
