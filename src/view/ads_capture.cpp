// ads_capture.cpp: where the network's banners, full-screen ad and consent form lie on a window.
#include "view/ads_capture.h"

#include "engine/world.h"
#include "packages/ads/ad_network.h"

namespace cm::view {
namespace {

using mobile_ads::AdPosition;

// Sizes in density-independent pixels.
constexpr float kMargin = 24;
constexpr float kCloseW = 140, kCloseH = 56;
constexpr float kDialogW = 560, kDialogH = 300;
constexpr float kAnswerW = 220, kAnswerH = 56;
// Below this the reward has come: the network's clocks compare within it.
constexpr double kRewardSlack = 1e-6;

// The results view string literals, so they stay valid for as long as an AdsView may keep them.
std::string_view format_title(AdFormat format) {
    switch (format) {
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::RewardedInterstitial: return "RewardedInterstitial";
    case AdFormat::AppOpen: return "AppOpen";
    default: return "Interstitial";
    }
}

// Scales the banner's size by s and sets it flush against the window's edges. In a 1280 × 720
// window (s = 1) a 320 × 50 banner at Bottom lies at x = (1280 - 320) / 2 = 480, y = 720 - 50 =
// 670.
Rect banner_rect(const ShownBanner& b, int width, int height, float s) {
    const float w = static_cast<float>(b.size.width) * s, h = static_cast<float>(b.size.height) * s;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float left = 0, centre = (W - w) / 2, right = W - w;
    const float top = 0, middle = (H - h) / 2, bottom = H - h;
    switch (b.position) {
    case AdPosition::Top: return {centre, top, w, h};
    case AdPosition::Bottom: return {centre, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: return {centre, middle, w, h};
    }
    // Reached only by a value outside the listed positions, which is treated as Top.
    return {centre, top, w, h};
}

void capture_full_screen(const ShownFullScreen& ad, double now, int width, float s, FullScreenAd& out) {
    out.format = format_title(ad.format);
    out.unit_id = ad.unit_id;
    const double left = ad.reward_at - now;
    // A negative reward_at means no reward to wait for. With reward_at 15 and now 10 the countdown
    // is 5; once the time has come it turns to -1, the same as for an ad without one, and
    // click_ads takes that as leave to close.
    out.seconds_to_reward = ad.reward_at >= 0 && left > kRewardSlack ? static_cast<float>(left) : -1;
    // Measured from the right edge: at width 1280 and s = 1 the button spans x from 1116 to 1256
    // and y from 24 to 80.
    out.close_button = {static_cast<float>(width) - (kMargin + kCloseW) * s, kMargin * s, kCloseW * s, kCloseH * s};
}

// Centres the panel, then the button within its width, a margin above its lower edge. At 1280 ×
// 720 the panel is at (360, 210) and the button at (530, 430).
ConsentDialog consent_dialog(int width, int height, float s) {
    const float w = kDialogW * s, h = kDialogH * s;
    const Rect panel{(static_cast<float>(width) - w) / 2, (static_cast<float>(height) - h) / 2, w, h};
    const float bw = kAnswerW * s, bh = kAnswerH * s;
    return {panel, {panel.x + (w - bw) / 2, panel.y + h - kMargin * s - bh, bw, bh}};
}

}  // namespace

void capture_ads(const World& world, int width, int height, AdsView& out) {
    // Reset before the early return, so a world without a network or an empty window shows no ads
    // left over from the last frame. Clearing keeps the banners' storage.
    out.banners.clear();
    out.full_screen_shown = false;
    out.full_screen = {};
    out.consent_shown = false;
    out.consent = {};
    const AdNetwork* network = AdNetwork::of(world);
    if (!network || width <= 0 || height <= 0) return;
    const float s = ads_scale(height);
    for (const ShownBanner& b : network->shown_banners())
        out.banners.push_back({banner_rect(b, width, height, s), b.unit_id});
    if (const ShownFullScreen* ad = network->full_screen_shown()) {
        out.full_screen_shown = true;
        capture_full_screen(*ad, world.real_time(), width, s, out.full_screen);
    }
    if (network->consent_form_shown()) {
        out.consent_shown = true;
        out.consent = consent_dialog(width, height, s);
    }
}

// Asks the network itself and not a captured view, so it is right between captures too. Banners
// don't count, as they cover just their own part.
bool screen_covered(const World& world) {
    const AdNetwork* network = AdNetwork::of(world);
    return network && (network->full_screen_shown() || network->consent_form_shown());
}

// Judges the click by the captured view, thus by what the player saw, and passes the action on to
// the network. The tests run from the topmost layer down: full-screen ad, consent form, banners.
bool click_ads(World& world, const view::AdsView& ads, float x, float y) {
    AdNetwork* network = AdNetwork::of(world);
    if (!network) return false;
    if (ads.full_screen_shown) {
        const FullScreenAd& ad = ads.full_screen;
        // During the countdown the button does nothing, yet the click is still taken and doesn't
        // fall through to the game.
        if (ad.seconds_to_reward < 0 && ad.close_button.contains(x, y)) network->CloseAd();
        return true;
    }
    if (ads.consent_shown) {
        if (ads.consent.accept_button.contains(x, y)) network->AnswerConsentForm();
        return true;
    }
    for (const BannerAd& b : ads.banners)
        if (b.rect.contains(x, y)) return true;
    return false;
}

// Must test the layers in click_ads' order, or the name given would differ from what takes the
// click.
std::string ad_at(const view::AdsView& ads, float x, float y) {
    if (ads.full_screen_shown) return "the " + std::string(ads.full_screen.format) + " ad";
    if (ads.consent_shown) return "the consent form";
    for (const BannerAd& b : ads.banners)
        if (b.rect.contains(x, y)) return "the banner ad " + std::string(b.unit_id);
    return {};
}

}  // namespace cm::view
