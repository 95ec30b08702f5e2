#pragma once
// ads_knobs.h: the runner's `ads KNOB V` settings of the simulated ad network and analytics.
#include <string>
#include <string_view>

namespace cm {

class World;

class AdsKnobs {
public:
    // Checks the knob and its value and applies it to the world's simulated network at once
    // ("memory" to the device's reported memory); false with a message otherwise.
    static bool set(World& world, std::string_view knob, std::string_view value, std::string& error);

    // Names, defaults and meanings, for --help.
    static std::string help();
};

}  // namespace cm
