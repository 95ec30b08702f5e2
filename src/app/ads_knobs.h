#pragma once
// ads_knobs.h: the runner's `ads KNOB V` settings of the simulated ad network.
#include <map>
#include <string>
#include <string_view>

namespace cm {

class World;

class AdsKnobs {
public:
    // Checks the knob and its value; "memory" goes to the device's reported memory at once.
    bool set(World& world, std::string_view knob, std::string_view value, std::string& error);
    const std::string& get(std::string_view knob) const;

    // Names, defaults and meanings, for --help.
    static std::string help();

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace cm
