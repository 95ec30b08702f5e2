#pragma once
// ads_capture.h: the simulated network's ads on a window, and a click on them.
#include <string>

#include "view/frame_capture.h"

namespace cm::view {

// Window pixels per density-independent pixel: 1 at a 720-pixel-high window.
inline float ads_scale(int height) { return static_cast<float>(height) / 720.f; }

// A click at (x, y) (window pixels, top-left origin) on the ads on screen: the full-screen ad's
// close button closes it, the consent dialog's button answers it. True when the ads took the
// click: a full-screen ad or the consent dialog takes every click, a banner those on it.
bool click_ads(World& world, const view::AdsView& ads, float x, float y);

// A full-screen ad or the consent form is up: no key, button, stick or pointer reaches the game.
bool screen_covered(const World& world);

// What of the ads on screen a click at (x, y) would meet, as click_ads takes them: "the
// Interstitial ad", "the consent form", "the banner ad UNIT"; empty for none.
std::string ad_at(const view::AdsView& ads, float x, float y);

}  // namespace cm::view
