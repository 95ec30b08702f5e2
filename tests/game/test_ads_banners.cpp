// Banner units: one view per unit made on the first show request and kept, hidden and shown again,
// replaced only after a destroy; what a failed or late load leaves.
#include "test_ads_fixture.h"

#include <algorithm>

namespace cm::test {
namespace {

// Follows banner units through the lists the wrapper keeps by unit index: the view in _bannerViews
// and the _bannerLoaded and _bannerShowing flags. A show request makes a view only while its slot
// is empty, and a destroy empties the slot, so the count of create events tells whether a view was
// reused. The flags are checked alongside what the network has on screen, because a load can
// answer after a hide or a destroy.
class Banners : public AdmobTest {
protected:
    // Runs the first frame and drops its status lines, so that a test sees only those of its own
    // banner calls.
    AdmobManager& started(AdmobTest::Units u = {3, 0, 0, 0}) {
        AdmobManager& w = wrapper(u);
        frame();
        statuses();
        return w;
    }
    size_t created() const { return sdk({"create"}).size(); }
    size_t show_events() const {
        return std::ranges::count_if(events.analytics, [](auto& a) { return a.starts_with("Ad Action = Show|"); });
    }
};

TEST_F(Banners, FirstShowCreatesAndLoadsWithoutAShowEventLaterShowsSendOne) {
    AdmobManager& w = started();
    w.Show_BannerAd(0);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"_Banner Show", "_Banner LoadAndShow called "}));
    EXPECT_EQ(created(), 1u);
    // Repeated before the load has answered: the slot already holds a view, so nothing is created
    // and the log names that view.
    w.Show_BannerAd(0);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"_Banner Show", "_Banner LoadAndShow called ",
                                                    "returning Because _bannerViews[index] BannerView #0 (" +
                                                        std::string(AdmobManager::kTestBannerId) + ", 320x50, Top)"}));
    seconds(0.5);
    EXPECT_EQ(network->bannersOnScreen, 1);
    EXPECT_TRUE(w._bannerLoaded[0].value);
    seconds(0.05);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"_bannerViews 0 Banner view recorded an impression.",
                                                    "_bannerViews 0 Banner view paid 12345 USD."}));
    // Both requests came before the load answered, so neither sent an event; the one after the
    // hide below finds a loaded view and does.
    EXPECT_EQ(show_events(), 0u);
    EXPECT_EQ(created(), 1u);

    w.Hide_BannerAd(0);
    EXPECT_EQ(network->bannersOnScreen, 0);
    w.Show_BannerAd(0);
    EXPECT_EQ(network->bannersOnScreen, 1);
    EXPECT_EQ(created(), 1u) << "shown again without a new load";
    EXPECT_EQ(events.analytics.back(), "Ad Action = Show|, Ad Type = Banner |, Formate = Banner, Banner Ad Id = " +
                                           std::string(AdmobManager::kTestBannerId));
    EXPECT_EQ(show_events(), 1u);
}

TEST_F(Banners, HiddenBeforeItsLoadNeverComesOnScreen) {
    AdmobManager& w = started();
    w.Show_BannerAd(1);
    w.Hide_BannerAd(1);
    seconds(2);
    EXPECT_TRUE(w._bannerLoaded[1].value);
    EXPECT_FALSE(w._bannerShowing[1].value);
    EXPECT_TRUE(sdk({"on-screen"}).empty());
    EXPECT_EQ(sdk({"hide"}).size(), 2u) << "hidden at once and again by its load";
}

TEST_F(Banners, DestroyThenShowMakesANewView) {
    AdmobManager& w = started();
    w.Show_BannerAd(2);
    seconds(0.5);
    w.Destroy_BannerAd(2);
    EXPECT_EQ(w._bannerViews[2], nullptr);
    EXPECT_FALSE(w._bannerLoaded[2].value);
    EXPECT_FALSE(w._bannerShowing[2].value);
    EXPECT_EQ(network->bannersOnScreen, 0);
    w.Show_BannerAd(2);
    EXPECT_EQ(created(), 2u);
    // The view number has gone from #0 to #1, which shows a new view in the same slot.
    EXPECT_EQ(w._bannerViews[2]->to_string(),
              "BannerView #1 (" + std::string(AdmobManager::kTestBannerId) + ", 300x250, BottomLeft)");
    seconds(0.5);
    EXPECT_EQ(network->bannersOnScreen, 1);
}

TEST_F(Banners, AFailedLoadKeepsItsViewAndShowsNothingUntilDestroyed) {
    knob("fill", "0");
    AdmobManager& w = started();
    w.Show_BannerAd(0);
    seconds(0.5);
    EXPECT_EQ(statuses().back(), "_bannerViews 0 Banner ad failed to load with error: No fill");
    knob("fill", "1");
    // Loads would succeed again now, but the slot still holds the failed view, so this request
    // starts none.
    w.Show_BannerAd(0);
    seconds(1);
    EXPECT_EQ(created(), 1u);
    EXPECT_EQ(sdk({"load"}).size(), 1u) << "no retry";
    EXPECT_EQ(network->bannersOnScreen, 0);
    w.Destroy_BannerAd(0);
    w.Show_BannerAd(0);
    seconds(0.5);
    EXPECT_EQ(network->bannersOnScreen, 1);
}

TEST_F(Banners, ALateLoadOfADestroyedViewLeavesTheNewViewAlone) {
    // The first view is destroyed at 0.5 s, yet its load still answers at 1 s; the second view,
    // made at 0.5 s, is due at 1.5 s. At 1 s the slot belongs to the second view, so the first
    // one's answer must not set its loaded flag.
    knob("late-load", "1");
    knob("latency", "1");
    AdmobManager& w = started();
    w.Show_BannerAd(0);
    seconds(0.5);
    w.Destroy_BannerAd(0);
    w.Show_BannerAd(0);
    seconds(0.5);
    EXPECT_EQ(sdk({"loaded"}).size(), 1u) << "the old view's answer came";
    EXPECT_FALSE(w._bannerLoaded[0].value);
    w.Show_BannerAd(0);
    EXPECT_EQ(show_events(), 0u) << "the new view has not loaded yet";
    seconds(0.5);
    EXPECT_TRUE(w._bannerLoaded[0].value);
    EXPECT_EQ(network->bannersOnScreen, 1);
}

TEST_F(Banners, GuardsForNoUnitsOutOfRangeAndAdaptiveSize) {
    // An empty unit list is reported before the index is judged, so even index 0 gets the null
    // line.
    AdmobManager& none = started({0, 0, 0, 0});
    none.Show_BannerAd(0);
    none.Hide_BannerAd(0);
    none.Destroy_BannerAd(0);
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"_Banner Show", "_BannerAdUnit 0 is Null", "_Banner Hide",
                                        "_BannerAdUnit 0 is Null", "_Banner Destroy", "_BannerAdUnit 0 is Null"}));
    AdmobManager& one = started({1, 0, 0, 0});
    // With one unit only index 0 is valid; these calls try an index far past the end, a negative
    // one and the first one past the end.
    one.LoadAndShow_BannerAd(3);
    one.Show_BannerAd(-1);
    one.Hide_BannerAd(1);
    one.Destroy_BannerAd(1);
    EXPECT_EQ(statuses(), (std::vector<std::string>{
                              "_Banner LoadAndShow called ", "Index for _bannerViews 3 is Out of Bound", "_Banner Show",
                              "_bannerViews -1 is Out of bound", "_Banner Hide", "_bannerViews 1 is Out of bound",
                              "_Banner Destroy", "_bannerViews 1 is Out of bound"}));

    // The size is worked out when the view is made: the view carries 915x90 for landscape, while
    // the unit keeps its unresolved full-width size.
    one._BannerAdUnit[0].adSize = AdmobManager::_bannerAd::adaptiveSize;
    knob("orientation", "landscape");
    one.Show_BannerAd(0);
    EXPECT_EQ(one._bannerViews[0]->size().to_string(), "adaptive 915x90");
    EXPECT_EQ(one._BannerAdUnit[0]._AdSize().to_string(), "adaptive full width");
}

}  // namespace
}  // namespace cm::test
