#pragma once
// combat_fixture.h: a game world whose templates are small object trees made in code.
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"
#include "game_world_fixture.h"

namespace cm::test {

// Each template is an object named after it with `pieces` children named "Piece".
class TreeTemplates : public EmptyContent {
public:
    TemplateRef add(const std::string& name, int pieces = 0) {
        auto& t = *list.emplace_back(std::make_unique<Template>(Template{name, static_cast<int>(list.size())}));
        sizes.push_back(pieces);
        return &t;
    }
    GameObject* build_template(World& world, const Template& t) override {
        GameObject& root = world.create_object(t.name);
        for (int i = 0; i < sizes[static_cast<size_t>(t.index)]; ++i) world.create_object("Piece", &root.transform());
        return &root;
    }
    TemplateRef find_template(std::string_view name) const override {
        for (const auto& t : list)
            if (t->name == name) return t.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<Template>> list;
    std::vector<int> sizes;
};

class CombatWorldTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        world->set_content(&templates);
    }
    // Live objects of that name (destroyed ones leave at the end of their frame).
    int count_named(const std::string& name) const {
        int n = 0;
        for (GameObject* o : world->objects())
            if (o->name() == name && !o->destroy_pending()) ++n;
        return n;
    }
    // Fixed steps of 0.02 s, one per frame.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world->step(0.02);
    }

    TreeTemplates templates;
};

}  // namespace cm::test
