#pragma once
// admob_manager.h: the ad wrapper, the only component that talks to the ads SDK: unit lists, test
// mode, the low-memory gate, consent, initialisation, staged loading, status log, analytics, and
// the operations of banners, full-screen ads and app-open ads.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads_fields.h"
#include "ads_sdk.h"
#include "common/ad_requests.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

struct RecordInfo;
template <class T> class TypeBuilder;

class AdmobManager : public Component, public AppOpenAdLoader {
public:
    static void describe(TypeBuilder<AdmobManager>& t);
    void start() override;
    void on_destroy() override;

    struct _bannerAd {
        enum BannerAdSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, adaptiveSize = 4 };
        static void describe_record(RecordInfo& r);
        std::string ANDROID;
        std::string IOS;
        mobile_ads::AdPosition _AdPosition = mobile_ads::AdPosition::Top;
        BannerAdSize adSize = Banner;
        // The SDK size for adSize, cached in _adsize; any other value returns the cache unchanged.
        const mobile_ads::AdSize& _AdSize();

    private:
        mobile_ads::AdSize _adsize;
    };
    struct _InterstitialAd {
        static void describe_record(RecordInfo& r);
        std::string ANDROID;
        std::string IOS;
    };
    struct _RewardedAd {
        static void describe_record(RecordInfo& r);
        std::string ANDROID;
        std::string IOS;
    };
    struct _RewardedInterstitalAd {
        static void describe_record(RecordInfo& r);
        std::string ANDROID;
        std::string IOS;
    };
    struct _appOpen {
        static void describe_record(RecordInfo& r);
        std::string ANDROID;
        std::string IOS;
    };

    // Test mode's unit ids: the network's test unit of each format.
    static constexpr std::string_view kTestBannerId = mobile_ads::test_unit::banner;
    static constexpr std::string_view kTestInterstitialId = mobile_ads::test_unit::interstitial;
    static constexpr std::string_view kTestRewardedId = mobile_ads::test_unit::rewarded;
    static constexpr std::string_view kTestRewardedInterstitialId = mobile_ads::test_unit::rewarded_interstitial;
    static constexpr std::string_view kTestAppOpenId = mobile_ads::test_unit::app_open;

    // Banners (admob_banners.cpp).
    void LoadAndShow_BannerAd(int index);
    void Show_BannerAd(int index);
    void Hide_BannerAd(int index);
    void Destroy_BannerAd(int index);

    // Full-screen formats (admob_full_screen.cpp). Absent actions are empty functions.
    void RequestAndLoadInterstitialAd(int index);
    void ShowInterstitialAd(int index);
    void DestroyInterstitialAd(int index);
    void RequestAndLoadRewardedAd(int index);
    void ShowRewardedAd(int index, std::function<void()> reward, std::function<void()> failed);
    void ShowRewardedAd(int index) { ShowRewardedAd(index, {}, {}); }
    void DestroyRewardedlAd(int index);
    void RequestAndLoadRewarded_InterstitalAd(int index);
    void ShowRewarded_InterstitalAd(int index, std::function<void()> reward);
    void ShowRewarded_InterstitalAd(int index, std::function<void()> reward, std::function<void()> failed);
    void ShowRewarded_InterstitalAd(int index) { ShowRewarded_InterstitalAd(index, std::function<void()>{}); }
    void DestroyRewarded_InterstitalAd(int index);

    // From a full-screen ad's show until it closes, fails to show or is destroyed; a show request
    // meanwhile, of any format, is dropped.
    bool full_screen_up() const { return full_screen_up_ != nullptr; }

    // App-open ads (admob_app_open.cpp).
    void LoadAppOpenAd() override;
    void ShowAdIfAvailable();
    void DestroyAppOpenAd();

    bool _TestMode = true;
    bool StopShowingAdsOnLowEndDevices = false;
    int minRamSize_GB = 1;
    float deviceRam = 0;
    bool lowRam = false;
    // No value: not started or failed; false: initialising; true: initialised. Shared by all instances.
    static inline std::optional<bool> _isInitialized;
    Ref<ConsentController> _consentController;
    List<std::shared_ptr<mobile_ads::BannerView>> _bannerViews;
    List<Flag> _bannerLoaded;
    List<Flag> _bannerShowing;
    List<Flag> _bannerShowingForAppOpen;
    List<std::string> _BannerAdId;
    List<_bannerAd> _BannerAdUnit;
    List<std::shared_ptr<mobile_ads::InterstitialAd>> _interstitialAd;
    List<std::string> InterstitialAdId;
    List<_InterstitialAd> _InterstitialAdUnit;
    List<std::shared_ptr<mobile_ads::RewardedAd>> _rewardedAd;
    List<std::string> RewardedAdId;
    List<_RewardedAd> _RewardedAdUnit;
    List<std::shared_ptr<mobile_ads::RewardedInterstitialAd>> _rewardedIntertitialAd;
    List<std::string> RewardedInterstitialAdId;
    List<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;
    mobile_ads::TimeSpan TIMEOUT = std::chrono::hours(4);
    mobile_ads::LocalTime _expireTime{};
    std::shared_ptr<mobile_ads::AppOpenAd> _appOpenAd;
    bool canShowAppOpen = true;
    bool showFirstOpen = false;
    std::string _AppOpenAdId;
    int SecondslimitToShowAppOpen = 3;
    bool CanShowAppopenAtStartup = true;
    _appOpen _AppOpenAdUnit;

private:
    void Start_Banner();
    void Start_Interstitial();
    void Start_Rewarded();
    void Start_RewardedInterstitial();
    void Start_AppOpen();
    Sequence StartSecond();
    void InitializeGoogleMobileAdsConsent();
    void InitializeGoogleMobileAds();
    Sequence InitiliazeAdUnits();
    void PrintStatus(std::string_view text, bool errorLog);
    void OnAppStateChanged(mobile_ads::AppState state);
    void HideBannersForOpenApp();
    void ShowBannersForOpenApp();
    void RegisterEventHandlers(mobile_ads::AppOpenAd& ad);

    // Consent status obtained or not required.
    bool consent_allows_ads() const;
    // Ads are requested only when consent allows them or in test mode; otherwise says so.
    bool may_request_ads();
    // The world's ads SDK; a missing one is a configuration fault.
    mobile_ads::AdsSdk& sdk() const;
    // Sent only while analytics reports itself initialised.
    void send_event(std::string_view name, std::string_view parameter, std::string_view value) const;
    void send_paid_event(const mobile_ads::AdValue& value, std::string_view format_and_id) const;
    // f, run only while this wrapper lives: every SDK callback goes through it.
    template <class F> auto alive(F f) const;
    // The checks a banner operation starts with (low memory, no units, index); false after saying why.
    bool banner_slot(int index, const std::string& out_of_range);
    // A full-screen ad that closes or fails to show reloads its unit, then says so.
    void reload_after_show(mobile_ads::FullScreenAd& ad, void (AdmobManager::*reload)(int), int index,
                           std::string closed, std::string failed_prefix);
    // The ad is up from now on.
    void going_up(std::shared_ptr<mobile_ads::FullScreenAd> ad);
    // The ad has left the screen (or never came on it); another may be shown.
    void gone(const mobile_ads::FullScreenAd* ad);
    // Destroys the ad in a slot and empties it.
    template <class Ad> void destroy_slot(std::shared_ptr<Ad>& slot);
    // True, after saying so, while a full-screen ad is up.
    bool busy(std::string_view what);

    std::shared_ptr<mobile_ads::FullScreenAd> full_screen_up_;

    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
    int app_state_token_ = 0;
};

template <> struct EnumRange<AdmobManager::_bannerAd::BannerAdSize> : EnumUpTo<AdmobManager::_bannerAd::adaptiveSize> {
};

template <class F> auto AdmobManager::alive(F f) const {
    return [life = std::weak_ptr<char>(lifetime_), f = std::move(f)](auto&&... args) {
        if (!life.expired()) f(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace cm
