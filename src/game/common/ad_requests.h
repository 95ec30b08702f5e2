#pragma once
// ad_requests.h: the game's only way to advertising; each request does nothing without a facade.
#include <functional>

namespace cm {

// What the ads facade offers the game's screens.
class AdFacade {
public:
    virtual void ShowInterstitialAd_Admob() = 0;
    virtual void ShowInterstitialAd_Loading_Admob() = 0;
    virtual void ShowRewardedAd_Admob(std::function<void()> reward) = 0;
    virtual void ShowBanner_Top() = 0;

protected:
    ~AdFacade() = default;
};

// What the consent scene's accept asks of the ad wrapper it finds in the scene.
class AppOpenAdLoader {
public:
    virtual void LoadAppOpenAd() = 0;

protected:
    ~AppOpenAdLoader() = default;
};

// Each returns at once; without AdsController.Instance nothing happens.
namespace ads {
void ShowInterstitialAd_Admob();
void ShowInterstitialAd_Loading_Admob();
// reward runs at most once, on the main thread, when the player has earned it.
void ShowRewardedAd_Admob(std::function<void()> reward);
void ShowBanner_Top();
}  // namespace ads

}  // namespace cm
