// admob_manager.cpp: the wrapper's start-up: unit lists, low-memory gate, consent, initialisation,
// staged loading, the status log and analytics events.
#include "ads/admob_manager.h"

#include <cstdint>

#include "analytics.h"
#include "common/saturating.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

using mobile_ads::ConsentStatus;

namespace {

// Brings the ad wrapper up and holds the helpers its other operations lean on. start() builds the
// id and slot lists, measures memory, and on a device with enough of it starts consent gathering
// and SDK initialisation. Successful initialisation starts the staged loading of the full-screen
// units, registers the app-state handler and loads the app-open ad. The static _isInitialized
// keeps overlapping calls from initialising twice, while lowRam and the consent checks gate later
// requests. The rest sends analytics events and registers fields and operations by name for the
// engine.
std::string trimmed(const std::string& s) {
    constexpr const char* kBlanks = " \t\r\n\f\v";
    size_t first = s.find_first_not_of(kBlanks);
    // Text made only of blanks has no first position, and substr would throw when given npos.
    if (first == std::string::npos) return {};
    // For " ab " the first kept position is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The id list and empty slots of one format, from its records.
template <class Rec, class Slot> void build_lists(const List<Rec>& records, List<std::string>& ids, List<Slot>& slots,
                                                  bool test, std::string_view test_id) {
    // Clearing both lists first keeps them as long as the records if this runs again. Callers
    // check an index against one list and then use it on the other, so the lengths must match.
    ids.clear();
    slots.clear();
    for (const Rec& r : records) {
        // In test mode three records give three copies of the same test id, each with its own
        // empty slot.
        ids.push_back(test ? std::string(test_id) : trimmed(r.ANDROID));
        slots.push_back(Slot{});
    }
}

}  // namespace

// The lists are built before the memory check, so they have their proper lengths even on a device
// that is then gated off.
void AdmobManager::start() {
    mobile_ads::AdsSdk& ads = sdk();
    ads.set_ios_app_pause_on_background(true);
    // The ad handlers change slots and full_screen_up_ without a lock, so they have to run on the
    // main thread.
    ads.set_raise_ad_events_on_main_thread(true);
    Start_Banner();
    Start_Interstitial();
    Start_Rewarded();
    Start_RewardedInterstitial();
    Start_AppOpen();
    start_sequence(StartSecond());
    // In 64 bits, so a large setting cannot wrap; the field then shows the limit in MB, held to int.
    const std::int64_t min_ram_mb = std::int64_t{minRamSize_GB} * 1024;
    minRamSize_GB = saturate_to_int(min_ram_mb);
    deviceRam = static_cast<float>(world().app().system_memory_mb());
    // With a setting of 2 the limit is 2048 MB: a device reporting 1900 is gated off, while one
    // reporting exactly 2048 passes. The early return skips both consent and initialisation, and
    // the full-screen operations then stop at their own lowRam check.
    if (StopShowingAdsOnLowEndDevices && static_cast<double>(deviceRam) < static_cast<double>(min_ram_mb)) {
        lowRam = true;
        return;
    }
    // If the SDK already reports a consent status that allows ads, initialisation need not wait
    // for the gathering below. The gathering runs either way and calls InitializeGoogleMobileAds
    // again, which returns at its guard if the first attempt is running or done.
    if (consent_allows_ads()) InitializeGoogleMobileAds();
    InitializeGoogleMobileAdsConsent();
}

// Looks the SDK up directly instead of through sdk(), which treats a missing one as a
// configuration fault. A token of 0 means no handler is registered.
void AdmobManager::on_destroy() {
    // The network may already be gone when the world ends; then it holds nothing of ours.
    if (mobile_ads::AdsSdk* ads = mobile_ads::AdsSdk::of(world()); ads && app_state_token_)
        ads->remove_app_state_handler(app_state_token_);
    app_state_token_ = 0;
}

void AdmobManager::Start_Banner() {
    build_lists(_BannerAdUnit, _BannerAdId, _bannerViews, _TestMode, kTestBannerId);
    // Each flag list gets one entry per unit, so an index valid for the units is valid for the
    // flags as well.
    for (List<Flag>* flags : {&_bannerLoaded, &_bannerShowing, &_bannerShowingForAppOpen}) {
        flags->clear();
        for (int i = 0; i < _BannerAdUnit.size(); ++i) flags->push_back(Flag{});
    }
}

void AdmobManager::Start_Interstitial() {
    build_lists(_InterstitialAdUnit, InterstitialAdId, _interstitialAd, _TestMode, kTestInterstitialId);
}

void AdmobManager::Start_Rewarded() {
    build_lists(_RewardedAdUnit, RewardedAdId, _rewardedAd, _TestMode, kTestRewardedId);
}

void AdmobManager::Start_RewardedInterstitial() {
    build_lists(_RewardedInterstitalAdUnit, RewardedInterstitialAdId, _rewardedIntertitialAd, _TestMode,
                kTestRewardedInterstitialId);
}

// This format has a single unit, so it keeps one id instead of a list.
void AdmobManager::Start_AppOpen() {
    _AppOpenAdId = _TestMode ? std::string(kTestAppOpenId) : trimmed(_AppOpenAdUnit.ANDROID);
}

// Closes the start-up window for the app-open ad: with the default of 3, the flag turns false
// three seconds after start() launches this sequence.
Sequence AdmobManager::StartSecond() {
    co_await wait_seconds(SecondslimitToShowAppOpen);
    CanShowAppopenAtStartup = false;
}

void AdmobManager::InitializeGoogleMobileAdsConsent() {
    PrintStatus("Google Mobile Ads gathering consent.", true);
    _consentController->gather_consent(alive([this](const std::string* error) {
        if (error)
            PrintStatus("Failed to gather consent with error: " + *error, true);
        else
            PrintStatus("Google Mobile Ads consent updated.", true);
        // Initialisation follows a failed gathering too. That does not open the way to full-screen
        // requests, since each of them still passes through may_request_ads().
        InitializeGoogleMobileAds();
    }));
}

// The state goes from no value to false while the SDK works, then to true, or back to no value on
// failure. It belongs to the class, so a call from another instance stops here as well.
void AdmobManager::InitializeGoogleMobileAds() {
    if (_isInitialized.has_value()) return;
    // Set before the SDK is called, so that a second call arriving during initialisation, such as
    // the one after consent gathering, is turned away.
    _isInitialized = false;
    mobile_ads::AdsSdk& ads = sdk();
    if (!_TestMode && consent_allows_ads()) ads.set_request_configuration({false, false, true});
    PrintStatus("Google Mobile Ads Initializing.", true);
    ads.initialize(alive([this](const mobile_ads::InitializationStatus* status) {
        if (!status) {
            PrintStatus("Google Mobile Ads initialization failed.", true);
            // Dropping the value lets a later call try again; nothing retries from here.
            _isInitialized.reset();
            return;
        }
        PrintStatus("Google Mobile Ads initialization complete.", true);
        _isInitialized = true;
        // The staged loads are spread over time by their own sequence, while the app-open load
        // below is called directly without waiting for them.
        start_sequence(InitiliazeAdUnits());
        // The token is kept so that on_destroy() can remove the handler.
        app_state_token_ =
            sdk().add_app_state_handler(alive([this](mobile_ads::AppState st) { OnAppStateChanged(st); }));
        LoadAppOpenAd();
    }));
}

// Spaces the requests out by time, without waiting for any load to finish. With two interstitials
// and one rewarded unit, the interstitials are requested at about 0 and 2 seconds, the rewarded ad
// at 6 and the first rewarded interstitial at 10, because each group is followed by an extra
// two-second pause.
Sequence AdmobManager::InitiliazeAdUnits() {
    for (int i = 0; i < _InterstitialAdUnit.size(); ++i) {
        RequestAndLoadInterstitialAd(i);
        co_await wait_seconds(2);
    }
    co_await wait_seconds(2);
    for (int i = 0; i < _RewardedAdUnit.size(); ++i) {
        RequestAndLoadRewardedAd(i);
        co_await wait_seconds(2);
    }
    co_await wait_seconds(2);
    for (int i = 0; i < _RewardedInterstitalAdUnit.size(); ++i) {
        RequestAndLoadRewarded_InterstitalAd(i);
        co_await wait_seconds(2);
    }
    co_await next_frame();
}

// Both settings of errorLog write at info level; true only wraps the text in coloured markers,
// which is why ordinary progress messages pass true as well.
void AdmobManager::PrintStatus(std::string_view text, bool errorLog) {
    if (!errorLog) return world().log().info(text);
    world().log().info("<color=yellow>#ADs# </color> " + std::string(text) + "<color=yellow> #ADs#</color>");
}

bool AdmobManager::consent_allows_ads() const {
    ConsentStatus s = sdk().consent_status();
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

bool AdmobManager::may_request_ads() {
    if (_TestMode || consent_allows_ads()) return true;
    PrintStatus("Ads not requested: consent does not allow ads.", true);
    return false;
}

// The reference is taken right after the check, so this relies on config_fault not returning.
mobile_ads::AdsSdk& AdmobManager::sdk() const {
    mobile_ads::AdsSdk* ads = mobile_ads::AdsSdk::of(world());
    if (!ads) config_fault(&world(), "missing reference: ads SDK for AdmobManager on '" + game_object().name() + "'");
    return *ads;
}

// With analytics absent or not yet initialised the event is dropped, neither queued nor logged.
void AdmobManager::send_event(std::string_view name, std::string_view parameter, std::string_view value) const {
    Analytics* a = Analytics::of(world());
    if (a && a->initialized()) a->log_event(name, parameter, value);
}

// An amount of 3000000000 is sent as -1294967296, which is 3000000000 - 4294967296; amounts within
// the signed 32-bit range go out unchanged.
void AdmobManager::send_paid_event(const mobile_ads::AdValue& v, std::string_view format_and_id) const {
    // The events carry the low 32 bits of the amount, read as a signed number.
    auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.value)));
    send_event("adValue.CurrencyCode = " + v.currency_code, ", adValue.Value = " + std::to_string(low), format_and_id);
}

// The size is worked out again on each call, so a changed adSize or, for the adaptive case, a
// changed orientation is picked up. The returned reference points at the cache, so a later call
// can change what an earlier caller sees through it.
const mobile_ads::AdSize& AdmobManager::_bannerAd::_AdSize() {
    using mobile_ads::AdSize;
    switch (adSize) {
    case Banner: _adsize = AdSize::banner(); break;
    case MediumRectangle: _adsize = AdSize::medium_rectangle(); break;
    case IABBanner: _adsize = AdSize::iab_banner(); break;
    case Leaderboard: _adsize = AdSize::leaderboard(); break;
    case adaptiveSize: _adsize = AdSize::current_orientation_anchored_adaptive(AdSize::kFullWidth); break;
    }
    return _adsize;
}

// Two names differ only in case: adSize is the chosen enum value and _adsize the cached SDK size.
// The cache is private, and its address can be taken here because this is a member of the struct.
void AdmobManager::_bannerAd::describe_record(RecordInfo& r) {
    r.name = "_bannerAd";
    record_field(r, "ANDROID", &_bannerAd::ANDROID);
    record_field(r, "IOS", &_bannerAd::IOS);
    record_field(r, "_AdPosition", &_bannerAd::_AdPosition);
    record_field(r, "adSize", &_bannerAd::adSize);
    record_field(r, "_adsize", &_bannerAd::_adsize);
    record_readonly(r, "_AdSize", &_bannerAd::_AdSize);
}

namespace {

// The four unit structs have the same two fields but no common base, so a template reaches them. A
// field added to just one format belongs in that format's own describe_record.
template <class Rec> void unit_record(RecordInfo& r, const char* name) {
    r.name = name;
    record_field(r, "ANDROID", &Rec::ANDROID);
    record_field(r, "IOS", &Rec::IOS);
}

}  // namespace

void AdmobManager::_InterstitialAd::describe_record(RecordInfo& r) {
    unit_record<_InterstitialAd>(r, "_InterstitialAd");
}
void AdmobManager::_RewardedAd::describe_record(RecordInfo& r) { unit_record<_RewardedAd>(r, "_RewardedAd"); }
void AdmobManager::_RewardedInterstitalAd::describe_record(RecordInfo& r) {
    unit_record<_RewardedInterstitalAd>(r, "_RewardedInterstitalAd");
}
void AdmobManager::_appOpen::describe_record(RecordInfo& r) { unit_record<_appOpen>(r, "_appOpen"); }

// The quoted names are separate from the C++ identifiers, so renaming a member does not rename its
// entry. The show operations for rewarded formats are overloaded, and the casts pick the versions
// taking only an index, which run with empty reward and failure actions.
void AdmobManager::describe(TypeBuilder<AdmobManager>& t) {
    using M = AdmobManager;
    t.field("_TestMode", &M::_TestMode)
        .field("StopShowingAdsOnLowEndDevices", &M::StopShowingAdsOnLowEndDevices)
        .field("minRamSize_GB", &M::minRamSize_GB, Range{0, 1024})  // multiplied by 1024 at start
        .field("deviceRam", &M::deviceRam)
        .field("lowRam", &M::lowRam)
        .static_field("_isInitialized", &M::_isInitialized)
        .field("_consentController", &M::_consentController)
        .field("_bannerViews", &M::_bannerViews)
        .field("_bannerLoaded", &M::_bannerLoaded)
        .field("_bannerShowing", &M::_bannerShowing)
        .field("_bannerShowingForAppOpen", &M::_bannerShowingForAppOpen)
        .field("_BannerAdId", &M::_BannerAdId)
        .field("_BannerAdUnit", &M::_BannerAdUnit)
        .field("_interstitialAd", &M::_interstitialAd)
        .field("InterstitialAdId", &M::InterstitialAdId)
        .field("_InterstitialAdUnit", &M::_InterstitialAdUnit)
        .field("_rewardedAd", &M::_rewardedAd)
        .field("RewardedAdId", &M::RewardedAdId)
        .field("_RewardedAdUnit", &M::_RewardedAdUnit)
        .field("_rewardedIntertitialAd", &M::_rewardedIntertitialAd)
        .field("RewardedInterstitialAdId", &M::RewardedInterstitialAdId)
        .field("_RewardedInterstitalAdUnit", &M::_RewardedInterstitalAdUnit)
        .field("TIMEOUT", &M::TIMEOUT)
        .field("_expireTime", &M::_expireTime)
        .field("_appOpenAd", &M::_appOpenAd)
        .field("canShowAppOpen", &M::canShowAppOpen)
        .field("showFirstOpen", &M::showFirstOpen)
        .field("_AppOpenAdId", &M::_AppOpenAdId)
        .field("SecondslimitToShowAppOpen", &M::SecondslimitToShowAppOpen, Range{0, 86400})
        .field("CanShowAppopenAtStartup", &M::CanShowAppopenAtStartup)
        .field("_AppOpenAdUnit", &M::_AppOpenAdUnit)
        .op("Start_Banner", &M::Start_Banner)
        .op("Start_Interstitial", &M::Start_Interstitial)
        .op("Start_Rewarded", &M::Start_Rewarded)
        .op("Start_RewardedInterstitial", &M::Start_RewardedInterstitial)
        .op("Start_AppOpen", &M::Start_AppOpen)
        .op("StartSecond", &M::StartSecond)
        .op("InitializeGoogleMobileAdsConsent", &M::InitializeGoogleMobileAdsConsent)
        .op("InitializeGoogleMobileAds", &M::InitializeGoogleMobileAds)
        .op("InitiliazeAdUnits", &M::InitiliazeAdUnits)
        .op("PrintStatus", &M::PrintStatus)
        .op("HideBannersForOpenApp", &M::HideBannersForOpenApp)
        .op("ShowBannersForOpenApp", &M::ShowBannersForOpenApp)
        .op("LoadAndShow_BannerAd", &M::LoadAndShow_BannerAd)
        .op("Show_BannerAd", &M::Show_BannerAd)
        .op("Hide_BannerAd", &M::Hide_BannerAd)
        .op("Destroy_BannerAd", &M::Destroy_BannerAd)
        .op("RequestAndLoadInterstitialAd", &M::RequestAndLoadInterstitialAd)
        .op("ShowInterstitialAd", &M::ShowInterstitialAd)
        .op("DestroyInterstitialAd", &M::DestroyInterstitialAd)
        .op("RequestAndLoadRewardedAd", &M::RequestAndLoadRewardedAd)
        .op("ShowRewardedAd", static_cast<void (M::*)(int)>(&M::ShowRewardedAd))
        .op("DestroyRewardedlAd", &M::DestroyRewardedlAd)
        .op("RequestAndLoadRewarded_InterstitalAd", &M::RequestAndLoadRewarded_InterstitalAd)
        .op("ShowRewarded_InterstitalAd", static_cast<void (M::*)(int)>(&M::ShowRewarded_InterstitalAd))
        .op("DestroyRewarded_InterstitalAd", &M::DestroyRewarded_InterstitalAd)
        .op("LoadAppOpenAd", &M::LoadAppOpenAd)
        .op("ShowAdIfAvailable", &M::ShowAdIfAvailable)
        .op("DestroyAppOpenAd", &M::DestroyAppOpenAd);
}

}  // namespace cm
