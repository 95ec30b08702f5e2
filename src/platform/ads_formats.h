#pragma once
// ads_formats.h: the ad formats the SDK loads: four full-screen kinds and the banner view,
// with their handlers.
#include <functional>
#include <memory>
#include <string>

#include "ads_types.h"

namespace cm::mobile_ads {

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

}  // namespace cm::mobile_ads
