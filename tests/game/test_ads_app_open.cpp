// App-open ads: loaded after consent, shown at once inside the start-up window or on the next
// foreground, expired after four hours, swallowed once after a facade ad, banners stepping aside.
#include "test_ads_fixture.h"

#include <algorithm>

namespace cm::test {
namespace {

// Drives the ad wrapper against a simulated ad network and compares the status lines it logs, in
// order, with what the network was asked to do. A test usually stores "Accepted", makes a wrapper,
// then moves time on with frame() and seconds(). Reading statuses() also empties it, so a bare
// call drops the lines so far and the next comparison sees only the step in between.
// AdmobManager::_isInitialized is static and outlives a wrapper, so loops that make several reset
// it first.
class AppOpen : public AdmobTest {
protected:
    // The serial counts app-open loads from 0, so response(1) proves that a second ad was loaded,
    // not the first one reported again.
    std::string response(int serial) const {
        return "App open ad loaded with response : {ResponseId: sim-app-open-" + std::to_string(serial) +
               ", Adapter: SimulatedNetwork}";
    }
    void foreground() {
        world->application_pause(true);
        world->application_pause(false);
    }
};

TEST_F(AppOpen, LaterRunShowsTheFirstAdAtOnceInsideTheStartUpWindow) {
    world->store().set_int("Accepted", 1);
    AdmobManager& w = wrapper({0, 0, 0, 0});
    frame();
    statuses();
    seconds(0.5);
    EXPECT_EQ(statuses(), (std::vector<std::string>{response(0), "showFirstOpen = False", "showFirstOpen = False",
                                                    "Showing app open ad."}));
    EXPECT_TRUE(w.showFirstOpen);
    seconds(0.05);
    EXPECT_EQ(network->adOnScreen, "app-open");
    EXPECT_EQ(events.analytics,
              (std::vector<std::string>{
                  "adValue.CurrencyCode = USD|, adValue.Value = 12345|, Formate = AppOpen, _AppOpen AdId = " +
                  std::string(AdmobManager::kTestAppOpenId)}));
    EXPECT_EQ(statuses(), (std::vector<std::string>{"App open ad full screen content opened.",
                                                    "App open ad recorded an impression."}));
    seconds(3);
    // Closing starts the next load before it logs itself: that load drops the used ad, and the
    // closed line comes last.
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Loading app open ad.", "Destroying app open ad.",
                                                    "App open ad full screen content closed."}));
    seconds(0.5);
    EXPECT_EQ(statuses(), (std::vector<std::string>{response(1), "showFirstOpen = True"}))
        << "later loads wait for a foreground";
}

TEST_F(AppOpen, FirstRunAcceptAfterTheWindowShowsOnlyOnTheNextForeground) {
    AdmobManager& w = wrapper({0, 0, 0, 0});
    // Five seconds outlast the start-up window, so the ad loaded below has missed its chance to
    // show by itself.
    seconds(5);
    EXPECT_FALSE(w.CanShowAppopenAtStartup);
    EXPECT_TRUE(sdk({"load"}).empty()) << "nothing loads before \"Accepted\"";
    statuses();
    world->store().set_int("Accepted", 1);
    w.LoadAppOpenAd();
    seconds(0.5);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Loading app open ad.", response(0), "showFirstOpen = False"}));
    EXPECT_EQ(network->adOnScreen, "");
    foreground();
    EXPECT_EQ(statuses(), (std::vector<std::string>{"App State changed to : Background",
                                                    "App State changed to : Foreground", "Showing app open ad."}));
}

TEST_F(AppOpen, NotAcceptedForegroundsOnlySayNotReady) {
    wrapper({0, 0, 0, 0});
    seconds(1);
    statuses();
    foreground();
    // Without "Accepted" the foreground finds no ad and, as the missing loading line shows, does
    // not start a load either.
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"App State changed to : Background", "App State changed to : Foreground",
                                        "App open ad is not ready yet."}));
}

TEST_F(AppOpen, AnAdOlderThanFourHoursIsDestroyedAndReloadedNotShown) {
    struct Case {
        const char* clock;
        bool shown;
    };
    // Four hours are 4 x 3600 = 14400 seconds: one second less still shows the ad, and the limit
    // itself already counts as expired.
    for (Case c : {Case{"14399", true}, Case{"14400", false}}) {
        AdmobManager::_isInitialized.reset();
        world->store().set_int("Accepted", 1);
        AdmobManager& w = wrapper({0, 0, 0, 0});
        // A window of zero seconds keeps the loaded ad from showing itself, so it is still held
        // when the foreground comes.
        w.SecondslimitToShowAppOpen = 0;
        seconds(1);
        ASSERT_TRUE(w._appOpenAd);
        knob("clock", c.clock);
        statuses();
        foreground();
        if (c.shown) {
            EXPECT_EQ(statuses().back(), "Showing app open ad.");
        } else {
            // The reload destroys the stale ad at once, but its own answer takes time, so this
            // foreground has nothing to show.
            EXPECT_EQ(statuses(),
                      (std::vector<std::string>{"App State changed to : Background",
                                                "App State changed to : Foreground", "Loading app open ad.",
                                                "Destroying app open ad.", "App open ad is not ready yet."}));
        }
        world->destroy(w.game_object());
        seconds(5);
    }
}

TEST_F(AppOpen, AfterAFacadeAdTheNextForegroundShowsNone) {
    world->store().set_int("Accepted", 1);
    AdmobManager& w = wrapper({0, 0, 0, 0});
    w.SecondslimitToShowAppOpen = 0;
    seconds(1);
    // Set by hand in place of a facade ad. The next foreground uses the flag up: it logs neither a
    // show nor a not-ready line and puts the flag back to true.
    w.canShowAppOpen = false;
    statuses();
    foreground();
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"App State changed to : Background", "App State changed to : Foreground"}));
    EXPECT_TRUE(w.canShowAppOpen);
    foreground();
    EXPECT_EQ(statuses().back(), "Showing app open ad.");
}

TEST_F(AppOpen, BannersZeroAndTwoStepAsideAndComeBackBannerOneStaysHidden) {
    for (bool fails : {false, true}) {
        AdmobManager::_isInitialized.reset();
        world->store().set_int("Accepted", 1);
        AdmobManager& w = wrapper({3, 0, 0, 0});
        w.SecondslimitToShowAppOpen = 0;
        frame();
        for (int i : {0, 1, 2}) w.Show_BannerAd(i);
        seconds(1);
        w.Hide_BannerAd(1);
        ASSERT_EQ(network->bannersOnScreen, 2);
        knob("show-error", fails ? "No activity" : "");
        foreground();
        // The banners leave as soon as the show is requested, before success or failure is
        // reported, so both passes find none here.
        EXPECT_EQ(network->bannersOnScreen, 0);
        EXPECT_TRUE(w._bannerShowingForAppOpen[0].value && w._bannerShowingForAppOpen[2].value);
        EXPECT_FALSE(w._bannerShowingForAppOpen[1].value);
        // Hidden by the game meanwhile, banner 2 still comes back.
        w.Hide_BannerAd(2);
        statuses();
        // A failed show is reported within 0.05 seconds, while a shown ad takes about three
        // seconds to close; either end brings the banners back.
        seconds(fails ? 0.05 : 3.05);
        auto lines = statuses();
        if (fails) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0],
                      "App open ad failed to open full screen content with error : Code: 4, Message: No activity, "
                      "Domain: simulated.ads");
        }
        EXPECT_EQ(network->bannersOnScreen, 2) << fails;
        EXPECT_TRUE(w._bannerShowing[0].value && w._bannerShowing[2].value);
        EXPECT_FALSE(w._bannerShowing[1].value);
        EXPECT_FALSE(w._bannerShowingForAppOpen[0].value || w._bannerShowingForAppOpen[2].value);
        EXPECT_NE(std::ranges::find(lines, "Loading app open ad."), lines.end()) << "the next ad loads";
        knob("show-error", "");
        // The next pass counts banners on the same network, so it has to start from none.
        for (int i : {0, 1, 2}) w.Destroy_BannerAd(i);
        world->destroy(w.game_object());
        seconds(5);
    }
}

TEST_F(AppOpen, ForegroundsWhileLoadingEachStartALoadAndDestroyNothing) {
    world->store().set_int("Accepted", 1);
    knob("latency", "2");
    AdmobManager& w = wrapper({0, 0, 0, 0});
    w.SecondslimitToShowAppOpen = 0;
    frame();
    statuses();
    foreground();
    foreground();
    EXPECT_EQ(std::ranges::count(statuses(), std::string("App open ad is not ready yet.")), 2);
    // Answers take two seconds here, so the first load and one from each foreground are still
    // pending: 1 + 2 = 3. None has delivered an ad yet, which leaves nothing to destroy.
    EXPECT_EQ(sdk({"load"}).size(), 3u);
    EXPECT_TRUE(sdk({"destroy"}).empty());
}

TEST_F(AppOpen, ADestroyedWrapperNoLongerHearsTheAppState) {
    world->store().set_int("Accepted", 1);
    AdmobManager& w = wrapper({0, 0, 0, 0});
    seconds(1);
    w.DestroyAppOpenAd();
    EXPECT_EQ(statuses().back(), "Destroying app open ad.");
    world->destroy(w.game_object());
    frame();
    foreground();
    // The extra second also gives a late network answer time to arrive, and that must not log a
    // line either.
    seconds(1);
    EXPECT_TRUE(statuses().empty());
}

}  // namespace
}  // namespace cm::test
