// material.cpp: materials (colour properties and shader keywords) and the scene's render settings.
#include <algorithm>

#include "engine/reflect.h"
#include "engine/scene_components.h"
#include "engine/world.h"

namespace cm {

// Gives materials colour access by property name and a keyword list without repeats, and finds
// shaders and the render settings in force. The describe functions register the same fields and
// setters by name, so a name there and its member must stay in step. Unknown names are not errors:
// reads get a default, writes do nothing, lookups return null.
Color Material::get_color(std::string_view property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emissionColor;
    return {0, 0, 0, 1};
}

void Material::set_color(std::string_view property, Color value) {
    if (property == "_Color")
        color = value;
    else if (property == "_EmissionColor")
        emissionColor = value;
}

void Material::enable_keyword(std::string_view keyword) {
    // The test keeps enabling idempotent: the same keyword twice leaves one entry.
    if (!is_keyword_enabled(keyword)) shaderKeywords.push_back(std::string(keyword));
}

void Material::disable_keyword(std::string_view keyword) {
    auto& k = shaderKeywords.items();
    // Removes every match, so repeats that came in through the shaderKeywords field go too.
    k.erase(std::remove(k.begin(), k.end(), keyword), k.end());
}

bool Material::is_keyword_enabled(std::string_view keyword) const {
    const auto& k = shaderKeywords.items();
    return std::find(k.begin(), k.end(), keyword) != k.end();
}

void Material::describe(TypeBuilder<Material>& t) {
    t.asset_field("shader", &Material::shader, "shader")
        .field("color", &Material::color)
        .field("emissionColor", &Material::emissionColor)
        .field("shaderKeywords", &Material::shaderKeywords)
        .op("SetColor", &Material::set_color)
        .op("EnableKeyword", &Material::enable_keyword)
        .op("DisableKeyword", &Material::disable_keyword);
}

AssetRef find_shader(const World& world, std::string_view name) {
    const ContentSource* content = world.content();
    AssetRef a = content ? content->asset(name) : nullptr;
    // Names are looked up across asset kinds, so an asset of another kind with this name is
    // refused.
    return a && a->kind == "shader" ? a : nullptr;
}

RenderSettings* RenderSettings::of(const World& world) {
    // The first enabled settings on a live, active object win, so world order decides between
    // several.
    for (GameObject* o : world.objects()) {
        if (o->destroy_pending() || !o->active_in_hierarchy()) continue;
        if (auto* r = o->get_component<RenderSettings>(); r && r->enabled()) return r;
    }
    return nullptr;
}

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    t.field("skybox", &RenderSettings::skybox).field("ambientLight", &RenderSettings::ambientLight);
}

}  // namespace cm
