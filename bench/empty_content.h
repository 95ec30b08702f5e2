#pragma once
// empty_content.h: a build list of one empty scene, for benchmarks that make their own objects.
#include <string_view>

#include "engine/world.h"

namespace cm::bench {

class EmptyContent final : public ContentSource {
public:
    int scene_count() const override { return 1; }
    bool build_scene(World&, int) override { return true; }
    GameObject* build_template(World&, const Template&) override { return nullptr; }
    AssetRef asset(std::string_view) const override { return nullptr; }
    TemplateRef find_template(std::string_view) const override { return nullptr; }
};

}  // namespace cm::bench
