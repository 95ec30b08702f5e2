#pragma once
// saturating.h: int arithmetic on saved and scene values that stops at the int limits instead of wrapping.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace cm {

// v held to the nearest value an int can store.
constexpr int saturate_to_int(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr int saturating_add(int a, int b) { return saturate_to_int(std::int64_t{a} + b); }

}  // namespace cm
