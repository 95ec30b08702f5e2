// Interstitial, rewarded and rewarded-interstitial units: loads, shows, reloads after a close or a
// failed show, status lines and paid events, and what a faulty network cannot break.
#include "test_ads_fixture.h"

#include <algorithm>

namespace cm::test {
namespace {

// Drives at most one simulated ad unit of each full-screen format through an AdmobManager and
// judges it by three records: the status lines, the network's event list, and the journal of
// reward and failure callbacks that ran. Knobs set how the network behaves, and simulated seconds
// let loads and shows finish. statuses() hands out only the lines written since its previous call,
// so a bare call drops what came before and the next check sees only its own step. The length of
// each wait therefore decides which events a check can see.
class FullScreen : public AdmobTest {
protected:
    // One unit of each full-screen format, all loaded by the staged loading.
    AdmobManager& ready() {
        AdmobManager& w = wrapper({0, 1, 1, 1});
        // Long enough for the staged loading to reach all three units; the drain after it keeps
        // the start-up lines out of a test's first check.
        seconds(12);
        statuses();
        return w;
    }
    // Counts from the start of the test, so the staged load is included: one load and one reload
    // give 2. The space after the format keeps "rewarded" from also matching a longer name such as
    // "rewarded-interstitial".
    size_t loads(std::string_view format) const {
        return std::ranges::count_if(
            events.ads, [&](const std::string& e) { return e.starts_with("load " + std::string(format) + " "); });
    }
    // The callback keeps the bare pointer and the fixture's address, so pass string literals and
    // let it run only while the test lives.
    std::function<void()> note(const char* what) {
        return [this, what] { journal.push_back(what); };
    }
};

TEST_F(FullScreen, InterstitialNotReadyLoadsOnceThenShowsAndReloadsWhenClosed) {
    // The staged load must fail to leave the slot empty; filling is turned on again only after
    // that failure, so the load started by the show can succeed.
    knob("fill", "0");
    AdmobManager& w = wrapper({0, 1, 0, 0});
    seconds(1);
    knob("fill", "1");
    statuses();
    w.ShowInterstitialAd(0);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Interstitial ad 0 is not ready yet."}));
    // One staged load that failed plus the one started by this show; the 0.5 s that follow are
    // enough for it to complete.
    EXPECT_EQ(loads("interstitial"), 2u);
    seconds(0.5);
    ASSERT_TRUE(w._interstitialAd[0] && w._interstitialAd[0]->can_show());

    w.ShowInterstitialAd(0);
    seconds(0.05);
    EXPECT_EQ(network->adOnScreen, "interstitial");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Interstitial ad  0 paid 12345 USD."}));
    // The expected id is the wrapper's test constant, not the "interstitial-0" that the fixture
    // configured.
    EXPECT_EQ(events.analytics,
              (std::vector<std::string>{
                  "adValue.CurrencyCode = USD|, adValue.Value = 12345|, Formate = Interstitial, Interstitial Ad Id = " +
                  std::string(AdmobManager::kTestInterstitialId)}));
    seconds(3);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Interstitial ad 0 full screen content closed. "}));
    EXPECT_EQ(loads("interstitial"), 3u);
    // The slot is empty only while the third load is still in flight, so the 3 s wait has to end
    // soon after the close. A longer wait would find the new ad already there.
    EXPECT_EQ(w._interstitialAd[0], nullptr) << "the shown ad was destroyed before the new load";
    seconds(0.5);
    EXPECT_TRUE(w._interstitialAd[0]->can_show());
}

TEST_F(FullScreen, LoadFailuresAreLoggedPerFormatAndNotRetried) {
    struct Case {
        const char* error;
        std::vector<std::string> lines;
    };
    // The interstitial and rewarded lines carry the whole error, while the rewarded-interstitial
    // line carries the message alone. The second case gives the lines for a callback with neither
    // an ad nor an error.
    const std::string full = "Code: 3, Message: No fill, Domain: simulated.ads";
    for (const Case& c : {Case{"No fill",
                               {"Interstitial ad 0 failed to load an ad with error : " + full,
                                "Rewarded ad failed to load an ad with error : " + full,
                                "RewardedInterstital ad failed to load with error: No fill"}},
                          Case{"",
                               {"Unexpected error: Interstitial ad  0 load event fired with null ad and null error.",
                                "Unexpected error: Rewarded load event fired with null ad and null error.",
                                "RewardedInterstital ad failed to load."}}}) {
        // Both cases run in one test, so the process-wide flag is cleared by hand to let the
        // second wrapper start up as the first did.
        AdmobManager::_isInitialized.reset();
        knob("fill", "0");
        knob("error", c.error);
        // The event list is never cleared between cases, so the loads of this case are counted
        // from this offset.
        size_t before = events.ads.size();
        AdmobManager& w = wrapper({0, 1, 1, 1});
        statuses();
        seconds(30);
        auto lines = statuses();
        // Start-up lines are not part of this check; the rest must match in number and order.
        std::erase_if(lines, [](const std::string& l) { return l.starts_with("Google Mobile Ads"); });
        EXPECT_EQ(lines, c.lines) << c.error;
        // Three loads in 30 s means one for each format: a failure neither repeats its own load
        // nor stops the stages after it.
        EXPECT_EQ(std::ranges::count_if(events.ads.begin() + static_cast<long>(before), events.ads.end(),
                                        [](const std::string& e) { return e.starts_with("load "); }),
                  3);
        EXPECT_EQ(w._interstitialAd[0], nullptr);
        // Removes this case's wrapper before the next one is spawned, so that only one writes
        // status lines at a time.
        world->destroy(w.game_object());
        frame();
    }
}

TEST_F(FullScreen, FailedShowsAreLoggedAndReloadAtOnce) {
    AdmobManager& w = ready();
    // Set after the units have loaded, so that it is the shows that fail and not the loads.
    knob("show-error", "Activity gone");
    size_t before = events.ads.size();
    // One after another: a show is pending until its failure is reported.
    w.ShowInterstitialAd(0);
    seconds(0.05);
    w.ShowRewardedAd(0, note("reward"), note("failed"));
    seconds(0.05);
    w.ShowRewarded_InterstitalAd(0, note("reward"));
    seconds(0.05);
    const std::string e = "Code: 4, Message: Activity gone, Domain: simulated.ads";
    EXPECT_EQ(statuses(), (std::vector<std::string>{
                              "Interstitial ad 0 failed to open full screen content with error : " + e,
                              "Rewarded ad failed to open full screen content with error : " + e,
                              "Rewarded interstitial ad failed to open full screen content with error : " + e}));
    EXPECT_TRUE(journal.empty()) << "a failed show is not a missing ad: no failure action";
    // One reload for each failed show, counted only 0.15 s after the first of them.
    EXPECT_EQ(std::ranges::count_if(events.ads.begin() + static_cast<long>(before), events.ads.end(),
                                    [](const std::string& l) { return l.starts_with("load "); }),
              3);
}

TEST_F(FullScreen, RewardedClosedBeforeTheRewardRunsNeitherActionAndReloads) {
    knob("view", "1");
    AdmobManager& w = ready();
    w.ShowRewardedAd(0, note("reward"), note("failed"));
    seconds(0.05);
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"Rewarded ad full screen content opened.", "Rewarded ad paid 12345 USD."}));
    // The wait covers the close. The journal is checked after it because an early close must not
    // count as a failure: neither callback may run.
    seconds(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Rewarded ad full screen content closed."}));
    EXPECT_EQ(loads("rewarded"), 2u);
}

TEST_F(FullScreen, NotReadyRewardedRunsTheFailureActionThenLoads) {
    AdmobManager& w = wrapper({0, 0, 1, 0});
    frame();
    // No time passes between the show and the checks, so the failure action must run inside the
    // call itself, and the one load counted is the show's own.
    w.ShowRewardedAd(0, note("reward"), note("failed"));
    EXPECT_EQ(journal, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(loads("rewarded"), 1u) << "before the staged loading reaches it";
}

TEST_F(FullScreen, ARewardReportedTwiceRunsTheRewardOnce) {
    knob("reward-twice", "1");
    AdmobManager& w = ready();
    w.ShowRewardedAd(0, note("rewarded"), {});
    // Has to last beyond both reward reports, or a second run of the callback would go unseen.
    seconds(2.5);
    EXPECT_EQ(journal, (std::vector<std::string>{"rewarded"}));
    seconds(1);

    // Drops the events of the rewarded show, so the count at the end covers the two
    // rewarded-interstitial shows alone.
    events.analytics.clear();
    for (int form = 0; form < 2; ++form) {
        // Gives the unit time to be loaded again after the show before it.
        seconds(12);
        statuses();
        journal.clear();
        if (form == 0)
            w.ShowRewarded_InterstitalAd(0, note("ri"));
        else
            w.ShowRewarded_InterstitalAd(0, note("ri"), note("failed"));
        seconds(2.5);
        EXPECT_EQ(journal, (std::vector<std::string>{"ri"})) << form;
        auto lines = statuses();
        // The form without a failure action logs the granted amount and the form with one does
        // not, although both run the reward callback and send the same analytics event.
        EXPECT_EQ(std::ranges::count(lines, "RewardedInterstital ad granted a reward: 10"), form == 0 ? 1 : 0);
        seconds(1);
    }
    const std::string reward_event =
        "Ad Action = Show|, Ad Type = RewardedInterstitial |, RewardedInterstitial Ad Id = " +
        std::string(AdmobManager::kTestRewardedInterstitialId);
    EXPECT_EQ(std::ranges::count(events.analytics, reward_event), 2) << "one per show";
}

TEST_F(FullScreen, OutOfOrderEventsAreLoggedAsTheyComeWithoutHarm) {
    knob("close-before-open", "1");
    AdmobManager& w = ready();
    w.ShowRewardedAd(0, note("reward"), note("failed"));
    seconds(0.05);
    // The lines follow the order of the events: the wrapper does not wait for an open before it
    // handles a close.
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Rewarded ad full screen content closed.",
                                                    "Rewarded ad full screen content opened."}));
    knob("close-before-open", "0");

    knob("close-twice", "1");
    seconds(1);
    w.ShowInterstitialAd(0);
    seconds(3);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Interstitial ad  0 paid 12345 USD.",
                                                    "Interstitial ad 0 full screen content closed. ",
                                                    "Interstitial ad 0 full screen content closed. "}));
    // The count is taken after both closes have started their reloads. If it is unchanged a second
    // later, the ad that is ready came from one of those and not from a further load.
    size_t in_flight = loads("interstitial");
    seconds(1);
    EXPECT_TRUE(w._interstitialAd[0]->can_show()) << "two loads in flight: the last to complete stays";
    EXPECT_EQ(loads("interstitial"), in_flight);
    // The rewarded show closed ahead of its opening, and by now neither of its callbacks has run.
    EXPECT_TRUE(journal.empty());
}

TEST_F(FullScreen, ALoadCompletingAfterADestroyStillFillsTheSlot) {
    AdmobManager& w = ready();
    // Loading again empties the slot at once, before the new ad arrives. The destroy that follows
    // finds nothing in the slot and does not cancel the load in flight.
    w.RequestAndLoadInterstitialAd(0);
    EXPECT_EQ(w._interstitialAd[0], nullptr);
    w.DestroyInterstitialAd(0);
    seconds(0.5);
    EXPECT_TRUE(w._interstitialAd[0] && w._interstitialAd[0]->can_show());
    w.DestroyRewardedlAd(0);
    w.DestroyRewarded_InterstitalAd(0);
    EXPECT_EQ(w._rewardedAd[0], nullptr);
    EXPECT_EQ(w._rewardedIntertitialAd[0], nullptr);
    // Neither the reload nor the three destroys write a status line.
    EXPECT_TRUE(statuses().empty());
}

TEST_F(FullScreen, EmptyListsAndOutOfRangeIndicesSayWhatThePartsSay) {
    AdmobManager& none = wrapper({0, 0, 0, 0});
    frame();
    // No time passes after this drain, so the lines compared below are those written inside the
    // calls themselves.
    statuses();
    none.RequestAndLoadInterstitialAd(0);
    none.ShowInterstitialAd(0);
    none.DestroyInterstitialAd(0);
    none.RequestAndLoadRewardedAd(0);
    none.ShowRewardedAd(0, note("reward"), note("failed"));
    none.DestroyRewardedlAd(0);
    none.RequestAndLoadRewarded_InterstitalAd(0);
    none.ShowRewarded_InterstitalAd(0, note("reward"));
    none.ShowRewarded_InterstitalAd(0, note("reward"), note("failed"));
    none.DestroyRewarded_InterstitalAd(0);
    // Ten calls give nine lines: one of the three interstitial calls stays silent on an empty
    // list.
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"_InterstitialAdUnit is Null", "_InterstitialAdUnit is Null",
                                        "_RewardedAdUnit is Null", "_RewardedAdUnit is Null", "_RewardedAdUnit is Null",
                                        "_RewardedInterstitalAdUnit is Null", "_RewardedInterstitalAdUnit is Null",
                                        "_RewardedInterstitalAdUnit is Null", "_RewardedInterstitalAdUnit is Null"}));
    // With an empty list a show stops before its failure action, unlike the out-of-range shows
    // further down.
    EXPECT_TRUE(journal.empty());

    AdmobManager& one = wrapper({0, 1, 1, 1});
    frame();
    statuses();
    // With one unit in each list, index 1 is the first past the end.
    one.RequestAndLoadInterstitialAd(1);
    one.ShowInterstitialAd(1);
    one.DestroyInterstitialAd(1);
    one.RequestAndLoadRewardedAd(1);
    one.ShowRewardedAd(1, note("reward"), note("failed"));
    one.DestroyRewardedlAd(1);
    one.RequestAndLoadRewarded_InterstitalAd(1);
    one.ShowRewarded_InterstitalAd(1, note("reward"));
    one.ShowRewarded_InterstitalAd(1, note("reward"), note("failed2"));
    one.DestroyRewarded_InterstitalAd(1);
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"_interstitialAd 1 is Out of bound", "Interstitial Ad 1 is Out of bound",
                                        "Rewarded Ad 1 is Out of bound", "RewardedInterstitial ad is not ready yet.",
                                        "Rewarded_Interstitalad is not ready yet, failed."}));
    // Here the failure actions do run. The separate text "failed2" shows that each of the two
    // shows ran its own.
    EXPECT_EQ(journal, (std::vector<std::string>{"failed", "failed2"}));
}

TEST_F(FullScreen, PaidEventsCarryTheLow32BitsAndNeedInitialisedAnalytics) {
    // This is 2^32 + 1, so its low 32 bits are 1: the status line prints the full number while
    // analytics receives 1.
    knob("paid", "4294967297");
    knob("currency", "EUR");
    AdmobManager& w = ready();
    events.analytics.clear();
    // Empty callbacks are allowed for both actions.
    w.ShowRewardedAd(0, {}, {});
    seconds(0.05);
    auto lines = statuses();
    // Searched for rather than compared as a whole, because the show writes other lines too.
    EXPECT_NE(std::ranges::find(lines, "Rewarded ad paid 4294967297 EUR."), lines.end());
    EXPECT_EQ(events.analytics,
              (std::vector<std::string>{
                  "adValue.CurrencyCode = EUR|, adValue.Value = 1|, Formate = Rewarded video, Rewarded Ad Id = " +
                  std::string(AdmobManager::kTestRewardedId)}));
    seconds(4);
    knob("analytics", "0");
    knob("paid", "-2");
    w.ShowRewarded_InterstitalAd(0, {});
    seconds(4);
    // The one event is the paid event from the first show, so the rest of that show added nothing
    // either. The status line is still written, and it keeps the negative sign.
    EXPECT_EQ(events.analytics.size(), 1u) << "nothing is sent while analytics is not initialised";
    lines = statuses();
    EXPECT_NE(std::ranges::find(lines, "Rewarded interstitial ad paid -2 EUR."), lines.end());
}

}  // namespace
}  // namespace cm::test
