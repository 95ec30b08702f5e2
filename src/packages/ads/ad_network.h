#pragma once
// ad_network.h: the simulated ad network behind the ads SDK: one per world, on a kept-alive object.
// Loads answer after a latency in real time; full-screen ads stay up for a view time; every event
// is queued and delivered from the network's update, so it reaches the game between frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads_sdk.h"
#include "engine/component.h"

namespace cm {

template <class T> class TypeBuilder;

// The knobs of the simulation (the runner's `ads KNOB V`).
struct AdNetworkSettings {
    bool fill = true;
    double latency = 0.5;
    // Empty: a failed load reports neither ad nor error.
    std::string error = "No fill";
    double view = 3;
    double reward_after = 2;
    mobile_ads::ConsentStatus consent = mobile_ads::ConsentStatus::NotRequired;
    // Outcome of gathering consent: the status it leaves, or the error it reports.
    mobile_ads::ConsentStatus consent_result = mobile_ads::ConsentStatus::Obtained;
    std::string consent_error;
    bool consent_fails = false;
    bool init = true;
    // Seconds the wall clock has been moved ahead.
    double clock_offset = 0;
    int64_t paid_value = 12345;
    std::string currency = "USD";
    double reward_amount = 10;
    // Non-empty: full-screen shows fail with this message.
    std::string show_error;
    // A faulty network: events raised twice or out of order.
    bool reward_twice = false;
    bool close_twice = false;
    bool close_before_open = false;
    // A banner view destroyed while loading still reports its load.
    bool late_load = false;
    bool landscape = false;
    // Real seconds the consent form stays up for the player's answer; 0 answers it at once.
    double consent_form = 0;
};

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
// "banner", "interstitial", "rewarded", "rewarded-interstitial", "app-open".
std::string_view format_name(AdFormat format);
// "unknown", "not-required", "required", "obtained".
std::string_view consent_status_name(mobile_ads::ConsentStatus status);
bool parse_consent_status(std::string_view text, mobile_ads::ConsentStatus& out);

// A banner view on screen, as a window draws it.
struct ShownBanner {
    int serial = 0;
    std::string unit_id;
    mobile_ads::AdSize size;
    mobile_ads::AdPosition position = mobile_ads::AdPosition::Top;
};

// The full-screen ad on screen; times are the world's real time.
struct ShownFullScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string unit_id;
    double shown_at = 0;
    // When the reward is earned; negative when this show earns none.
    double reward_at = -1;
};

class AdNetwork : public Component, public mobile_ads::AdsSdk {
public:
    static void describe(TypeBuilder<AdNetwork>& t);
    static AdNetwork* of(const World& world);
    AdNetwork();

    void update() override;
    // The app-state notifier follows the application's pause and resume.
    void on_application_pause(bool paused) override;

    void set_ios_app_pause_on_background(bool pause) override;
    void set_raise_ad_events_on_main_thread(bool main_thread) override;
    void set_request_configuration(const mobile_ads::RequestConfiguration& configuration) override;
    void initialize(std::function<void(const mobile_ads::InitializationStatus*)> done) override;
    mobile_ads::ConsentStatus consent_status() const override { return settings.consent; }
    std::shared_ptr<mobile_ads::BannerView> create_banner_view(std::string_view unit_id, mobile_ads::AdSize size,
                                                               mobile_ads::AdPosition position) override;
    void load_interstitial(std::string_view unit_id, const mobile_ads::AdRequest& request,
                           mobile_ads::LoadCompletion<mobile_ads::InterstitialAd> done) override;
    void load_rewarded(std::string_view unit_id, const mobile_ads::AdRequest& request,
                       mobile_ads::LoadCompletion<mobile_ads::RewardedAd> done) override;
    void load_rewarded_interstitial(std::string_view unit_id, const mobile_ads::AdRequest& request,
                                    mobile_ads::LoadCompletion<mobile_ads::RewardedInterstitialAd> done) override;
    void load_app_open(std::string_view unit_id, const mobile_ads::AdRequest& request,
                       mobile_ads::LoadCompletion<mobile_ads::AppOpenAd> done) override;
    int add_app_state_handler(std::function<void(mobile_ads::AppState)> handler) override;
    void remove_app_state_handler(int token) override;
    mobile_ads::LocalTime local_now() const override;

    // The consent tooling's update and form; done as ConsentController::gather_consent.
    void gather_consent(std::function<void(const std::string* error)> done);
    // The player closes the full-screen ad on screen now.
    void CloseAd();
    // The player answers the consent form on screen now.
    void AnswerConsentForm();

    // What is on screen now, for a window to draw.
    const std::vector<ShownBanner>& shown_banners() const { return shown_banners_; }
    // Null when no full-screen ad is up.
    const ShownFullScreen* full_screen_shown() const { return close_on_screen_ ? &full_screen_ : nullptr; }
    bool consent_form_shown() const { return consentFormOnScreen; }

    // Runs fire in the first update at least `seconds` of real time from now, never before the next one.
    void after(double seconds, std::function<void()> fire);
    // An `ads` trace event.
    void trace(std::string_view op, std::string_view format, int index, std::string_view detail) const;
    // Called by the simulated ads as they come on and leave the screen.
    void banner_on_screen(const ShownBanner& banner, bool on);
    // close is empty when the ad leaves the screen.
    void full_screen_on_screen(const ShownFullScreen& ad, std::function<void()> close);
    int next_serial(AdFormat format) { return serials_[static_cast<int>(format)]++; }

    AdNetworkSettings settings;
    // What is on screen, for the runner and tests; written by the network only.
    int bannersOnScreen = 0;
    std::string adOnScreen;
    // Full-screen ads up at this moment; the game must never let it pass 1.
    int fullScreenAdsOnScreen = 0;
    bool consentFormOnScreen = false;
    bool ios_app_pause = false;
    bool events_on_main_thread = false;
    // Each ad object's weak handle on its network, which may go first.
    std::weak_ptr<AdNetwork*> handle() const { return self_; }

private:
    template <class Ad, class Sim>
    void load_full_screen(AdFormat format, std::string_view unit_id, mobile_ads::LoadCompletion<Ad> done);

    struct Pending {
        double due;
        uint64_t seq;
        std::function<void()> fire;
    };
    std::vector<Pending> queue_;  // a min-heap on (due, seq)
    uint64_t next_seq_ = 0;
    std::vector<std::pair<int, std::function<void(mobile_ads::AppState)>>> app_state_handlers_;
    int next_token_ = 1;
    int serials_[5] = {};
    void answer_consent(mobile_ads::ConsentStatus result, std::function<void(const std::string* error)> done);
    void show_consent_form(double seconds, std::function<void()> answer);
    // Answers form number `form` if it is still the one up.
    void answer_consent_form(int form);

    std::function<void()> close_on_screen_;
    ShownFullScreen full_screen_;
    std::vector<ShownBanner> shown_banners_;
    std::function<void()> answer_consent_;
    int consent_forms_ = 0;
    std::shared_ptr<AdNetwork*> self_;
};

// Creates the world's network on its own kept-alive object.
AdNetwork& attach_ad_network(World& world);

}  // namespace cm
