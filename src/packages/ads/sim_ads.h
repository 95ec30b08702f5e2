#pragma once
// sim_ads.h: the simulated ad objects: a banner view and the four full-screen formats.
// Each queued event holds its ad alive until delivered and is dropped once the ad is destroyed,
// except the faulty network's extra events, which reach the handlers regardless.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "packages/ads/ad_network.h"

namespace cm::sim {

inline constexpr std::string_view kDomain = "simulated.ads";
inline constexpr std::string_view kAdapter = "SimulatedNetwork";

// What every simulated ad object knows of itself.
class SimAd {
public:
    SimAd(AdNetwork& network, AdFormat format, int serial, std::string unit)
        : network_(network.handle()), format_(format), serial_(serial), unit_(std::move(unit)) {}
    AdNetwork* network() const {
        auto n = network_.lock();
        return n ? *n : nullptr;
    }
    void trace(std::string_view op, std::string_view detail = {}) const {
        if (AdNetwork* n = network()) n->trace(op, format_name(format_), serial_, detail);
    }

protected:
    std::weak_ptr<AdNetwork*> network_;
    AdFormat format_;
    int serial_;
    std::string unit_;
    bool destroyed_ = false;
};

class SimBannerView final : public mobile_ads::BannerView,
                            public SimAd,
                            public std::enable_shared_from_this<SimBannerView> {
public:
    SimBannerView(AdNetwork& network, int serial, std::string unit, mobile_ads::AdSize size,
                  mobile_ads::AdPosition position)
        : SimAd(network, AdFormat::Banner, serial, std::move(unit)), size_(size), position_(position) {}
    void load(const mobile_ads::AdRequest& request) override;
    void show() override;
    void hide() override;
    void destroy() override;
    mobile_ads::AdSize size() const override { return size_; }
    std::string to_string() const override;

private:
    void completed(bool filled, const std::string& error, bool late);
    bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
    // Reports a change of visibility and, the first time a loaded ad is seen, its impression and pay.
    // Sets one of the view's flags, unless it is destroyed, and reports what that shows or hides.
    void change(bool& flag, bool value, const char* op);
    void visibility_changed(bool was_visible);

    mobile_ads::AdSize size_;
    mobile_ads::AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool impressed_ = false;
};

// Show and event logic shared by the four full-screen formats.
template <class Base>
class SimFullScreen : public Base, public SimAd, public std::enable_shared_from_this<SimFullScreen<Base>> {
public:
    SimFullScreen(AdNetwork& network, AdFormat format, int serial, std::string unit)
        : SimAd(network, format, serial, std::move(unit)) {}
    bool can_show() const override { return !destroyed_ && !shown_; }
    void destroy() override;

protected:
    void begin_show(std::function<void(const mobile_ads::Reward&)> earned);

private:
    using H = mobile_ads::FullScreenHandlers;
    // Runs one handler on a copy, since a handler may destroy this ad. `regardless`: a faulty
    // network's event, raised on a destroyed ad too.
    template <class F, class... A>
    void raise(F H::*which, std::string_view op, std::string_view detail, bool regardless, const A&... args);
    void open(bool regardless);
    void close(bool regardless);
    void leave_screen();

    bool shown_ = false;
    bool on_screen_ = false;
    bool closed_ = false;
    double reward_at_ = -1;  // real time of this show's reward; negative for none
};

class SimInterstitial final : public SimFullScreen<mobile_ads::InterstitialAd> {
public:
    SimInterstitial(AdNetwork& n, int serial, std::string unit)
        : SimFullScreen(n, AdFormat::Interstitial, serial, std::move(unit)) {}
    void show() override { begin_show({}); }
};

class SimRewarded final : public SimFullScreen<mobile_ads::RewardedAd> {
public:
    SimRewarded(AdNetwork& n, int serial, std::string unit)
        : SimFullScreen(n, AdFormat::Rewarded, serial, std::move(unit)) {}
    void show(std::function<void(const mobile_ads::Reward&)> earned) override { begin_show(std::move(earned)); }
};

class SimRewardedInterstitial final : public SimFullScreen<mobile_ads::RewardedInterstitialAd> {
public:
    SimRewardedInterstitial(AdNetwork& n, int serial, std::string unit)
        : SimFullScreen(n, AdFormat::RewardedInterstitial, serial, std::move(unit)) {}
    void show(std::function<void(const mobile_ads::Reward&)> earned) override { begin_show(std::move(earned)); }
};

class SimAppOpen final : public SimFullScreen<mobile_ads::AppOpenAd> {
public:
    SimAppOpen(AdNetwork& n, int serial, std::string unit)
        : SimFullScreen(n, AdFormat::AppOpen, serial, std::move(unit)) {}
    void show() override { begin_show({}); }
    std::string response_info() const override;
};

}  // namespace cm::sim
