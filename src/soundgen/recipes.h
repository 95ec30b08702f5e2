#pragma once
// recipes.h: every clip of the game, synthesised from its recipe (same samples every build).
#include <span>
#include <string_view>
#include <vector>

namespace cm::soundgen {

struct Recipe {
    std::string_view name;  // the clip's asset name
    double length;          // seconds; the asset table gives the same
    void (*make)(std::vector<float>& out);
};

// Every clip, in the asset table's order of kinds: interface, combat, world, voices, music.
std::span<const Recipe> recipes();

// Mono samples at kRate of the named clip; empty for an unknown name.
std::vector<float> synthesize(std::string_view name);

}  // namespace cm::soundgen
