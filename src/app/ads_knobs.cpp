// ads_knobs.cpp: knob names, defaults, value checks, and where each value goes.
#include "app/ads_knobs.h"

#include <charconv>
#include <cmath>

#include "engine/world.h"
#include "packages/ads/ad_network.h"
#include "packages/analytics/analytics_sink.h"

namespace cm {
namespace {

// Takes settings for the simulated ad network as text, checks them and stores them. One table
// gives each knob its name, form, default and meaning; set looks the knob up there, tests the
// value against its form, finds the world's ad network and leaves the storing to apply. apply
// ignores its own parse results because set has already checked the value, so it must not be
// called without that check. A new knob needs a table entry and a branch in apply, or it would be
// taken for the analytics file path. help prints the same table.
enum class Form { Flag, NonNegative, Text, Consent, ConsentResult, Megabytes, Micros, Orientation, Path };

// The meaning has two uses: it is the help text and also the error message for a refused value, so
// it should say which values are allowed. The default is text for help only; set and apply do not
// read it.
struct Knob {
    std::string_view name;
    Form form;
    std::string_view def;
    std::string_view meaning;
};

constexpr Knob kKnobs[] = {
    {"fill", Form::Flag, "1", "0 or 1: loads succeed"},
    {"latency", Form::NonNegative, "0.5", "real seconds from a load request to its completion"},
    {"error", Form::Text, "No fill", "error text of a failed load (\"\": neither ad nor error)"},
    {"view", Form::NonNegative, "3", "real seconds a shown full-screen ad stays before it closes itself"},
    {"reward-after", Form::NonNegative, "2",
     "real seconds into a rewarded show when the reward is earned (none if the ad closes first)"},
    {"consent", Form::Consent, "not-required", "consent status at start: unknown, not-required, required, obtained"},
    {"consent-result", Form::ConsentResult, "obtained", "outcome of gathering consent: a status, or error:TEXT"},
    {"consent-form", Form::NonNegative, "0",
     "real seconds the consent form waits for the player's answer (0: answered at once)"},
    {"init", Form::Flag, "1", "0 or 1: SDK initialisation reports a status"},
    {"memory", Form::Megabytes, "4096", "the device's system memory in MB"},
    {"clock", Form::NonNegative, "-", "moves the simulator's wall clock ahead by this many seconds (ad expiry)"},
    {"paid", Form::Micros, "12345", "amount of each paid event, in micro-units (64-bit)"},
    {"currency", Form::Text, "USD", "currency code of paid events"},
    {"reward-amount", Form::NonNegative, "10", "amount of an earned reward"},
    {"show-error", Form::Text, "", "non-empty: every full-screen show fails with this message"},
    {"reward-twice", Form::Flag, "0", "0 or 1: a rewarded show reports its reward twice"},
    {"close-twice", Form::Flag, "0", "0 or 1: a full-screen ad reports its close twice"},
    {"close-before-open", Form::Flag, "0", "0 or 1: a full-screen ad reports its close before its open"},
    {"late-load", Form::Flag, "0", "0 or 1: a banner view destroyed while loading still reports its load"},
    {"orientation", Form::Orientation, "portrait", "portrait or landscape: sizes adaptive banners made from now on"},
    {"analytics", Form::Flag, "1", "0 or 1: the analytics handler reports itself initialised"},
    {"analytics-file", Form::Path, "-", "also append analytics events to this JSON-lines file"},
};

// The whole text must be one finite number. "3s" fails because parsing stops early, an empty value
// fails outright, and "inf" and "nan" parse but are not finite. Negative numbers pass, so the
// caller checks the range.
bool is_number(std::string_view v, double& d) {
    auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(d);
}

// Rejects "12.5", where parsing stops at the point, and a number too large for 64 bits, which
// from_chars reports as an error.
bool is_integer(std::string_view v, int64_t& i) {
    auto r = std::from_chars(v.data(), v.data() + v.size(), i);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

// Puts an already checked value where it belongs.
bool apply(World& world, AdNetwork& n, std::string_view knob, std::string_view value, std::string& error) {
    AdNetworkSettings& s = n.settings;
    double d = 0;
    is_number(value, d);
    bool flag = value == "1";
    if (knob == "fill")
        s.fill = flag;
    else if (knob == "latency")
        s.latency = d;
    else if (knob == "error")
        s.error = value;
    else if (knob == "view")
        s.view = d;
    else if (knob == "reward-after")
        s.reward_after = d;
    else if (knob == "consent")
        parse_consent_status(value, s.consent);
    else if (knob == "consent-result") {
        s.consent_fails = value.starts_with("error:");
        if (s.consent_fails)
            s.consent_error = value.substr(6);
        else
            parse_consent_status(value, s.consent_result);
    } else if (knob == "consent-form")
        s.consent_form = d;
    else if (knob == "init")
        s.init = flag;
    else if (knob == "memory")
        world.app().set_system_memory_mb(static_cast<int>(d));
    else if (knob == "clock")
        s.clock_offset += d;
    else if (knob == "paid")
        is_integer(value, s.paid_value);
    else if (knob == "currency")
        s.currency = value;
    else if (knob == "reward-amount")
        s.reward_amount = d;
    else if (knob == "show-error")
        s.show_error = value;
    else if (knob == "reward-twice")
        s.reward_twice = flag;
    else if (knob == "close-twice")
        s.close_twice = flag;
    else if (knob == "close-before-open")
        s.close_before_open = flag;
    else if (knob == "late-load")
        s.late_load = flag;
    else if (knob == "orientation")
        s.landscape = value == "landscape";
    else {
        AnalyticsSink* a = AnalyticsSink::of(world);
        if (!a) return error = "ads " + std::string(knob) + ": this world has no analytics", false;
        if (knob == "analytics")
            a->isInitialized = flag;
        else
            return a->write_to(std::string(value), error);
    }
    return true;
}

}  // namespace

// Returns false with the reason in error. An unknown name, a refused value and a missing network
// are found in that order, all before anything in the world is changed.
bool AdsKnobs::set(World& world, std::string_view knob, std::string_view value, std::string& error) {
    const Knob* k = nullptr;
    for (const Knob& c : kKnobs)
        if (c.name == knob) k = &c;
    if (!k) {
        error = "unknown ads knob '" + std::string(knob) + "'";
        return false;
    }
    // The parsed results are scratch for the checks; apply gets the text and parses it again.
    double d = 0;
    int64_t i = 0;
    mobile_ads::ConsentStatus status;
    bool ok = true;
    switch (k->form) {
    case Form::Flag: ok = value == "0" || value == "1"; break;
    case Form::NonNegative: ok = is_number(value, d) && d >= 0; break;
    // The upper limit keeps the later cast to int in range, since 1e9 is below the 32-bit maximum
    // of 2,147,483,647.
    case Form::Megabytes: ok = is_number(value, d) && d >= 0 && d <= 1e9; break;
    // Read as an integer because a double cannot hold every 64-bit amount exactly; negative
    // amounts are accepted.
    case Form::Micros: ok = is_integer(value, i); break;
    case Form::Text: break;
    case Form::Path: ok = !value.empty(); break;
    case Form::Consent: ok = parse_consent_status(value, status); break;
    // Whatever follows the prefix is accepted, even nothing.
    case Form::ConsentResult: ok = parse_consent_status(value, status) || value.starts_with("error:"); break;
    case Form::Orientation: ok = value == "portrait" || value == "landscape"; break;
    }
    if (!ok) {
        // A bad value for fill gives "ads fill: 0 or 1: loads succeed".
        error = "ads " + std::string(knob) + ": " + std::string(k->meaning);
        return false;
    }
    // Required for every knob, including memory and the analytics ones, which store nothing in the
    // network.
    AdNetwork* n = AdNetwork::of(world);
    if (!n) {
        error = "ads " + std::string(knob) + ": this world has no simulated ad network";
        return false;
    }
    return apply(world, *n, knob, value, error);
}

std::string AdsKnobs::help() {
    std::string s;
    for (const Knob& k : kKnobs) {
        // A "-" in the table means there is no default and prints as none, while an empty default
        // prints as a pair of quotes. The first line reads: fill (default "1"): 0 or 1: loads
        // succeed.
        std::string def = k.def == "-" ? "none" : "\"" + std::string(k.def) + "\"";
        s += "    " + std::string(k.name) + " (default " + def + "): " + std::string(k.meaning) + "\n";
    }
    return s;
}

}  // namespace cm
