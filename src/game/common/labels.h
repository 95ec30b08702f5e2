#pragma once
// labels.h: the texts the game writes for numbers.
#include <string>

namespace cm {

// A slider value rounded to the nearest whole number, halves to even, then "%": 37.5 -> "38%".
std::string percentage_label(float value);

// Money in plain decimal, then "$": 250 -> "250$".
std::string money_label(int amount);

}  // namespace cm
