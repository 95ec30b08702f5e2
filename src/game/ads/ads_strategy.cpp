// ads_strategy.cpp: the ad-break timer and the interstitial button.
#include "ads/ads_strategy.h"

#include "common/ad_requests.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

// Accumulates frame time until adTimer is reached, then shows Loading, stores 1 under "ads" and
// stops itself. EarnedReward() ends the break and restarts the count from zero, whereas
// Timertrue() and Timerfalse() pause and resume it with the accumulated time kept. Once retired,
// an instance no longer counts, whatever stoptimer says.
void AdsStrategy::start() {
    Instance = this;
    stoptimer = false;
    world().set_time_scale(1);
    world().store().set_int("ads", 0);
}

void AdsStrategy::update() {
    if (stoptimer || retired_) return;
    timer += world().delta_time();
    if (timer < static_cast<float>(adTimer)) return;
    Loading->set_active(true);
    world().store().set_int("ads", 1);
    // Stops the count so that the break is raised once, not on every later frame.
    stoptimer = true;
}

void AdsStrategy::EarnedReward() {
    Loading->set_active(false);
    world().set_time_scale(1);
    stoptimer = false;
    timer = 0;
    world().store().set_int("ads", 0);
}

void AdsStrategy::Timertrue() {
    stoptimer = true;
    world().store().set_int("ads", 0);
}

// Delay is named by string, so renaming the method means changing this text and its registration
// too.
void AdsStrategy::Timerfalse() { invoke("Delay", 0); }

void AdsStrategy::Delay() { stoptimer = false; }

void AdsStrategy::on_disable() { retire_instance(); }

void AdsStrategy::on_destroy() { retire_instance(); }

void AdsStrategy::retire_instance() {
    // Clearing Instance makes a second call harmless, as when on_destroy() follows on_disable().
    if (AdsStrategy* s = Instance.get()) {
        s->retired_ = true;
        Instance = nullptr;
    }
}

void AdsStrategy::describe(TypeBuilder<AdsStrategy>& t) {
    t.static_field("Instance", &AdsStrategy::Instance)
        .field("timer", &AdsStrategy::timer)
        .field("adTimer", &AdsStrategy::adTimer)
        .field("stoptimer", &AdsStrategy::stoptimer)
        .field("Loading", &AdsStrategy::Loading)
        .op("EarnedReward", &AdsStrategy::EarnedReward)
        .op("Timertrue", &AdsStrategy::Timertrue)
        .op("Timerfalse", &AdsStrategy::Timerfalse)
        .op("Delay", &AdsStrategy::Delay);
}

void ShowInterstital::ShowInterStitial() { ads::ShowInterstitialAd_Loading_Admob(); }

void ShowInterstital::describe(TypeBuilder<ShowInterstital>& t) {
    t.op("ShowInterStitial", &ShowInterstital::ShowInterStitial);
}

}  // namespace cm
