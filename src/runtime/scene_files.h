#pragma once
// scene_files.h: the content folder: the build list of scenes, the templates and the asset table.
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"

namespace cm {

class Registry;

class SceneFiles final : public ContentSource {
public:
    // Reads content_dir/build.json and what it lists; false with a message on a bad file.
    bool open(const std::string& content_dir, const Registry& registry, std::string& error);
    // Builds every scene and template into a scratch world: the first bad field is reported.
    bool validate(std::string& error);

    int scene_count() const override { return static_cast<int>(scenes_.size()); }
    bool build_scene(World& world, int build_index) override;
    GameObject* build_template(World& world, const Template& t) override;
    AssetRef asset(std::string_view name) const override;
    TemplateRef find_template(std::string_view name) const override;
    const std::string& last_error() const { return last_error_; }

    SceneFiles();
    ~SceneFiles() override;

private:
    // Parses scene index and reads it into a plan; false with last_error_ set.
    bool plan_scene(int index);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    const Registry* registry_ = nullptr;
    std::vector<std::string> scenes_;
    std::vector<std::unique_ptr<Template>> templates_;
    std::vector<std::unique_ptr<Asset>> assets_;
    std::string last_error_;
    Log scratch_log_;
};

}  // namespace cm
