// Shown ads on a window: banners at their positions and sizes, the full-screen ad with its close
// button and reward countdown, the consent form, and clicks on them, through the simulated network.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "common/allocation_count.h"
#include "game/test_ads_fixture.h"
#include "runtime/host.h"
#include "view/ads_capture.h"

namespace cm::test {
namespace {

using mobile_ads::AdPosition;
using mobile_ads::AdSize;

// Tests look at ads only through capture_ads and click only through click_ads, so they check what
// the window shows and not just what the network believes.
class AdsOnScreen : public AdmobTest {
protected:
    // Starts from a new AdsView each time, so nothing from an earlier capture can satisfy a check.
    view::AdsView capture(int width = 1280, int height = 720) {
        view::AdsView ads;
        view::capture_ads(*world, width, height, ads);
        return ads;
    }
    // Clicks where the window shows the ads now; true when they took the click.
    bool click(float x, float y) {
        // Captured anew for each click at the default 1280 by 720, so coordinates are in that
        // window, and an ad that has closed in the meantime can no longer take the click.
        const view::AdsView ads = capture();
        return view::click_ads(*world, ads, x, y);
    }
    static float centre_x(const view::Rect& r) { return r.x + r.w / 2; }
    static float centre_y(const view::Rect& r) { return r.y + r.h / 2; }
    // A banner view straight from the SDK, loaded and on screen.
    std::shared_ptr<mobile_ads::BannerView> banner(std::string_view unit, AdSize size, AdPosition position) {
        auto view = network->create_banner_view(unit, size, position);
        view->load({});
        // Gives the simulated load time to finish; a banner is not captured before that.
        seconds(0.5);
        return view;
    }
};

struct BannerCase {
    const char* name;
    AdSize size;
    AdPosition position;
    int width, height;
    view::Rect expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the
// struct's raw bytes.
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

// Sizes scale by window height over 720, and the width only moves the banner. At 2560 by 1440 the
// factor is 2, so 320 by 50 becomes 640 by 100 and a top banner starts at x = (2560 - 640) / 2 =
// 960. At 960 by 720 the factor stays 1 and x = (960 - 320) / 2 = 320. Bottom banners start at the
// window height less their own, as in 720 - 62 = 658.
const BannerCase kBannerCases[] = {
    {"top", AdSize::banner(), AdPosition::Top, 1280, 720, {480, 0, 320, 50}},
    {"bottom", AdSize::banner(), AdPosition::Bottom, 1280, 720, {480, 670, 320, 50}},
    {"top_left", AdSize::banner(), AdPosition::TopLeft, 1280, 720, {0, 0, 320, 50}},
    {"top_right", AdSize::banner(), AdPosition::TopRight, 1280, 720, {960, 0, 320, 50}},
    {"bottom_left_rectangle", AdSize::medium_rectangle(), AdPosition::BottomLeft, 1280, 720, {0, 470, 300, 250}},
    {"bottom_right", AdSize::leaderboard(), AdPosition::BottomRight, 1280, 720, {552, 630, 728, 90}},
    {"center", AdSize::iab_banner(), AdPosition::Center, 1280, 720, {406, 330, 468, 60}},
    {"top_twice_the_height", AdSize::banner(), AdPosition::Top, 2560, 1440, {960, 0, 640, 100}},
    {"bottom_right_twice", AdSize::banner(), AdPosition::BottomRight, 2560, 1440, {1920, 1340, 640, 100}},
    {"center_twice", AdSize::medium_rectangle(), AdPosition::Center, 2560, 1440, {980, 470, 600, 500}},
    {"top_narrow_window", AdSize::banner(), AdPosition::Top, 960, 720, {320, 0, 320, 50}},
    {"bottom_adaptive_portrait",
     AdSize::current_orientation_anchored_adaptive(AdSize::kFullWidth),
     AdPosition::Bottom,
     1280,
     720,
     {434, 658, 412, 62}},
};

class BannerPositions : public AdsOnScreen, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerPositions, LieAtTheirPositionScaledWithTheWindowHeight) {
    const BannerCase& c = GetParam();
    auto view = banner("unit-a", c.size, c.position);
    const view::AdsView ads = capture(c.width, c.height);
    ASSERT_EQ(ads.banners.size(), 1u);
    EXPECT_TRUE(same_rect(ads.banners[0].rect, c.expected));
    EXPECT_EQ(ads.banners[0].unit_id, "unit-a");
    EXPECT_FALSE(ads.full_screen_shown);
    EXPECT_FALSE(ads.consent_shown);
}

// GoogleTest accepts only unique names of letters, digits and underscores here, which limits what
// a case's name may hold.
INSTANTIATE_TEST_SUITE_P(Sizes, BannerPositions, ::testing::ValuesIn(kBannerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsOnScreen, BannersOfTheWrapperComeAndGoWithItsShowsAndHides) {
    AdmobManager& w = wrapper({3, 0, 0, 0});
    frame();
    w.Show_BannerAd(0);
    w.Show_BannerAd(2);
    EXPECT_TRUE(capture().banners.empty()) << "not on screen before their load";
    seconds(0.55);
    view::AdsView ads = capture();
    // Captured banners are packed: banner 1 was not shown, so the wrapper's banner 2 is found at
    // index 1 here, and at index 0 once banner 0 is hidden.
    ASSERT_EQ(ads.banners.size(), 2u);
    EXPECT_TRUE(same_rect(ads.banners[0].rect, {480, 0, 320, 50}));
    EXPECT_TRUE(same_rect(ads.banners[1].rect, {0, 470, 300, 250}));
    EXPECT_EQ(ads.banners[1].unit_id, AdmobManager::kTestBannerId);

    w.Hide_BannerAd(0);
    ads = capture();
    ASSERT_EQ(ads.banners.size(), 1u);
    EXPECT_TRUE(same_rect(ads.banners[0].rect, {0, 470, 300, 250}));
    w.Destroy_BannerAd(2);
    EXPECT_TRUE(capture().banners.empty());
    w.Show_BannerAd(0);
    // Captured with no time passing after the show, so a banner that had to load again would be
    // absent.
    EXPECT_EQ(capture().banners.size(), 1u) << "shown again without a new load";
}

TEST_F(AdsOnScreen, ABannerTakesTheClicksOnItOnly) {
    auto view = banner("unit-a", AdSize::banner(), AdPosition::Top);
    // The banner covers x from 480 to 800 and y from 0 to 50. The first point is its middle, the
    // next lies 10 below it and the third 10 to its left.
    EXPECT_TRUE(click(640, 25));
    EXPECT_FALSE(click(640, 60));
    EXPECT_FALSE(click(470, 10));
    view->hide();
    EXPECT_FALSE(click(640, 25));
}

TEST_F(AdsOnScreen, AShownInterstitialCoversTheWindowAndItsCloseButtonClosesIt) {
    AdmobManager& w = wrapper({0, 1, 0, 0});
    seconds(1);
    EXPECT_FALSE(capture().full_screen_shown) << "loaded is not shown";
    w.ShowInterstitialAd(0);
    seconds(0.05);
    const view::AdsView ads = capture();
    ASSERT_TRUE(ads.full_screen_shown);
    EXPECT_EQ(ads.full_screen.format, "Interstitial");
    EXPECT_EQ(ads.full_screen.unit_id, AdmobManager::kTestInterstitialId);
    // A negative value means there is no countdown, so the ad can be closed.
    EXPECT_LT(ads.full_screen.seconds_to_reward, 0);
    // Refers into ads, which is not captured into again, so the later clicks use the button as it
    // was first shown.
    const view::Rect& close = ads.full_screen.close_button;
    EXPECT_GT(close.w, 0);
    EXPECT_GE(close.x, 640) << "on the right";
    EXPECT_LE(close.x + close.w, 1280);
    EXPECT_LE(close.y + close.h, 360) << "at the top";

    auto banner_view = banner("unit-b", AdSize::banner(), AdPosition::Top);
    // Drops the lines logged so far, so the check after the clicks sees only what the clicks
    // caused.
    statuses();
    EXPECT_TRUE(click(640, 360)) << "the ad takes every click";
    EXPECT_TRUE(click(640, 25)) << "over a banner too";
    seconds(0.1);
    ASSERT_TRUE(capture().full_screen_shown);
    EXPECT_TRUE(statuses().empty());

    EXPECT_TRUE(click(centre_x(close), centre_y(close)));
    seconds(0.05);
    EXPECT_FALSE(capture().full_screen_shown);
    EXPECT_EQ(network->adOnScreen, "");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"Interstitial ad 0 full screen content closed. "}))
        << "closed by the click, before its view time";
    EXPECT_FALSE(click(640, 360)) << "nothing left to take it";
}

TEST_F(AdsOnScreen, ARewardedAdCountsDownToItsRewardBeforeItCanBeClosed) {
    AdmobManager& w = wrapper({0, 0, 1, 0});
    // The view has to outlast the roughly 2.1 s this test spends on the shown ad, or the ad could
    // end by itself and hide whether the click closed it.
    knob("view", "5");
    seconds(6);
    int rewards = 0;
    w.ShowRewardedAd(0, [&] { ++rewards; }, {});
    seconds(0.05);
    view::AdsView ads = capture();
    ASSERT_TRUE(ads.full_screen_shown);
    EXPECT_EQ(ads.full_screen.format, "Rewarded");
    EXPECT_EQ(ads.full_screen.unit_id, AdmobManager::kTestRewardedId);
    EXPECT_NEAR(ads.full_screen.seconds_to_reward, 1.95, 1e-3) << "the sim's 2 s from the show";
    // A copy, because ads is assigned again below and a reference would follow the new capture.
    const view::Rect close = ads.full_screen.close_button;
    // The click is taken although the ad stays open: before the reward it is swallowed, not passed
    // on to what lies beneath.
    EXPECT_TRUE(click(centre_x(close), centre_y(close)));
    seconds(1);
    ads = capture();
    ASSERT_TRUE(ads.full_screen_shown) << "no closing before the reward";
    EXPECT_NEAR(ads.full_screen.seconds_to_reward, 0.95, 1e-3);
    EXPECT_EQ(rewards, 0);

    // This brings the time since the show to 2.05 s, just past the reward at 2 s.
    seconds(1);
    ads = capture();
    EXPECT_EQ(rewards, 1);
    EXPECT_LT(ads.full_screen.seconds_to_reward, 0) << "the reward came: the close button";
    EXPECT_TRUE(click(centre_x(close), centre_y(close)));
    seconds(0.05);
    EXPECT_FALSE(capture().full_screen_shown);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsOnScreen, ARewardedAdWhoseRewardComesAfterItsViewHasNoCountdown) {
    AdmobManager& w = wrapper({0, 0, 1, 0});
    seconds(6);
    knob("reward-after", "10");
    w.ShowRewardedAd(0, [] {}, {});
    seconds(0.05);
    const view::AdsView ads = capture();
    ASSERT_TRUE(ads.full_screen_shown);
    // Negative although no reward has come yet, so the sign alone does not tell that a reward was
    // earned.
    EXPECT_LT(ads.full_screen.seconds_to_reward, 0);
}

TEST_F(AdsOnScreen, TheConsentFormWaitsForItsButton) {
    knob("consent", "required");
    // Long enough that the form cannot answer itself while the test runs; only the button can end
    // it.
    knob("consent-form", "30");
    wrapper({0, 0, 0, 0});
    frame();
    seconds(0.1);
    view::AdsView ads = capture();
    ASSERT_TRUE(ads.consent_shown);
    const view::Rect& panel = ads.consent.panel;
    EXPECT_NEAR(centre_x(panel), 640, 0.01);
    EXPECT_NEAR(centre_y(panel), 360, 0.01);
    const view::Rect button = ads.consent.accept_button;
    // Two opposite corners inside the panel put the whole button inside. The 1 taken off keeps the
    // check independent of whether contains() counts the far edges.
    EXPECT_TRUE(panel.contains(button.x, button.y) && panel.contains(button.x + button.w - 1, button.y + button.h - 1));
    statuses();

    // The first point is on the panel near its corner, the second outside it; both are taken and
    // neither answers the form.
    EXPECT_TRUE(click(panel.x + 5, panel.y + 5)) << "a modal dialog takes every click";
    EXPECT_TRUE(click(5, 5));
    seconds(0.1);
    EXPECT_TRUE(capture().consent_shown);
    EXPECT_TRUE(statuses().empty());

    EXPECT_TRUE(click(centre_x(button), centre_y(button)));
    // No step runs between the two clicks, so the form is still captured and takes the second one
    // too. The counts of 1 below show that it adds no second answer.
    EXPECT_TRUE(click(centre_x(button), centre_y(button))) << "a double click answers once";
    seconds(0.1);
    EXPECT_FALSE(capture().consent_shown);
    const std::vector<std::string> lines = statuses();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Google Mobile Ads consent updated."), 1);
    EXPECT_EQ(network->consent_status(), mobile_ads::ConsentStatus::Obtained);
    EXPECT_EQ(sdk({"consent-updated"}).size(), 1u);
}

TEST_F(AdsOnScreen, AnUnansweredConsentFormAnswersItselfAfterItsTime) {
    knob("consent", "required");
    knob("consent-form", "2");
    wrapper({0, 0, 0, 0});
    seconds(1);
    EXPECT_TRUE(capture().consent_shown);
    // With the first second this makes 2.1 s, just past the form's 2 s.
    seconds(1.1);
    EXPECT_FALSE(capture().consent_shown);
    EXPECT_EQ(network->consent_status(), mobile_ads::ConsentStatus::Obtained);
}

TEST_F(AdsOnScreen, WithoutAFormTimeConsentIsAnsweredAtOnceAndNothingShows) {
    knob("consent", "required");
    wrapper({0, 0, 0, 0});
    frame();
    // Looks at every frame, since a form shown for just one of them would escape a single check at
    // the end.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(capture().consent_shown);
        frame();
    }
    EXPECT_EQ(network->consent_status(), mobile_ads::ConsentStatus::Obtained);
}

TEST_F(AdsOnScreen, ASteadyCaptureAllocatesNothing) {
    AdmobManager& w = wrapper({0, 1, 0, 0});
    seconds(1);
    auto a = banner("unit-a", AdSize::banner(), AdPosition::Top);
    auto b = banner("unit-b", AdSize::banner(), AdPosition::Bottom);
    w.ShowInterstitialAd(0);
    seconds(0.05);
    view::AdsView ads;
    // The first capture may allocate while it fills ads; the measured one reuses the same object,
    // so it can keep the storage already there.
    view::capture_ads(*world, 1280, 720, ads);
    long made = 0;
    {
        // The scope holds only the capture, and the count is copied out before the checks, whose
        // own allocations must not be included.
        AllocationCount count;
        view::capture_ads(*world, 1280, 720, ads);
        made = count.value();
    }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(ads.banners.size(), 2u);
    EXPECT_TRUE(ads.full_screen_shown);
}

}  // namespace

TEST(AdsWithoutANetwork, NothingShowsAndNoClickIsTaken) {
    Registry registry;
    register_engine_types(registry);
    HostWorld world(registry);
    view::AdsView ads;
    // Set beforehand to prove that a capture clears what an earlier one left, even when the world
    // has no ad network.
    ads.full_screen_shown = true;
    view::capture_ads(world, 1280, 720, ads);
    EXPECT_FALSE(ads.full_screen_shown);
    EXPECT_TRUE(ads.banners.empty());
    EXPECT_FALSE(view::click_ads(world, ads, 640, 360));
}

}  // namespace cm::test
