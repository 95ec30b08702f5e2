#pragma once
// labels.h: the texts the game writes for numbers.
#include <string>

namespace cm {

// A slider value rounded to the nearest whole number, halves to even, then "%": 37.5 -> "38%".
std::string percentage_label(float value);

// Money in plain decimal, then "$": 250 -> "250$".
std::string money_label(int amount);

// The HUD's labels write into out, so a caller that keeps out allocates only when it grows.
// Health rounded (halves away from zero) to at least three digits, "/", the maximum in its
// shortest form: (7.6, 100) -> "008/100", (75, 100.5) -> "075/100.5".
void health_points_label(std::string& out, float health, float max_health);
// "7/60".
void ratio_label(std::string& out, int count, int of);
// A value truncated toward zero, in decimal: 37.9 -> "37", -2.5 -> "-2"; out of int range it
// stops at the range's end, NaN reads 0.
void whole_label(std::string& out, float value);

}  // namespace cm
