// admob_banners.cpp: one banner view per unit, created on the first show request and kept; hidden and
// shown as screens change, and around an app-open ad.
#include "ads/admob_manager.h"

#include "engine/world.h"

namespace cm {

namespace {

std::string n(int i) { return std::to_string(i); }

}  // namespace

// The shared gate of the public banner calls: the first failing check logs its reason and gives
// false. Only _bannerViews is measured, so the other arrays used with the same index must be at
// least as long.
bool AdmobManager::banner_slot(int index, const std::string& out_of_range) {
    if (lowRam) return PrintStatus("LowRAM", true), false;
    if (_BannerAdUnit.empty()) return PrintStatus("_BannerAdUnit " + n(index) + " is Null", true), false;
    if (index < 0 || index >= _bannerViews.size()) return PrintStatus(out_of_range, true), false;
    return true;
}

void AdmobManager::LoadAndShow_BannerAd(int index) {
    PrintStatus("_Banner LoadAndShow called ", true);
    if (!banner_slot(index, "Index for _bannerViews " + n(index) + " is Out of Bound")) return;
    // A slot holding a view is left alone, even while that view is still loading; Destroy_BannerAd
    // has to empty it before a new one can be made.
    if (_bannerViews[index])
        return PrintStatus("returning Because _bannerViews[index] " + _bannerViews[index]->to_string(), true);
    // A refusal leaves the slot empty, so a later show request tries again.
    if (!may_request_ads()) return;
    _bannerAd& unit = _BannerAdUnit[index];
    std::shared_ptr<mobile_ads::BannerView> view =
        sdk().create_banner_view(_BannerAdId[index], unit._AdSize(), unit._AdPosition);
    _bannerViews[index] = view;
    mobile_ads::BannerHandlers& h = view->handlers;
    std::string prefix = "_bannerViews " + n(index);
    // A load outcome of a view no longer in its slot (destroyed meanwhile) concerns nothing here.
    auto current = [this, index, raw = view.get()] { return _bannerViews[index].get() == raw; };
    h.loaded = alive([this, index, current] {
        if (!current()) return;
        _bannerLoaded[index].value = true;
        // Covers a hide that came during the load: after Show_BannerAd(0) and Hide_BannerAd(0) the
        // flag is false, and the banner is hidden as soon as it loads.
        if (!_bannerShowing[index].value) Hide_BannerAd(index);
    });
    h.load_failed = alive([this, index, current, prefix](const mobile_ads::AdError& e) {
        if (!current()) return;
        _bannerLoaded[index].value = false;
        PrintStatus(prefix + " Banner ad failed to load with error: " + e.message, true);
    });
    h.paid = alive([this, index, prefix](const mobile_ads::AdValue& v) {
        PrintStatus(prefix + " Banner view paid " + std::to_string(v.value) + " " + v.currency_code + ".", true);
        send_paid_event(v, ", Formate = Banner, Banner Ad Id = " + _BannerAdId[index]);
    });
    h.impression = alive([this, prefix] { PrintStatus(prefix + " Banner view recorded an impression.", true); });
    h.clicked = alive([this, prefix] { PrintStatus(prefix + " Banner ad recorded a click.", true); });
    h.opened = alive([this, prefix] { PrintStatus(prefix + " Banner view full screen content opened.", true); });
    h.closed = alive([this, prefix] { PrintStatus(prefix + " Banner view full screen content closed.", true); });
    // Loading starts last, when the slot is filled and the handlers are set, so no outcome can
    // arrive before they are ready.
    view->load(mobile_ads::AdRequest{});
}

void AdmobManager::Show_BannerAd(int index) {
    PrintStatus("_Banner Show", true);
    if (!banner_slot(index, "_bannerViews " + n(index) + " is Out of bound")) return;
    if (_bannerViews[index] && _bannerLoaded[index].value) {
        _bannerViews[index]->show();
        _bannerShowing[index].value = true;
        send_event("Ad Action = Show", ", Ad Type = Banner ",
                   ", Formate = Banner, Banner Ad Id = " + _BannerAdId[index]);
        return;
    }
    // Set before the load, as the loaded handler hides any banner whose flag is false. If a view
    // is already loading, the call below returns early and the flag alone records the request.
    _bannerShowing[index].value = true;
    LoadAndShow_BannerAd(index);
}

void AdmobManager::Hide_BannerAd(int index) {
    PrintStatus("_Banner Hide", true);
    if (!banner_slot(index, "_bannerViews " + n(index) + " is Out of bound")) return;
    if (_bannerViews[index]) _bannerViews[index]->hide();
    // Cleared even when there is no view.
    _bannerShowing[index].value = false;
}

void AdmobManager::Destroy_BannerAd(int index) {
    PrintStatus("_Banner Destroy", true);
    if (!banner_slot(index, "_bannerViews " + n(index) + " is Out of bound")) return;
    if (_bannerViews[index]) _bannerViews[index]->destroy();
    // Emptying the slot makes current() false for late load results of the old view, and lets the
    // next Show_BannerAd create a new one.
    _bannerViews[index] = nullptr;
    _bannerLoaded[index].value = false;
    _bannerShowing[index].value = false;
}

void AdmobManager::HideBannersForOpenApp() {
    for (int i = 0; i < _bannerShowing.size(); ++i)
        if (_bannerShowing[i].value) {
            // The mark needs its own array, since Hide_BannerAd clears _bannerShowing. With
            // banners 0 and 2 showing, just those two are marked and later brought back.
            _bannerShowingForAppOpen[i].value = true;
            Hide_BannerAd(i);
        }
}

void AdmobManager::ShowBannersForOpenApp() {
    for (int i = 0; i < _bannerShowingForAppOpen.size(); ++i)
        if (_bannerShowingForAppOpen[i].value) {
            // Each mark is used once, so a second call does nothing, and banners that were hidden
            // before the ad stay hidden.
            _bannerShowingForAppOpen[i].value = false;
            Show_BannerAd(i);
        }
}

}  // namespace cm
