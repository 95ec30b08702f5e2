#pragma once
// assets.h: named stand-ins for clips, pictures, materials, shaders and animator controllers.
#include <map>
#include <string>
#include <string_view>

namespace cm {

struct Asset {
    std::string kind;  // "clip", "sprite", "material", "shader", "controller"
    std::string name;
    std::map<std::string, double, std::less<>> numbers;  // the few properties the game reads
    double number(std::string_view key, double def = 0) const {
        auto it = numbers.find(key);
        return it == numbers.end() ? def : it->second;
    }
};

// A spawnable object tree from the template file.
struct Template {
    std::string name;
    int index = -1;  // position in the template file
};

using AssetRef = const Asset*;
using TemplateRef = const Template*;

}  // namespace cm
