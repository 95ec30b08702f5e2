// ad_network.cpp: the simulated network: its event queue, loads, consent, initialisation and app state.
#include "packages/ads/ad_network.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/fault.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "packages/ads/sim_ads.h"

namespace cm {

using namespace mobile_ads;

namespace {

// Heap order: the earliest due, then the first queued, on top.
struct Later {
    // The standard heap functions put the largest element on top, so the comparison is reversed:
    // an entry that should run later counts as smaller. Written as (due, seq), the entries (2.0,
    // 5), (2.0, 3) and (1.5, 9) leave the heap as 9, 3, 5.
    template <class T> bool operator()(const T& a, const T& b) const {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
};

// A handler's configuration fault (already logged) ends that handler only, not the other events.
template <class F> void deliver(const F& fire) {
    // Other exception types are not caught here and pass out through the caller.
    try {
        fire();
    } catch (const ConfigFault&) {}
}

// Screen widths of the simulated phone, in density-independent pixels.
constexpr int kPortraitWidth = 412;
constexpr int kLandscapeWidth = 915;
// Clocks compare within this, as the engine's waits do.
constexpr double kClockSlack = 1e-6;

// Indexed by the numeric value of ConsentStatus, both for printing and for parsing, so the entries
// must keep the enumerators' order.
constexpr std::string_view kStatusNames[] = {"unknown", "not-required", "required", "obtained"};

}  // namespace

std::string_view format_name(AdFormat format) {
    // Must stay in the order of AdFormat, whose value is the index.
    static constexpr std::string_view names[] = {"banner", "interstitial", "rewarded", "rewarded-interstitial",
                                                 "app-open"};
    return names[static_cast<int>(format)];
}

std::string_view consent_status_name(ConsentStatus status) { return kStatusNames[static_cast<int>(status)]; }

bool parse_consent_status(std::string_view text, ConsentStatus& out) {
    // The match is exact, and out keeps its old value when no name fits. The bound must follow the
    // size of kStatusNames.
    for (int i = 0; i < 4; ++i)
        if (kStatusNames[i] == text) {
            out = static_cast<ConsentStatus>(i);
            return true;
        }
    return false;
}

namespace mobile_ads {

std::string AdSize::to_string() const {
    std::string wh = std::to_string(width) + "x" + std::to_string(height);
    if (!anchored_adaptive) return wh;
    // kFullWidth is a marker rather than a measured width, so it is not printed as a number.
    // create_banner_view replaces it with the screen width, after which the size prints as, say,
    // "adaptive 412x62".
    return width == kFullWidth ? "adaptive full width" : "adaptive " + wh;
}

std::string AdError::to_string() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

std::string ResponseInfo::to_string() const { return "{ResponseId: " + response_id + ", Adapter: " + adapter + "}"; }

std::string_view app_state_name(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

AdsSdk* AdsSdk::of(const World& world) { return AdNetwork::of(world); }

}  // namespace mobile_ads

// self_ owns only a cell holding this pointer, not the network itself. Ads keep weak handles on
// that cell, so once the network is destroyed their network() returns null instead of a dangling
// pointer.
AdNetwork::AdNetwork() : self_(std::make_shared<AdNetwork*>(this)) {}

AdNetwork* AdNetwork::of(const World& world) { return world.find_object_of_type<AdNetwork>(); }

void AdNetwork::after(double seconds, std::function<void()> fire) {
    // The growing sequence number keeps events with equal due times in the order they were queued.
    queue_.push_back({world().real_time() + seconds, next_seq_++, std::move(fire)});
    std::push_heap(queue_.begin(), queue_.end(), Later{});
}

void AdNetwork::update() {
    double now = world().real_time() + kClockSlack;
    // Events queued while delivering wait for the next update, so no handler runs inside the call
    // that caused it.
    uint64_t limit = next_seq_;
    // If next_seq_ was 10 on entry, events 0 to 9 may run. A handler calling after(0) queues
    // number 10, which ends the loop when it reaches the top, even though it is already due.
    while (!queue_.empty() && queue_.front().due <= now && queue_.front().seq < limit) {
        std::pop_heap(queue_.begin(), queue_.end(), Later{});
        // The event leaves the queue before it runs, because a handler may call after() and so
        // reorder or reallocate queue_. It also means that a handler that throws is not run again.
        std::function<void()> fire = std::move(queue_.back().fire);
        queue_.pop_back();
        deliver(fire);
    }
}

void AdNetwork::trace(std::string_view op, std::string_view format, int index, std::string_view detail) const {
    // Events that concern no particular ad pass an empty format and index -1.
    std::pair<std::string_view, Value> fields[] = {{"op", Value::of(std::string(op))},
                                                   {"format", Value::of(std::string(format))},
                                                   {"index", Value::of(static_cast<double>(index))},
                                                   {"detail", Value::of(std::string(detail))}};
    world().emit("ads", fields);
}

void AdNetwork::on_application_pause(bool paused) {
    AppState state = paused ? AppState::Background : AppState::Foreground;
    trace("app-state", "", -1, app_state_name(state));
    // Handlers run inside this call, not from the queue. Iterating over a copy lets a handler add
    // or remove handlers; one removed during the round is still told of this change, and one added
    // waits for the next.
    auto handlers = app_state_handlers_;
    for (auto& entry : handlers) deliver([&] { entry.second(state); });
}

int AdNetwork::add_app_state_handler(std::function<void(AppState)> handler) {
    // Tokens start at 1 and are not reused, so a stale token cannot remove someone else's handler.
    app_state_handlers_.emplace_back(next_token_, std::move(handler));
    return next_token_++;
}

void AdNetwork::remove_app_state_handler(int token) {
    std::erase_if(app_state_handlers_, [token](const auto& e) { return e.first == token; });
}

void AdNetwork::set_ios_app_pause_on_background(bool pause) {
    ios_app_pause = pause;
    trace("ios-app-pause", "", -1, pause ? "true" : "false");
}

void AdNetwork::set_raise_ad_events_on_main_thread(bool main_thread) {
    events_on_main_thread = main_thread;
    trace("events-on-main-thread", "", -1, main_thread ? "true" : "false");
}

void AdNetwork::set_request_configuration(const RequestConfiguration& c) {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    trace("request-configuration", "", -1,
          std::string("child-directed=") + flag(c.tag_for_child_directed_treatment) +
              " under-age=" + flag(c.tag_for_under_age_of_consent) + " same-app-key=" + flag(c.same_app_key_enabled));
}

void AdNetwork::initialize(std::function<void(const InitializationStatus*)> done) {
    trace("initialize", "", -1, "");
    // The outcome is fixed when initialisation is requested; changing settings.init before the
    // next update does not affect it. The status lives on the stack, so done must copy whatever it
    // wants to keep.
    after(0, [this, done = std::move(done), ok = settings.init] {
        trace("initialized", "", -1, ok ? sim::kAdapter : "no status");
        if (!ok) return done(nullptr);
        InitializationStatus status{std::string(sim::kAdapter)};
        done(&status);
    });
}

void AdNetwork::gather_consent(std::function<void(const std::string* error)> done) {
    trace("consent-gather", "", -1, consent_status_name(settings.consent));
    // The outcome, error and form time are captured now, but settings.consent is read when the
    // event runs, so a status changed in between decides whether a form appears.
    after(0, [this, done = std::move(done), fails = settings.consent_fails, result = settings.consent_result,
              error = settings.consent_error, form_seconds = settings.consent_form]() mutable {
        // A failure leaves the consent status as it was. The error pointer refers to this
        // closure's own string and is good only during the call.
        if (fails) {
            trace("consent-failed", "", -1, error);
            return done(&error);
        }
        // With the default settings the status is NotRequired, so it becomes Obtained without a
        // form. Required and Unknown go on to the form.
        if (settings.consent != ConsentStatus::Required && settings.consent != ConsentStatus::Unknown)
            return answer_consent(result, std::move(done));
        trace("consent-form", "", -1, consent_status_name(result));
        // With no form time the answer comes within this same event, and consentFormOnScreen is
        // never set.
        if (form_seconds <= 0) return answer_consent(result, std::move(done));
        show_consent_form(form_seconds, [this, result, done = std::move(done)] { answer_consent(result, done); });
    });
}

void AdNetwork::answer_consent(ConsentStatus result, std::function<void(const std::string* error)> done) {
    // The status is stored before done runs, so a callback that reads consent_status() sees the
    // new value.
    settings.consent = result;
    trace("consent-updated", "", -1, consent_status_name(result));
    done(nullptr);
}

void AdNetwork::show_consent_form(double seconds, std::function<void()> answer) {
    answer_consent_ = std::move(answer);
    consentFormOnScreen = true;
    // The number ties a timer to its form. If form 1 is answered early and form 2 opens, form 1's
    // timer still fires but carries 1, which no longer matches.
    const int form = ++consent_forms_;
    // Unanswered, the form answers itself after its time, as a full-screen ad closes itself.
    after(seconds, [this, form] { answer_consent_form(form); });
}

void AdNetwork::answer_consent_form(int form) {
    if (!answer_consent_ || form != consent_forms_) return;
    // The stored answer is emptied before it is called, so the player's answer and the timer
    // cannot both deliver it, and the callback may open another form.
    auto answer = std::exchange(answer_consent_, nullptr);
    consentFormOnScreen = false;
    answer();
}

void AdNetwork::AnswerConsentForm() {
    // The form's number is taken now, so two calls before the next update still answer only this
    // form, and only once.
    if (answer_consent_) after(0, [this, form = consent_forms_] { answer_consent_form(form); });
}

std::shared_ptr<BannerView> AdNetwork::create_banner_view(std::string_view unit_id, AdSize size, AdPosition position) {
    // The height is 15% of the width, rounded and held between 50 and 90. Portrait gives 412 *
    // 0.15 = 61.8, so 62; landscape gives 137, cut to 90; a width of 320 gives 48, raised to 50.
    if (size.anchored_adaptive) {
        int screen = settings.landscape ? kLandscapeWidth : kPortraitWidth;
        size.width = size.width == AdSize::kFullWidth ? screen : size.width;
        size.height = std::clamp(static_cast<int>(std::lround(size.width * 0.15)), 50, 90);
    }
    auto view = std::make_shared<sim::SimBannerView>(*this, next_serial(AdFormat::Banner), std::string(unit_id), size,
                                                     position);
    view->trace("create", view->to_string());
    return view;
}

template <class Ad, class Sim>
void AdNetwork::load_full_screen(AdFormat format, std::string_view unit_id, LoadCompletion<Ad> done) {
    // The serial is taken at the request, so loads are numbered in request order and a failed load
    // uses one up too.
    int serial = next_serial(format);
    trace("load", format_name(format), serial, unit_id);
    // Latency, fill and error are those in force at the request; later changes to the settings
    // affect later loads only. The ad object is not created until this event runs.
    after(settings.latency, [this, format, serial, unit = std::string(unit_id), done = std::move(done),
                             fill = settings.fill, error = settings.error] {
        if (fill) {
            trace("loaded", format_name(format), serial, unit);
            return done(std::make_shared<Sim>(*this, serial, unit), nullptr);
        }
        // Both arguments are null here, so a completion must not take a null ad to mean that an
        // error is present.
        if (error.empty()) {
            trace("load-failed", format_name(format), serial, "neither ad nor error");
            return done(nullptr, nullptr);
        }
        // The error lives on the stack, so the pointer must not be kept after done returns.
        AdError e{3, error, std::string(sim::kDomain)};
        trace("load-failed", format_name(format), serial, e.to_string());
        done(nullptr, &e);
    });
}

// The four loaders differ only in the format and the simulated class they pass on; the request's
// contents play no part in the outcome.
void AdNetwork::load_interstitial(std::string_view unit_id, const AdRequest&, LoadCompletion<InterstitialAd> done) {
    load_full_screen<InterstitialAd, sim::SimInterstitial>(AdFormat::Interstitial, unit_id, std::move(done));
}

void AdNetwork::load_rewarded(std::string_view unit_id, const AdRequest&, LoadCompletion<RewardedAd> done) {
    load_full_screen<RewardedAd, sim::SimRewarded>(AdFormat::Rewarded, unit_id, std::move(done));
}

void AdNetwork::load_rewarded_interstitial(std::string_view unit_id, const AdRequest&,
                                           LoadCompletion<RewardedInterstitialAd> done) {
    load_full_screen<RewardedInterstitialAd, sim::SimRewardedInterstitial>(AdFormat::RewardedInterstitial, unit_id,
                                                                           std::move(done));
}

void AdNetwork::load_app_open(std::string_view unit_id, const AdRequest&, LoadCompletion<AppOpenAd> done) {
    load_full_screen<AppOpenAd, sim::SimAppOpen>(AdFormat::AppOpen, unit_id, std::move(done));
}

LocalTime AdNetwork::local_now() const {
    using namespace std::chrono;
    // A fixed start date keeps runs repeatable.
    constexpr sys_days kStart = year{2024} / June / 1;
    // The clock starts at 09:00 and is rounded to the millisecond. With 1.5 seconds of real time
    // and an offset of 3600 it reads 10:00:01.500.
    auto elapsed = milliseconds(std::llround((world().real_time() + settings.clock_offset) * 1000));
    return time_point_cast<milliseconds>(kStart + hours(9)) + elapsed;
}

void AdNetwork::banner_on_screen(const ShownBanner& banner, bool on) {
    // The count is not checked against the list, so callers must report changes only. Removal goes
    // by serial because several banners may share a unit id.
    bannersOnScreen += on ? 1 : -1;
    if (on)
        shown_banners_.push_back(banner);
    else
        std::erase_if(shown_banners_, [&](const ShownBanner& b) { return b.serial == banner.serial; });
}

void AdNetwork::full_screen_on_screen(const ShownFullScreen& ad, std::function<void()> close) {
    // Whether close is set tells arrival from departure. The same closure then serves as the "ad
    // is up" flag for full_screen_shown and CloseAd.
    fullScreenAdsOnScreen += close ? 1 : -1;
    adOnScreen = close ? std::string(format_name(ad.format)) : std::string();
    full_screen_ = ad;
    close_on_screen_ = std::move(close);
}

void AdNetwork::CloseAd() {
    // The queued copy holds the ad weakly and the ad ignores a second ordinary close, so repeated
    // calls, or an ad that goes away first, do no harm.
    if (close_on_screen_) after(0, close_on_screen_);
}

void AdNetwork::describe(TypeBuilder<AdNetwork>& t) {
    t.field("bannersOnScreen", &AdNetwork::bannersOnScreen)
        .field("adOnScreen", &AdNetwork::adOnScreen)
        .field("fullScreenAdsOnScreen", &AdNetwork::fullScreenAdsOnScreen)
        .field("consentFormOnScreen", &AdNetwork::consentFormOnScreen)
        .op("CloseAd", &AdNetwork::CloseAd)
        .op("AnswerConsentForm", &AdNetwork::AnswerConsentForm);
}

AdNetwork& attach_ad_network(World& world) {
    GameObject& o = world.create_object("AdNetwork");
    auto& network = o.add_component<AdNetwork>();
    world.keep_alive(o);
    return network;
}

void ConsentController::gather_consent(std::function<void(const std::string* error)> done) {
    // Without a network in the world nothing happens, and done is not called.
    if (AdNetwork* n = AdNetwork::of(world())) n->gather_consent(std::move(done));
}

void ConsentController::describe(TypeBuilder<ConsentController>&) {}

}  // namespace cm
