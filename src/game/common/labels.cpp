// labels.cpp: number labels.
#include "common/labels.h"

#include <cmath>
#include <cstdint>

namespace cm {

std::string percentage_label(float value) {
    // nearbyint rounds halves to even in the default rounding mode.
    double rounded = std::nearbyint(static_cast<double>(value));
    int32_t whole = std::isfinite(rounded) && std::fabs(rounded) < 2147483647.0 ? static_cast<int32_t>(rounded) : 0;
    return std::to_string(whole) + "%";
}

std::string money_label(int amount) { return std::to_string(amount) + "$"; }

}  // namespace cm
