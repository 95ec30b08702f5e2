// ad_requests.cpp: each request goes to the facade when there is one.
#include "common/ad_requests.h"

#include "ads/ads_controller.h"

namespace cm::ads {

void ShowInterstitialAd_Admob() {
    if (AdsController* f = AdsController::Instance.get()) f->ShowInterstitialAd_Admob();
}

void ShowInterstitialAd_Loading_Admob() {
    if (AdsController* f = AdsController::Instance.get()) f->ShowInterstitialAd_Loading_Admob();
}

void ShowRewardedAd_Admob(std::function<void()> reward) {
    if (AdsController* f = AdsController::Instance.get()) f->ShowRewardedAd_Admob(std::move(reward));
}

void ShowBanner_Top() {
    if (AdsController* f = AdsController::Instance.get()) f->ShowBanner_Top();
}

}  // namespace cm::ads
