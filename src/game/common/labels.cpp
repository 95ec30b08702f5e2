// labels.cpp: number labels.
#include "common/labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cm {

std::string percentage_label(float value) {
    // nearbyint rounds halves to even in the default rounding mode.
    double rounded = std::nearbyint(static_cast<double>(value));
    int32_t whole = std::isfinite(rounded) && std::fabs(rounded) < 2147483647.0 ? static_cast<int32_t>(rounded) : 0;
    return std::to_string(whole) + "%";
}

std::string money_label(int amount) { return std::to_string(amount) + "$"; }

namespace {

// Whole numbers past int's range stop at its ends; NaN is 0.
int64_t saturated_whole(double whole) {
    if (std::isnan(whole)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::lowest(), hi = std::numeric_limits<int32_t>::max();
    return static_cast<int64_t>(whole < lo ? lo : whole > hi ? hi : whole);
}

// value with at least `digits` digits, zero-padded after the sign; at has room for 24 more.
char* padded(char* at, int64_t value, int digits) {
    if (value < 0) *at++ = '-';
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char tmp[24];
    const long length = std::to_chars(tmp, tmp + sizeof tmp, magnitude).ptr - tmp;
    for (long n = length; n < digits; ++n) *at++ = '0';
    return std::copy_n(tmp, length, at);
}

}  // namespace

void health_points_label(std::string& out, float health, float max_health) {
    char buf[64];
    char* at = padded(buf, saturated_whole(std::round(static_cast<double>(health))), 3);
    *at++ = '/';
    at = std::to_chars(at, buf + sizeof buf, max_health).ptr;
    out.assign(buf, at);
}

void ratio_label(std::string& out, int count, int of) {
    char buf[32];
    char* at = std::to_chars(buf, buf + 12, count).ptr;  // an int has at most 11 characters
    *at++ = '/';
    at = std::to_chars(at, buf + sizeof buf, of).ptr;
    out.assign(buf, at);
}

void whole_label(std::string& out, float value) {
    char buf[24];
    char* at = std::to_chars(buf, buf + sizeof buf, saturated_whole(std::trunc(static_cast<double>(value)))).ptr;
    out.assign(buf, at);
}

}  // namespace cm
