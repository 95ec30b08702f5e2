// ads_controller.cpp: the facade: one per process, banners by slot, interstitial and rewarded
// requests with the rewarded-interstitial stand-in, and the loading countdowns in real time.
#include "ads/ads_controller.h"

#include <cmath>
#include <string>

#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

// Routes ad requests from game code to the AdmobManager, which holds the loaded ads and their
// state. A direct request shows a ready ad or starts a load. A loading request runs a countdown
// sequence first: begin_countdown() raises the canvas and sets the time scale, end_countdown()
// undoes the timer part, and the ad is then tried. HideLoadingCanvas() lowers the canvas later,
// consulting countdowns_, which the sequences share. The system sleep setting is saved on awake,
// replaced on start and restored on quit.
void AdsController::awake() {
    if (!Instance) {
        Instance = this;
        world().keep_alive(game_object());
    } else {
        // A duplicate goes before its wrapper's start step, as if it had never been created.
        game_object().set_active(false);
        world().destroy(game_object());
    }
    // Must be read before start() overwrites the setting with -1, since on_application_quit() puts
    // this value back.
    system_sleep_timeout_ = world().app().sleep_timeout();
    _admobManager->_TestMode = TestMode;
}

void AdsController::start() {
    _LoadingAdStuff.Canvas->set_active(false);
    _LoadingAdStuff._Timer_Panel->set_active(false);
    world().app().set_sleep_timeout(-1);
}

void AdsController::on_application_quit() { world().app().set_sleep_timeout(system_sleep_timeout_); }

// Only the holder of Instance clears it, so destroying a duplicate leaves the surviving facade
// reachable.
void AdsController::on_destroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void AdsController::ShowBanner_Top() { ShowBanner_Admob(0); }
void AdsController::HideBanner_Top() { HideBanner_Admob(0); }
void AdsController::ShowBanner_TopLeft() { ShowBanner_Admob(1); }
void AdsController::HideBanner_TopLeft() { HideBanner_Admob(1); }
void AdsController::ShowBanner_MrectBottomLeft() { ShowBanner_Admob(2); }
void AdsController::HideBanner_MrectBottomLeft() { HideBanner_Admob(2); }

// Walks the manager's configured units, so slots beyond the three with named methods are hidden
// too.
void AdsController::HideAllBanners() {
    for (int i = 0; i < _admobManager->_BannerAdUnit.size(); ++i) HideBanner_Admob(i);
}

void AdsController::ShowBanner_Admob(int index) {
    AdmobManager& w = *_admobManager;
    if (w._BannerAdUnit.empty() || index < 0 || index >= w._BannerAdUnit.size()) return;
    // Only a banner that is loaded and not marked as showing can be shown directly. One that is
    // not loaded, or is already marked, goes through a load, with the mark set before the request.
    if (!w._bannerLoaded[index].value || w._bannerShowing[index].value) {
        w._bannerShowing[index].value = true;
        w.LoadAndShow_BannerAd(index);
        return;
    }
    w.Show_BannerAd(index);
}

void AdsController::HideBanner_Admob(int index) {
    AdmobManager& w = *_admobManager;
    // An index outside the configured units is ignored, so the named slot methods can be called
    // when fewer banners are set up.
    if (!w._BannerAdUnit.empty() && index >= 0 && index < w._BannerAdUnit.size()) w.Hide_BannerAd(index);
}

void AdsController::DestroyBanner_Admob(int index) {
    AdmobManager& w = *_admobManager;
    if (!w._BannerAdUnit.empty() && index >= 0 && index < w._BannerAdUnit.size()) w.Destroy_BannerAd(index);
}

void AdsController::ShowInterstitialAd_Admob() { ShowInterstitial(0); }

void AdsController::ShowInterstitial(int index) {
    AdmobManager& w = *_admobManager;
    if (w._InterstitialAdUnit.empty() || w.full_screen_up()) return;
    auto& ad = w._interstitialAd[index];
    // With no showable ad, this call only starts a load and leaves canShowAppOpen as it was; the
    // flag is cleared just when an ad is shown.
    if (!ad || !ad->can_show()) return w.RequestAndLoadInterstitialAd(index);
    w.ShowInterstitialAd(index);
    w.canShowAppOpen = false;
}

void AdsController::ShowRewardedAd_Admob(std::function<void()> reward) { ShowRewardedAd(0, std::move(reward), {}); }

void AdsController::ShowRewardedAd_Admob(std::function<void()> reward, std::function<void()> failed) {
    ShowRewardedAd(0, std::move(reward), std::move(failed));
}

void AdsController::Test_ShowReward() {
    ShowRewardedAd(0, [] {}, {});
}

// Tries the formats in order: the rewarded ad, then the rewarded interstitial, then failure. The
// callbacks are moved only in branches that return, so failed is still intact when the last step
// needs it.
void AdsController::ShowRewardedAd(int index, std::function<void()> reward, std::function<void()> failed) {
    AdmobManager& w = *_admobManager;
    if (w._RewardedAdUnit.empty()) return;
    // One full-screen ad at a time: this request is not answered by an ad.
    if (w.full_screen_up()) {
        // Calling an empty std::function throws, hence the test before the call.
        if (failed) failed();
        return;
    }
    if (auto& ad = w._rewardedAd[index]; ad && ad->can_show()) {
        w.ShowRewardedAd(index, std::move(reward), std::move(failed));
        w.canShowAppOpen = false;
        return;
    }
    // A unit without a rewarded-interstitial slot has nothing to stand in.
    bool stand_in = index < w._rewardedIntertitialAd.size() && w._rewardedIntertitialAd[index] &&
                    w._rewardedIntertitialAd[index]->can_show();
    if (stand_in) {
        w.RequestAndLoadRewardedAd(index);
        w.ShowRewarded_InterstitalAd(index, std::move(reward), std::move(failed));
        w.canShowAppOpen = false;
        return;
    }
    // The caller hears of the failure at once; the load that follows does not carry this request's
    // callbacks.
    if (failed) failed();
    w.RequestAndLoadRewarded_InterstitalAd(index);
}

// Uses slot 0 and waits out the full count even if an ad is ready earlier, with the background
// shown and game time stopped.
void AdsController::ShowInterstitialAd_Loading_Admob() { ShowInterstitial_Loading(0, false, true, true); }

void AdsController::ShowRewardedAd_Loading_Admob(std::function<void()> reward) {
    ShowRewarded_Loading(0, std::move(reward), {}, false, true, true);
}

void AdsController::ShowRewardedAd_Loading_Admob(std::function<void()> reward, std::function<void()> failed) {
    ShowRewarded_Loading(0, std::move(reward), std::move(failed), false, true, true);
}

void AdsController::ShowInterstitial_Loading(int index, bool showWhenLoaded, bool showbackGround, bool pauseTimeScale) {
    // Without configured units no countdown starts, so neither the canvas nor the time scale is
    // touched.
    if (!_admobManager->_InterstitialAdUnit.empty())
        start_sequence(Countdown(index, showWhenLoaded, showbackGround, pauseTimeScale));
}

void AdsController::ShowRewarded_Loading(int index, std::function<void()> reward, std::function<void()> failed,
                                         bool showWhenLoaded, bool showbackGround, bool pauseTimeScale) {
    if (!_admobManager->_RewardedAdUnit.empty())
        start_sequence(
            Countdown(index, std::move(reward), std::move(failed), showWhenLoaded, showbackGround, pauseTimeScale));
}

// Each call needs a matching end_countdown(), or countdowns_ stays above zero and
// HideLoadingCanvas() keeps the canvas up.
void AdsController::begin_countdown(bool showbackGround, bool pauseTimeScale) {
    ++countdowns_;
    _LoadingAdStuff.Canvas->set_active(true);
    _LoadingAdStuff._Timer_Panel->set_active(true);
    _LoadingAdStuff._BackGround->set_active(showbackGround);
    world().set_time_scale(pauseTimeScale ? 0 : 1);
}

// Leaves the canvas active on purpose: the calling sequence decides whether it goes at once or
// after a delay.
void AdsController::end_countdown() {
    --countdowns_;
    _LoadingAdStuff._CountdownDisplay->set_text("0");
    _LoadingAdStuff._Timer_Panel->set_active(false);
    world().set_time_scale(1);
}

Sequence AdsController::Countdown(int index, bool showWhenLoaded, bool showbackGround, bool pauseTimeScale) {
    AdmobManager& w = *_admobManager;
    begin_countdown(showbackGround, pauseTimeScale);
    // A _CountdownTime of 5 displays 5, 4, 3, 2, 1 with a second after each, and end_countdown()
    // then writes 0. A time of zero or less skips the wait entirely.
    for (float remaining = static_cast<float>(_LoadingAdStuff._CountdownTime); remaining > 0;) {
        _LoadingAdStuff._CountdownDisplay->set_text(std::to_string(std::lround(remaining)));
        // Real seconds are needed because begin_countdown() may have set the time scale to 0,
        // where a wait in game time would not advance.
        co_await wait_real_seconds(1);
        // With showWhenLoaded, a filled slot ends the count at the next whole-second check: an ad
        // arriving after 1.4 seconds is noticed at 2.
        remaining = showWhenLoaded && w._interstitialAd[index] ? 0 : remaining - 1;
    }
    end_countdown();
    // Checked afresh after the wait, since the slot may have changed or another full-screen ad may
    // have opened meanwhile.
    if (auto& ad = w._interstitialAd[index]; ad && ad->can_show() && !w.full_screen_up()) {
        w.ShowInterstitialAd(index);
        w.canShowAppOpen = false;
        start_sequence(HideLoadingCanvas());
    } else {
        // No ad will cover the canvas here, so it goes without the delay.
        _LoadingAdStuff.Canvas->set_active(false);
    }
}

// The callbacks are taken by value so that the coroutine's own frame keeps them alive across the
// waits; references could dangle once the caller returns.
Sequence AdsController::Countdown(int index, std::function<void()> reward, std::function<void()> failed,
                                  bool showWhenLoaded, bool showbackGround, bool pauseTimeScale) {
    AdmobManager& w = *_admobManager;
    begin_countdown(showbackGround, pauseTimeScale);
    // A unit without a rewarded-interstitial slot counts as having an empty one.
    auto stand_in = [&w, index] {
        // Looked up again on every call, because a load can fill the slot during the countdown.
        return index < w._rewardedIntertitialAd.size() ? w._rewardedIntertitialAd[index] : nullptr;
    };
    if (!w._rewardedAd[index])
        w.RequestAndLoadRewardedAd(index);
    else if (!stand_in())
        w.RequestAndLoadRewarded_InterstitalAd(index);
    for (float remaining = static_cast<float>(_LoadingAdStuff._CountdownTime); remaining > 0;) {
        _LoadingAdStuff._CountdownDisplay->set_text(std::to_string(std::lround(remaining)));
        co_await wait_real_seconds(1);
        // Either format is enough to end the count early, because ShowRewardedAd() can use both.
        remaining = showWhenLoaded && (w._rewardedAd[index] || stand_in()) ? 0 : remaining - 1;
    }
    end_countdown();
    // Leaves the choice of format and the failure callback to the direct path, so both kinds of
    // request follow the same rules.
    ShowRewardedAd(index, std::move(reward), std::move(failed));
    start_sequence(HideLoadingCanvas());
}

Sequence AdsController::HideLoadingCanvas() {
    co_await wait_real_seconds(loadingCanvasHideDelay);
    // A new countdown may have begun during the delay. If one starts 0.5 seconds into a 1 second
    // delay, countdowns_ is 1 here and its canvas stays up.
    if (countdowns_ == 0) _LoadingAdStuff.Canvas->set_active(false);
}

void AdsController::_loadingAdStuff::describe_record(RecordInfo& r) {
    r.name = "_loadingAdStuff";
    record_field(r, "Canvas", &_loadingAdStuff::Canvas);
    record_field(r, "_Timer_Panel", &_loadingAdStuff::_Timer_Panel);
    record_field(r, "_BackGround", &_loadingAdStuff::_BackGround);
    record_field(r, "_CountdownTime", &_loadingAdStuff::_CountdownTime);
    record_field(r, "_CountdownDisplay", &_loadingAdStuff::_CountdownDisplay);
}

void AdsController::describe(TypeBuilder<AdsController>& t) {
    using C = AdsController;
    // The casts below select one overload where several share a name, since a bare member pointer
    // would be ambiguous.
    t.static_field("Instance", &C::Instance)
        .field("TestMode", &C::TestMode)
        .field("_admobManager", &C::_admobManager)
        .field("_LoadingAdStuff", &C::_LoadingAdStuff)
        .field("loadingCanvasHideDelay", &C::loadingCanvasHideDelay)
        .op("ShowBanner_Top", &C::ShowBanner_Top)
        .op("HideBanner_Top", &C::HideBanner_Top)
        .op("ShowBanner_TopLeft", &C::ShowBanner_TopLeft)
        .op("HideBanner_TopLeft", &C::HideBanner_TopLeft)
        .op("ShowBanner_MrectBottomLeft", &C::ShowBanner_MrectBottomLeft)
        .op("HideBanner_MrectBottomLeft", &C::HideBanner_MrectBottomLeft)
        .op("HideAllBanners", &C::HideAllBanners)
        .op("HideBanner_Admob", &C::HideBanner_Admob)
        .op("DestroyBanner_Admob", &C::DestroyBanner_Admob)
        .op("ShowInterstitialAd_Admob", &C::ShowInterstitialAd_Admob)
        .op("ShowInterstitialAd_Loading_Admob", &C::ShowInterstitialAd_Loading_Admob)
        .op("ShowRewardedAd_Admob", static_cast<void (C::*)()>(&C::ShowRewardedAd_Admob))
        .op("ShowRewardedAd_Loading_Admob", static_cast<void (C::*)()>(&C::ShowRewardedAd_Loading_Admob))
        .op("Test_ShowReward", &C::Test_ShowReward)
        .op("ShowBanner_Admob", &C::ShowBanner_Admob)
        .op("ShowInterstitial", &C::ShowInterstitial)
        .op("ShowRewardedAd", static_cast<void (C::*)(int)>(&C::ShowRewardedAd))
        .op("Countdown", static_cast<Sequence (C::*)(int, bool, bool, bool)>(&C::Countdown))
        .op("ShowInterstitial_Loading", &C::ShowInterstitial_Loading);
}

}  // namespace cm
