// admob_full_screen.cpp: interstitial, rewarded and rewarded-interstitial units: load, show, reload
// after a close or a failed show, destroy.
#include "ads/admob_manager.h"

#include <utility>

#include "engine/value.h"
#include "engine/world.h"

namespace cm {

using mobile_ads::AdError;
using mobile_ads::AdValue;
using mobile_ads::Reward;

namespace {

// Loads, shows and destroys interstitial, rewarded and rewarded-interstitial ads, each kept in a
// slot picked by index. A load empties the slot, asks the SDK for an ad and fills the slot in the
// callback, where it also attaches the ad's handlers. A show marks the ad as up in
// full_screen_up_, which all three formats share, so a second show is dropped until the first ad
// is gone. When an ad closes or fails to show, its handler clears that mark and loads the same
// index again. The id and slot lists must already have been built by start().
std::string n(int i) { return std::to_string(i); }

// The log gets the full amount, while the analytics event from send_paid_event carries only its
// low 32 bits.
std::string paid_text(const AdValue& v) { return std::to_string(v.value) + " " + v.currency_code; }

// A reward handler for one show: the network may report the reward more than once, the player earns it once.
template <class F> auto once_per_show(F f) {
    // The flag sits behind a shared pointer so that copies of the handler share it; a flag held by
    // value would let each copy grant once. The first report swaps false for true and runs f, and
    // the second reads true and is dropped. The flag is set before f runs, so a report arriving
    // from inside f is dropped too.
    return [granted = std::make_shared<bool>(false), f = std::move(f)](const Reward& r) {
        if (!std::exchange(*granted, true)) f(r);
    };
}

}  // namespace

// The slot keeps its reference until the end, so the pointer handed to gone() still names a live
// object after destroy(). Without the gone() call, destroying an ad that is up would leave every
// later show refused by busy().
template <class Ad> void AdmobManager::destroy_slot(std::shared_ptr<Ad>& slot) {
    if (!slot) return;
    slot->destroy();
    gone(slot.get());
    slot = nullptr;
}

// Callers mark the ad before calling show(), so a failure reported from within show() finds the
// mark and clears it. Marked afterwards, such an ad would count as up with nothing left to clear
// it. The shared pointer also keeps the ad alive while it is up.
void AdmobManager::going_up(std::shared_ptr<mobile_ads::FullScreenAd> ad) { full_screen_up_ = std::move(ad); }

// The comparison matters because other slots can be destroyed while an ad is up: destroying
// interstitial 1 while interstitial 0 is showing must leave the mark in place.
void AdmobManager::gone(const mobile_ads::FullScreenAd* ad) {
    if (full_screen_up_.get() == ad) full_screen_up_ = nullptr;
}

// A request refused here is not queued, and the slot is left as it was, so a loaded ad stays ready
// for a later show.
bool AdmobManager::busy(std::string_view what) {
    if (!full_screen_up_) return false;
    PrintStatus(std::string(what) + " is not shown: a full-screen ad is on screen.", true);
    return true;
}

// Consent is checked before the slot is emptied, so a refused request keeps an ad that was loaded
// earlier. With two ids, indexes 0 and 1 pass the range check and 2 is reported.
void AdmobManager::RequestAndLoadInterstitialAd(int index) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_InterstitialAdUnit.empty()) return;
    if (index < 0 || index >= InterstitialAdId.size())
        return PrintStatus("_interstitialAd " + n(index) + " is Out of bound", true);
    if (!may_request_ads()) return;
    destroy_slot(_interstitialAd[index]);
    // Runs when the SDK answers, with index captured by value because the method has returned by
    // then. A failed load is logged but not retried here; the slot stays empty until another
    // request, such as a show that finds no ad.
    auto done = [this, index](std::shared_ptr<mobile_ads::InterstitialAd> ad, const AdError* e) {
        if (e)
            return PrintStatus("Interstitial ad " + n(index) + " failed to load an ad with error : " + e->to_string(),
                               true);
        if (!ad)
            return PrintStatus(
                "Unexpected error: Interstitial ad  " + n(index) + " load event fired with null ad and null error.",
                true);
        _interstitialAd[index] = ad;
        mobile_ads::FullScreenHandlers& h = ad->handlers;
        h.paid = alive([this, index](const AdValue& v) {
            // The leading comma and the spelling are part of the text sent, so changing them
            // changes what analytics receives.
            send_paid_event(v, ", Formate = Interstitial, Interstitial Ad Id = " + InterstitialAdId[index]);
            PrintStatus("Interstitial ad  " + n(index) + " paid " + paid_text(v) + ".", true);
        });
        reload_after_show(*ad, &AdmobManager::RequestAndLoadInterstitialAd, index,
                          "Interstitial ad " + n(index) + " full screen content closed. ",
                          "Interstitial ad " + n(index) + " failed to open full screen content with error : ");
    };
    sdk().load_interstitial(InterstitialAdId[index], mobile_ads::AdRequest{}, alive(done));
}

// Shared by the three formats: the member pointer says which load method to run, and index brings
// the new ad into the same slot.
void AdmobManager::reload_after_show(mobile_ads::FullScreenAd& ad, void (AdmobManager::*reload)(int), int index,
                                     std::string closed, std::string failed_prefix) {
    mobile_ads::FullScreenHandlers& h = ad.handlers;
    // The handlers are stored inside the ad, so capturing a shared pointer to it would make the ad
    // own itself and never be freed. The raw pointer is used only as an identity for gone().
    h.closed = alive([this, reload, index, closed, up = &ad] {
        // The mark has to be cleared separately from the reload: the reload returns early when
        // consent refuses, before destroy_slot() could clear it, and all further shows would then
        // be blocked.
        gone(up);
        (this->*reload)(index);
        PrintStatus(closed, true);
    });
    h.failed_to_show = alive([this, reload, index, failed_prefix, up = &ad](const AdError& err) {
        gone(up);
        (this->*reload)(index);
        PrintStatus(failed_prefix + err.to_string(), true);
    });
}

void AdmobManager::ShowInterstitialAd(int index) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null", true);
    if (index < 0 || index >= InterstitialAdId.size())
        return PrintStatus("Interstitial Ad " + n(index) + " is Out of bound", true);
    if (busy("Interstitial ad " + n(index))) return;
    if (auto& ad = _interstitialAd[index]; ad && ad->can_show()) {
        going_up(ad);
        return ad->show();
    }
    // The ad loaded here is not shown on arrival; the caller has to ask again.
    RequestAndLoadInterstitialAd(index);
    PrintStatus("Interstitial ad " + n(index) + " is not ready yet.", true);
}

void AdmobManager::DestroyInterstitialAd(int index) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null", true);
    if (index < 0 || index >= _interstitialAd.size()) return;
    destroy_slot(_interstitialAd[index]);
}

// Follows the interstitial load step by step, with an extra log line when the ad opens.
void AdmobManager::RequestAndLoadRewardedAd(int index) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null", true);
    if (index < 0 || index >= RewardedAdId.size())
        return PrintStatus("Rewarded Ad " + n(index) + " is Out of bound", true);
    if (!may_request_ads()) return;
    destroy_slot(_rewardedAd[index]);
    auto done = [this, index](std::shared_ptr<mobile_ads::RewardedAd> ad, const AdError* e) {
        if (e) return PrintStatus("Rewarded ad failed to load an ad with error : " + e->to_string(), true);
        if (!ad) return PrintStatus("Unexpected error: Rewarded load event fired with null ad and null error.", true);
        _rewardedAd[index] = ad;
        mobile_ads::FullScreenHandlers& h = ad->handlers;
        h.paid = alive([this, index](const AdValue& v) {
            PrintStatus("Rewarded ad paid " + paid_text(v) + ".", true);
            send_paid_event(v, ", Formate = Rewarded video, Rewarded Ad Id = " + RewardedAdId[index]);
        });
        h.opened = alive([this] { PrintStatus("Rewarded ad full screen content opened.", true); });
        reload_after_show(*ad, &AdmobManager::RequestAndLoadRewardedAd, index,
                          "Rewarded ad full screen content closed.",
                          "Rewarded ad failed to open full screen content with error : ");
    };
    sdk().load_rewarded(RewardedAdId[index], mobile_ads::AdRequest{}, alive(done));
}

// The failed action runs at once for a bad index, while another ad is up, or when no ad is ready.
// The reward action runs later, when the network reports the reward, and not merely because the ad
// was closed.
void AdmobManager::ShowRewardedAd(int index, std::function<void()> reward, std::function<void()> failed) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null", true);
    if (index < 0 || index >= _rewardedAd.size()) {
        if (failed) failed();
        return;
    }
    if (busy("Rewarded ad")) {
        if (failed) failed();
        return;
    }
    if (_rewardedAd[index] && _rewardedAd[index]->can_show()) {
        going_up(_rewardedAd[index]);
        // Each show builds a new once_per_show handler, so the next show can earn again. The
        // reward action is copied into it because the report can come after this method has
        // returned.
        _rewardedAd[index]->show(alive(once_per_show([reward](const Reward&) {
            if (reward) reward();
        })));
        return;
    }
    // The caller learns of the failure now; the load that follows only serves a later show.
    if (failed) failed();
    RequestAndLoadRewardedAd(index);
}

void AdmobManager::DestroyRewardedlAd(int index) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null", true);
    if (index < 0 || index >= _rewardedAd.size()) return;
    destroy_slot(_rewardedAd[index]);
}

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_RewardedInterstitalAdUnit.empty()) return PrintStatus("_RewardedInterstitalAdUnit is Null", true);
    if (index < 0 || index >= RewardedInterstitialAdId.size()) return;
    if (!may_request_ads()) return;
    destroy_slot(_rewardedIntertitialAd[index]);
    auto done = [this, index](std::shared_ptr<mobile_ads::RewardedInterstitialAd> ad, const AdError* e) {
        if (e) return PrintStatus("RewardedInterstital ad failed to load with error: " + e->message, true);
        if (!ad) return PrintStatus("RewardedInterstital ad failed to load.", true);
        _rewardedIntertitialAd[index] = ad;
        mobile_ads::FullScreenHandlers& h = ad->handlers;
        h.paid = alive([this, index](const AdValue& v) {
            PrintStatus("Rewarded interstitial ad paid " + paid_text(v) + ".", true);
            send_paid_event(
                v, ", Formate = RewardedInterstitial, RewardedInterstitial Ad Id = " + RewardedInterstitialAdId[index]);
        });
        reload_after_show(*ad, &AdmobManager::RequestAndLoadRewarded_InterstitalAd, index,
                          "Rewarded interstitial ad full screen content closed.",
                          "Rewarded interstitial ad failed to open full screen content with error : ");
    };
    sdk().load_rewarded_interstitial(RewardedInterstitialAdId[index], mobile_ads::AdRequest{}, alive(done));
}

// This overload has no failure action: an ad that is not ready just starts a load.
void AdmobManager::ShowRewarded_InterstitalAd(int index, std::function<void()> reward) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_RewardedInterstitalAdUnit.empty()) return PrintStatus("_RewardedInterstitalAdUnit is Null", true);
    if (index < 0 || index >= _rewardedIntertitialAd.size())
        return PrintStatus("RewardedInterstitial ad is not ready yet.", true);
    if (busy("RewardedInterstitial ad")) return;
    auto& ad = _rewardedIntertitialAd[index];
    if (!ad || !ad->can_show()) return RequestAndLoadRewarded_InterstitalAd(index);
    going_up(ad);
    ad->show(alive(once_per_show([this, index, reward](const Reward& r) {
        if (reward) reward();
        // The event is sent with the granted reward, not when the ad appears, so a show that
        // brings no reward sends none.
        send_event("Ad Action = Show", ", Ad Type = RewardedInterstitial ",
                   ", RewardedInterstitial Ad Id = " + RewardedInterstitialAdId[index]);
        PrintStatus("RewardedInterstital ad granted a reward: " + Value::of(r.amount).to_string(), true);
    })));
}

// Differs from the two-argument overload in running the failed action whenever the index is bad,
// another ad is up or no ad is ready.
void AdmobManager::ShowRewarded_InterstitalAd(int index, std::function<void()> reward, std::function<void()> failed) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_RewardedInterstitalAdUnit.empty()) return PrintStatus("_RewardedInterstitalAdUnit is Null", true);
    if (index < 0 || index >= _rewardedIntertitialAd.size()) {
        if (failed) failed();
        RequestAndLoadRewarded_InterstitalAd(index);
        return PrintStatus("Rewarded_Interstitalad is not ready yet, failed.", true);
    }
    if (busy("RewardedInterstitial ad")) {
        if (failed) failed();
        return;
    }
    auto& ad = _rewardedIntertitialAd[index];
    if (!ad || !ad->can_show()) {
        if (failed) failed();
        return RequestAndLoadRewarded_InterstitalAd(index);
    }
    going_up(ad);
    ad->show(alive(once_per_show([this, index, reward](const Reward&) {
        if (reward) reward();
        send_event("Ad Action = Show", ", Ad Type = RewardedInterstitial ",
                   ", RewardedInterstitial Ad Id = " + RewardedInterstitialAdId[index]);
    })));
}

// Nothing is reloaded here, so the slot stays empty until the next load or show request.
void AdmobManager::DestroyRewarded_InterstitalAd(int index) {
    if (lowRam) return PrintStatus("LowRAM", true);
    if (_RewardedInterstitalAdUnit.empty()) return PrintStatus("_RewardedInterstitalAdUnit is Null", true);
    if (index < 0 || index >= _rewardedIntertitialAd.size()) return;
    destroy_slot(_rewardedIntertitialAd[index]);
}

}  // namespace cm
