#pragma once
// ads_sdk.h: the mobile ads SDK as the game uses it: options, consent, initialisation, banner views,
// four full-screen formats, the app-state notifier and the device's local clock.
//
// Every completion and handler runs on the main thread, from the frame loop, never inside the call
// that caused it. Once an ad object is destroyed it raises nothing more.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace cm {

class World;
template <class T> class TypeBuilder;

namespace mobile_ads {

// The test unit of each format, as the network publishes them: they always serve test ads.
namespace test_unit {
inline constexpr std::string_view banner = "sim-test-banner-0000";
inline constexpr std::string_view interstitial = "sim-test-interstitial-0000";
inline constexpr std::string_view rewarded = "sim-test-rewarded-0000";
inline constexpr std::string_view rewarded_interstitial = "sim-test-rewarded-interstitial-0000";
inline constexpr std::string_view app_open = "sim-test-app-open-0000";
}  // namespace test_unit

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class AppState { Foreground, Background };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Local date and time, and spans of it.
using LocalTime = std::chrono::sys_time<std::chrono::milliseconds>;
using TimeSpan = std::chrono::milliseconds;

// A banner size in density-independent pixels. An anchored adaptive size is resolved by the SDK
// when a view is created, for the screen orientation of that moment.
struct AdSize {
    static constexpr int kFullWidth = -1;
    int width = 0;
    int height = 0;
    bool anchored_adaptive = false;

    static constexpr AdSize banner() { return {320, 50}; }
    static constexpr AdSize medium_rectangle() { return {300, 250}; }
    static constexpr AdSize iab_banner() { return {468, 60}; }
    static constexpr AdSize leaderboard() { return {728, 90}; }
    static constexpr AdSize current_orientation_anchored_adaptive(int width) { return {width, 0, true}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
    // "320x50", "adaptive 412x64", "adaptive full width".
    std::string to_string() const;
};

struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
    std::string domain;
    // The full text form: "Code: 3, Message: No fill, Domain: ...".
    std::string to_string() const;
};

// A paid event's amount in micro-units of the currency.
struct AdValue {
    int64_t value = 0;
    std::string currency_code;
};

struct Reward {
    double amount = 0;
    std::string type;
};

struct ResponseInfo {
    std::string response_id;
    std::string adapter;
    std::string to_string() const;
};

struct InitializationStatus {
    std::string adapter;
};

struct RequestConfiguration {
    bool tag_for_child_directed_treatment = false;
    bool tag_for_under_age_of_consent = false;
    bool same_app_key_enabled = false;
};

// Handlers of a full-screen ad; any may be empty.
struct FullScreenHandlers {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failed_to_show;
};

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    // Whether the ad can be shown now (loaded, not yet shown, not destroyed).
    virtual bool can_show() const = 0;
    // Releases the ad; it raises no event afterwards.
    virtual void destroy() = 0;
    FullScreenHandlers handlers;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    virtual void show(std::function<void(const Reward&)> earned) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    virtual void show(std::function<void(const Reward&)> earned) = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void show() = 0;
    // Empty when the network sent none.
    virtual std::string response_info() const = 0;
};

struct BannerHandlers {
    std::function<void()> loaded;
    std::function<void(const AdError&)> load_failed;
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
};

// A banner view is on screen as soon as it has loaded, unless hidden.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Releases the view; it raises no event afterwards.
    virtual void destroy() = 0;
    virtual AdSize size() const = 0;
    virtual std::string to_string() const = 0;
    BannerHandlers handlers;
};

// A load completion receives the ad, or an error, or (from a faulty network) neither.
template <class Ad> using LoadCompletion = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

class AdsSdk {
public:
    // The SDK of this world; nullptr when it has none (or it is gone).
    static AdsSdk* of(const World& world);

    virtual void set_ios_app_pause_on_background(bool pause) = 0;
    virtual void set_raise_ad_events_on_main_thread(bool main_thread) = 0;
    virtual void set_request_configuration(const RequestConfiguration& configuration) = 0;
    // done receives a status, or nullptr when initialisation failed.
    virtual void initialize(std::function<void(const InitializationStatus*)> done) = 0;
    virtual ConsentStatus consent_status() const = 0;

    virtual std::shared_ptr<BannerView> create_banner_view(std::string_view unit_id, AdSize size, AdPosition position) = 0;
    virtual void load_interstitial(std::string_view unit_id, const AdRequest& request, LoadCompletion<InterstitialAd> done) = 0;
    virtual void load_rewarded(std::string_view unit_id, const AdRequest& request, LoadCompletion<RewardedAd> done) = 0;
    virtual void load_rewarded_interstitial(std::string_view unit_id, const AdRequest& request,
                                            LoadCompletion<RewardedInterstitialAd> done) = 0;
    virtual void load_app_open(std::string_view unit_id, const AdRequest& request, LoadCompletion<AppOpenAd> done) = 0;

    // The app-state notifier; add returns a token for remove.
    virtual int add_app_state_handler(std::function<void(AppState)> handler) = 0;
    virtual void remove_app_state_handler(int token) = 0;

    // The device's local date and time.
    virtual LocalTime local_now() const = 0;

protected:
    ~AdsSdk() = default;
};

// "Foreground" or "Background".
std::string_view app_state_name(AppState state);

}  // namespace mobile_ads

// The consent tooling's controller, placed in a scene: updates the consent information and shows the
// consent form where it is required.
class ConsentController : public Component {
public:
    static void describe(TypeBuilder<ConsentController>& t);
    // done runs once, from the frame loop: with the error text, or with nullptr when consent was
    // gathered. A world without an ads SDK gathers nothing.
    void gather_consent(std::function<void(const std::string* error)> done);
};

}  // namespace cm
