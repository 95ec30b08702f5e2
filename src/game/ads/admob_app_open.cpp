// admob_app_open.cpp: one app-open ad at a time, kept for TIMEOUT, shown on return to the foreground
// or at once inside the start-up window; the banners step aside while it is up.
#include "ads/admob_manager.h"

#include "engine/world.h"

namespace cm {

using mobile_ads::AdError;

void AdmobManager::LoadAppOpenAd() {
    // While "Accepted" is 0 or was not stored, nothing is requested, and not even a status line is
    // printed.
    if (world().store().get_int("Accepted", 0) == 0) return;
    PrintStatus("Loading app open ad.", true);
    if (lowRam) return PrintStatus("LowRAM", true);
    if (!may_request_ads()) return;
    // The ad held so far goes before the new request, so a failed load leaves none behind.
    DestroyAppOpenAd();
    auto done = [this](std::shared_ptr<mobile_ads::AppOpenAd> ad, const AdError* e) {
        if (e) return PrintStatus("App open ad failed to load an ad with error : " + e->to_string(), true);
        if (!ad)
            return PrintStatus("Unexpected error: App open ad load event fired with  null ad and null error.", true);
        PrintStatus("App open ad loaded with response : " + ad->response_info(), true);
        _appOpenAd = ad;
        PrintStatus(std::string("showFirstOpen = ") + (showFirstOpen ? "True" : "False"), true);
        // The lifetime counts from the moment the load completes, not from the request.
        _expireTime = sdk().local_now() + TIMEOUT;
        RegisterEventHandlers(*ad);
        // This comes after _appOpenAd, _expireTime and the handlers are set, since
        // ShowAdIfAvailable relies on them. showFirstOpen turns true after one attempt, whether or
        // not an ad came up, so later loads just keep their ad.
        if (!showFirstOpen && CanShowAppopenAtStartup) {
            PrintStatus("showFirstOpen = False", true);
            ShowAdIfAvailable();
            showFirstOpen = true;
        }
    };
    sdk().load_app_open(_AppOpenAdId, mobile_ads::AdRequest{}, alive(done));
}

void AdmobManager::ShowAdIfAvailable() {
    if (lowRam) return PrintStatus("LowRAM", true);
    // A false canShowAppOpen skips exactly one call: the flag is set back here, so the next call
    // goes through.
    if (!canShowAppOpen) {
        canShowAppOpen = true;
        return;
    }
    if (busy("App open ad")) return;
    // An ad that is missing, cannot show or has reached its expiry time falls through to a new
    // load.
    if (_appOpenAd && _appOpenAd->can_show() && sdk().local_now() < _expireTime) {
        PrintStatus("Showing app open ad.", true);
        // Registered before show(); the closed and failed_to_show handlers undo it through gone().
        going_up(_appOpenAd);
        _appOpenAd->show();
        return HideBannersForOpenApp();
    }
    LoadAppOpenAd();
    PrintStatus("App open ad is not ready yet.", true);
}

void AdmobManager::DestroyAppOpenAd() {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (!_appOpenAd) return;
    PrintStatus("Destroying app open ad.", true);
    _appOpenAd->destroy();
    // gone() gets the raw pointer while _appOpenAd still holds the ad; clearing the member first
    // would leave it only null.
    gone(_appOpenAd.get());
    _appOpenAd = nullptr;
}

void AdmobManager::OnAppStateChanged(mobile_ads::AppState state) {
    if (lowRam) return PrintStatus("LowRAM", true);
    PrintStatus("App State changed to : " + std::string(mobile_ads::app_state_name(state)), true);
    // Going to the background is just logged; coming back is what tries to show an ad.
    if (state == mobile_ads::AppState::Foreground) ShowAdIfAvailable();
}

void AdmobManager::RegisterEventHandlers(mobile_ads::AppOpenAd& ad) {
    mobile_ads::FullScreenHandlers& h = ad.handlers;
    h.paid = alive([this](const mobile_ads::AdValue& v) {
        send_paid_event(v, ", Formate = AppOpen, _AppOpen AdId = " + _AppOpenAdId);
    });
    h.impression = alive([this] { PrintStatus("App open ad recorded an impression.", true); });
    h.clicked = alive([this] { PrintStatus("App open ad was clicked.", true); });
    h.opened = alive([this] { PrintStatus("App open ad full screen content opened.", true); });
    // The ad is captured as a raw pointer, because a shared_ptr inside the ad's own handlers would
    // keep it alive. On closing, the banners hidden for it return and the next ad is requested.
    h.closed = alive([this, up = &ad] {
        gone(up);
        ShowBannersForOpenApp();
        LoadAppOpenAd();
        PrintStatus("App open ad full screen content closed.", true);
    });
    // A failed show ends like a close, or the banners would stay hidden and no new ad would be
    // requested.
    h.failed_to_show = alive([this, up = &ad](const AdError& e) {
        gone(up);
        PrintStatus("App open ad failed to open full screen content with error : " + e.to_string(), true);
        ShowBannersForOpenApp();
        LoadAppOpenAd();
    });
}

}  // namespace cm
