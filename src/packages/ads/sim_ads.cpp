// sim_ads.cpp: how the simulated banner view and full-screen ads answer the game.
#include "packages/ads/sim_ads.h"

#include "engine/value.h"
#include "engine/world.h"

namespace cm::sim {

using mobile_ads::AdError;
using mobile_ads::AdValue;
using mobile_ads::Reward;

void SimBannerView::load(const mobile_ads::AdRequest&) {
    AdNetwork* n = network();
    if (!n || destroyed_) return;
    trace("load", unit_);
    const AdNetworkSettings& s = n->settings;
    // The closure owns the view, so the load finishes even if the game drops its last reference.
    // The outcome is fixed by the settings at the time of the request.
    n->after(s.latency, [self = shared_from_this(), filled = s.fill, error = s.error, late = s.late_load] {
        self->completed(filled, error, late);
    });
}

void SimBannerView::completed(bool filled, const std::string& error, bool late) {
    if (destroyed_ && !late) return;
    if (!filled) {
        AdError e{3, error, std::string(kDomain)};
        trace("load-failed", e.to_string());
        // The handler is copied before the call, as it may replace the view's handlers while
        // running.
        auto h = handlers.load_failed;
        if (h) h(e);
        return;
    }
    // Taken before loaded_ is set, so that a first load counts as an appearance. Reloading a
    // visible view gives true before and after and reports nothing; a hidden view waits for
    // show().
    bool was = visible();
    loaded_ = true;
    trace("loaded");
    auto h = handlers.loaded;
    if (h) h();
    visibility_changed(was);
}

void SimBannerView::show() { change(hidden_, false, "show"); }
void SimBannerView::hide() { change(hidden_, true, "hide"); }
void SimBannerView::destroy() { change(destroyed_, true, "destroy"); }

void SimBannerView::change(bool& flag, bool value, const char* op) {
    if (destroyed_) return;
    // Visibility must be read before the flag changes. Hiding a view that has not loaded is
    // traced, but it was invisible before and after, so the network is not told.
    bool was = visible();
    flag = value;
    trace(op);
    visibility_changed(was);
}

void SimBannerView::visibility_changed(bool was) {
    AdNetwork* n = network();
    bool now = visible();
    if (!n || was == now) return;
    n->banner_on_screen({serial_, unit_, size_, position_}, now);
    trace("on-screen", now ? "true" : "false");
    if (!now || impressed_) return;
    // Set when the event is queued, not when it is delivered, so hiding and showing again within a
    // frame cannot queue a second impression. Later reloads do not earn another either.
    impressed_ = true;
    AdValue value{n->settings.paid_value, n->settings.currency};
    n->after(0, [self = shared_from_this(), value] {
        if (self->destroyed_) return;
        self->trace("impression");
        auto impression = self->handlers.impression;
        if (impression) impression();
        // Checked again because the impression handler may have destroyed the view, in which case
        // no payment is reported.
        if (self->destroyed_) return;
        self->trace("paid", std::to_string(value.value) + " " + value.currency_code);
        auto paid = self->handlers.paid;
        if (paid) paid(value);
    });
}

std::string SimBannerView::to_string() const {
    // Indexed by AdPosition, so the order must match the enumerators.
    static constexpr const char* kPositions[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                                 "BottomLeft", "BottomRight", "Center"};
    return "BannerView #" + std::to_string(serial_) + " (" + unit_ + ", " + size_.to_string() + ", " +
           kPositions[static_cast<int>(position_)] + ")";
}

template <class Base> void SimFullScreen<Base>::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    trace("destroy");
    // An ad destroyed while up leaves the screen without its closed handler being called.
    if (on_screen_) leave_screen();
}

template <class Base> template <class F, class... A>
void SimFullScreen<Base>::raise(F H::*which, std::string_view op, std::string_view detail, bool regardless,
                                const A&... args) {
    // Dropped events are not traced either, while an event with no handler set still is.
    if (destroyed_ && !regardless) return;
    trace(op, detail);
    auto h = this->handlers.*which;
    if (h) h(args...);
}

template <class Base> void SimFullScreen<Base>::begin_show(std::function<void(const Reward&)> earned) {
    AdNetwork* n = network();
    if (!n || destroyed_) return;
    auto self = this->shared_from_this();
    const AdNetworkSettings& s = n->settings;
    trace("show");
    // Marked as shown before the error check, so even a failed show uses the ad up. A second call
    // reports "already been shown", whatever show_error says.
    bool again = std::exchange(shown_, true);
    if (again || !s.show_error.empty()) {
        AdError e{again ? 1 : 4, again ? "The ad has already been shown." : s.show_error, std::string(kDomain)};
        n->after(0, [self, e] { self->raise(&H::failed_to_show, "show-failed", e.to_string(), false, e); });
        return;
    }
    // Closing first sets closed_, so the open that follows raises only the opened event: no screen
    // time, impression, payment or reward.
    if (s.close_before_open) {
        n->after(0, [self] {
            self->close(false);
            self->open(true);
        });
        return;
    }
    n->after(0, [self] { self->open(false); });
    // The reward must fall within the view time: 2 of 3 seconds by default. When both are equal
    // the reward still comes first, because it is queued before the close.
    const bool rewards = earned && s.reward_after <= s.view;
    reward_at_ = rewards ? n->world().real_time() + s.reward_after : -1;
    if (rewards) {
        Reward r{s.reward_amount, "coins"};
        n->after(s.reward_after, [self, earned, r, twice = s.reward_twice] {
            for (int i = 0; i < (twice ? 2 : 1); ++i) {
                // Checked on each pass, since closing early forfeits the reward and the earned
                // callback may itself destroy the ad before a second one.
                if (self->destroyed_ || self->closed_) return;
                self->trace("reward", Value::of(r.amount).to_string());
                earned(r);
            }
        });
    }
    n->after(s.view, [self, twice = s.close_twice] {
        // If the player has already closed the ad, this call does nothing; the repeated close
        // still raises its event.
        self->close(false);
        if (twice) self->close(true);
    });
}

template <class Base> void SimFullScreen<Base>::open(bool regardless) {
    if (destroyed_ && !regardless) return;
    on_screen_ = !closed_;
    if (AdNetwork* n = network(); n && on_screen_)
        n->full_screen_on_screen({format_, unit_, n->world().real_time(), reward_at_},
                                 [weak = std::weak_ptr(this->shared_from_this())] {
                                     if (auto self = weak.lock()) self->close(false);
                                 });
    raise(&H::opened, "opened", {}, regardless);
    // The opened handler may have destroyed the ad, which clears on_screen_ and so skips the
    // impression and payment.
    AdNetwork* n = network();
    if (!n || !on_screen_) return;
    raise(&H::impression, "impression", {}, false);
    AdValue value{n->settings.paid_value, n->settings.currency};
    raise(&H::paid, "paid", std::to_string(value.value) + " " + value.currency_code, false, value);
}

template <class Base> void SimFullScreen<Base>::close(bool regardless) {
    if (!regardless && (destroyed_ || closed_)) return;
    // The state and the network's count are updated before the closed handler runs, so the handler
    // sees the screen free, and an ordinary close from inside it is ignored.
    closed_ = true;
    leave_screen();
    raise(&H::closed, "closed", {}, regardless);
}

template <class Base> void SimFullScreen<Base>::leave_screen() {
    // Both close and destroy come here; this check makes the network hear of the departure once,
    // keeping its count balanced.
    if (!on_screen_) return;
    on_screen_ = false;
    if (AdNetwork* n = network()) n->full_screen_on_screen(ShownFullScreen{}, {});
}

std::string SimAppOpen::response_info() const {
    return mobile_ads::ResponseInfo{"sim-app-open-" + std::to_string(serial_), std::string(kAdapter)}.to_string();
}

// The template's larger members are defined in this file only, so each base used by a class in the
// header must be instantiated here or linking fails.
template class SimFullScreen<mobile_ads::InterstitialAd>;
template class SimFullScreen<mobile_ads::RewardedAd>;
template class SimFullScreen<mobile_ads::RewardedInterstitialAd>;
template class SimFullScreen<mobile_ads::AppOpenAd>;

}  // namespace cm::sim
