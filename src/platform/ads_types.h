#pragma once
// ads_types.h: the values the ads SDK takes and gives: test units, sizes, requests, errors,
// rewards, statuses and the local clock.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace cm::mobile_ads {

// The test unit of each format, as the network publishes them: they always serve test ads.
namespace test_unit {
inline constexpr std::string_view banner = "sim-test-banner-0000";
inline constexpr std::string_view interstitial = "sim-test-interstitial-0000";
inline constexpr std::string_view rewarded = "sim-test-rewarded-0000";
inline constexpr std::string_view rewarded_interstitial = "sim-test-rewarded-interstitial-0000";
inline constexpr std::string_view app_open = "sim-test-app-open-0000";
}  // namespace test_unit

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class AppState { Foreground, Background };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Local date and time, and spans of it.
using LocalTime = std::chrono::sys_time<std::chrono::milliseconds>;
using TimeSpan = std::chrono::milliseconds;

// A banner size in density-independent pixels. An anchored adaptive size is resolved by the SDK
// when a view is created, for the screen orientation of that moment.
struct AdSize {
    static constexpr int kFullWidth = -1;
    int width = 0;
    int height = 0;
    bool anchored_adaptive = false;

    static constexpr AdSize banner() { return {320, 50}; }
    static constexpr AdSize medium_rectangle() { return {300, 250}; }
    static constexpr AdSize iab_banner() { return {468, 60}; }
    static constexpr AdSize leaderboard() { return {728, 90}; }
    static constexpr AdSize current_orientation_anchored_adaptive(int width) { return {width, 0, true}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
    // "320x50", "adaptive 412x64", "adaptive full width".
    std::string to_string() const;
};

struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
    std::string domain;
    // The full text form: "Code: 3, Message: No fill, Domain: ...".
    std::string to_string() const;
};

// A paid event's amount in micro-units of the currency.
struct AdValue {
    int64_t value = 0;
    std::string currency_code;
};

struct Reward {
    double amount = 0;
    std::string type;
};

struct ResponseInfo {
    std::string response_id;
    std::string adapter;
    std::string to_string() const;
};

struct InitializationStatus {
    std::string adapter;
};

struct RequestConfiguration {
    bool tag_for_child_directed_treatment = false;
    bool tag_for_under_age_of_consent = false;
    bool same_app_key_enabled = false;
};

// "Foreground" or "Background".
std::string_view app_state_name(AppState state);

}  // namespace cm::mobile_ads
