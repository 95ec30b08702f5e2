// ads_knobs.cpp: knob names, defaults and value checks.
#include "app/ads_knobs.h"

#include <charconv>

#include "engine/world.h"

namespace cm {
namespace {

enum class Form { Flag, Seconds, Text, Consent, ConsentResult, Megabytes };

struct Knob {
    std::string_view name;
    Form form;
    std::string_view def;
    std::string_view meaning;
};

constexpr Knob kKnobs[] = {
    {"fill", Form::Flag, "1", "0 or 1: loads succeed"},
    {"latency", Form::Seconds, "0.5", "real seconds from a load request to its completion"},
    {"error", Form::Text, "No fill", "error text of a failed load"},
    {"view", Form::Seconds, "3", "real seconds a shown full-screen ad stays before it closes itself"},
    {"reward-after", Form::Seconds, "2", "real seconds into a rewarded show when the reward is earned"},
    {"consent", Form::Consent, "not-required", "consent status at start: unknown, not-required, required, obtained"},
    {"consent-result", Form::ConsentResult, "obtained", "outcome of gathering consent: a status, or error:TEXT"},
    {"init", Form::Flag, "1", "0 or 1: SDK initialisation reports a status"},
    {"memory", Form::Megabytes, "4096", "the device's system memory in MB"},
    {"clock", Form::Seconds, "0", "moves the simulator's wall clock ahead by this many seconds"},
};

bool is_status(std::string_view v) {
    return v == "unknown" || v == "not-required" || v == "required" || v == "obtained";
}

bool is_number(std::string_view v, double& d) {
    auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

}  // namespace

bool AdsKnobs::set(World& world, std::string_view knob, std::string_view value, std::string& error) {
    const Knob* k = nullptr;
    for (const Knob& c : kKnobs)
        if (c.name == knob) k = &c;
    if (!k) {
        error = "unknown ads knob '" + std::string(knob) + "'";
        return false;
    }
    double d = 0;
    bool ok = true;
    switch (k->form) {
    case Form::Flag: ok = value == "0" || value == "1"; break;
    case Form::Seconds: ok = is_number(value, d) && d >= 0; break;
    case Form::Megabytes: ok = is_number(value, d) && d >= 0 && d <= 1e9; break;
    case Form::Text: break;
    case Form::Consent: ok = is_status(value); break;
    case Form::ConsentResult: ok = is_status(value) || value.starts_with("error:"); break;
    }
    if (!ok) {
        error = "ads " + std::string(knob) + ": " + std::string(k->meaning);
        return false;
    }
    if (k->form == Form::Megabytes) world.app().set_system_memory_mb(static_cast<int>(d));
    values_[std::string(knob)] = std::string(value);
    return true;
}

const std::string& AdsKnobs::get(std::string_view knob) const {
    static const std::string none;
    auto it = values_.find(knob);
    return it == values_.end() ? none : it->second;
}

std::string AdsKnobs::help() {
    std::string s;
    for (const Knob& k : kKnobs)
        s += "    " + std::string(k.name) + " (default " + std::string(k.def) + "): " + std::string(k.meaning) + "\n";
    return s;
}

}  // namespace cm
