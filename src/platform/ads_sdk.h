#pragma once
// ads_sdk.h: the mobile ads SDK as the game uses it: options, consent, initialisation, banner views,
// four full-screen formats, the app-state notifier and the device's local clock.
//
// Every completion and handler runs on the main thread, from the frame loop, never inside the call
// that caused it. Once an ad object is destroyed it raises nothing more.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads_formats.h"
#include "ads_types.h"
#include "engine/component.h"

namespace cm {

class World;
template <class T> class TypeBuilder;

namespace mobile_ads {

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

    virtual std::shared_ptr<BannerView> create_banner_view(std::string_view unit_id, AdSize size,
                                                           AdPosition position) = 0;
    virtual void load_interstitial(std::string_view unit_id, const AdRequest& request,
                                   LoadCompletion<InterstitialAd> done) = 0;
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
