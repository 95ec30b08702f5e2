// The elements that the level scripts reach by a fixed index are checked when the gameplay
// scene loads: each gap is one error line naming component, field, index and what it lacks,
// and the level still loads and sets up.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace cm::test {
namespace {

using nlohmann::json;

// The object with id in a scene's object trees, or null.
json* scene_object(json& objects, std::string_view id) {
    // Searches depth first and returns a pointer into the tree itself, so callers edit the scene
    // in place. Adding or erasing array elements can invalidate it.
    for (json& o : objects) {
        // An object without an id reads as the empty string instead of throwing.
        if (o.value("id", "") == id) return &o;
        if (o.contains("children"))
            if (json* found = scene_object(o["children"], id)) return found;
    }
    return nullptr;
}

// A broken copy of the shipped gameplay scene: what it changes and the lines its load logs.
struct BrokenScene {
    // The level counts from 0, so level 1 is the one shown as "Level 2". The change gets the
    // scene's "objects" array, and the errors leave out the "fixed index: " prefix, which the test
    // adds.
    const char* name;
    int level;
    std::function<void(json& objects)> change;
    std::vector<std::string> errors;  // "fixed index:" lines, in order; empty: none
};

// Lets a failing case print its name; otherwise the test library would have to show the struct in
// some form of its own.
std::ostream& operator<<(std::ostream& os, const BrokenScene& c) { return os << c.name; }

// Finds the first component of type on the object. It throws instead of returning null, so a case
// naming something the shipped scene no longer has fails with a message rather than testing an
// unchanged scene.
json& component(json& objects, std::string_view id, std::string_view type) {
    json* o = scene_object(objects, id);
    if (!o) throw std::runtime_error("no object " + std::string(id));
    for (json& c : (*o)["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + std::string(type) + " on " + std::string(id));
}

std::function<void(json&)> remove_component(std::string id, std::string type) {
    // Captures copies of the strings, because the returned function runs long after the arguments
    // are gone, when the fixture loads the scene.
    return [=](json& objects) {
        json& list = (*scene_object(objects, id))["components"];
        for (auto it = list.begin(); it != list.end(); ++it)
            if ((*it)["type"] == type) {
                // Erasing invalidates the iterator, so the function leaves at once. Only the first
                // component of the type goes.
                list.erase(it);
                return;
            }
        // Reached when nothing matched: a case that removed nothing must not count as a broken
        // scene.
        throw std::runtime_error("no " + type + " on " + id);
    };
}

std::function<void(json&)> set_field(std::string id, std::string type, std::string field, json value) {
    // Indexing by name adds the field when the scene file leaves it at its default, so the case
    // works either way.
    return [=](json& objects) { component(objects, id, type)[field] = value; };
}

std::function<void(json&)> set_element(std::string id, std::string type, std::string field, int index, json value) {
    // at() throws for an index past the end, where indexing with [] would extend the array. The
    // list therefore keeps its length and only the chosen element changes.
    return [=](json& objects) { component(objects, id, type)[field].at(index) = value; };
}

std::function<void(json&)> cut_list(std::string id, std::string type, std::string field, size_t size) {
    return [=](json& objects) {
        json& list = component(objects, id, type)[field];
        // Keeps the first size elements, so size must not exceed the list's length. With 19,
        // indices 0 to 18 stay and 19 is the first one missing.
        list.erase(list.begin() + static_cast<long>(size), list.end());
    };
}

class FixedIndexFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "cm_fixed_XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, so pattern holds the real folder
        // name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Each test works on its own copy, so rewriting a scene cannot affect the shipped content
        // or another test.
        std::filesystem::copy(CM_TEST_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        if (levelno) *levelno = 0;  // statics outlive the world: later tests start at level 0
        std::filesystem::remove_all(dir);
    }

    // Rewrites the gameplay scene with change, opens the game on it and loads level.
    void load(int level, const std::function<void(json&)>& change = nullptr) {
        const std::filesystem::path file = dir / "scenes" / "gameplay.json";
        // Without a change the copied scene is played as shipped, which is what ShippedLevel
        // relies on.
        if (change) {
            json scene = json::parse(std::ifstream(file));
            change(scene["objects"]);
            // The temporary stream closes at the end of this statement, so the whole file is on
            // disk before the game opens it.
            std::ofstream(file, std::ios::trunc) << scene.dump();
        }
        std::string error;
        GameOptions options;
        options.content_dir = dir.string();
        options.save_path = ":memory:";
        ASSERT_TRUE(game.open(options, error)) << error;
        // The capture has to begin before the gameplay scene loads, since that load is what logs
        // the gaps.
        log = std::make_unique<LogCapture>(world().log());
        // The level is a static of LevelSelection, reached through the registry. It must be set
        // before load_scene so that the scene's scripts see it when they set up.
        levelno = static_cast<int*>(world().registry().find("LevelSelection")->static_field("levelno")->address);
        *levelno = level;
        world().store().set_int("Baloon", 1);
        world().load_scene(2);
        frames(2);
    }
    // The level's opening starts: its content, objectives among it, is shown and wakes.
    void open_level() {
        GameObject* manager = world().find("GameManager");
        ASSERT_NE(manager, nullptr);
        const TypeInfo& type = *world().registry().find("Gameplay");
        // Calls the operation by its registered name with no arguments, as this fixture has no
        // direct access to the component's class.
        type.op("mallboro")->call(*manager->get_component(type), {});
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().step(1.0 / 60);
    }
    std::vector<std::string> fixed_index_errors() const {
        std::vector<std::string> out;
        // Keeps only error lines with the prefix, in the order logged, so other messages from the
        // load cannot disturb the comparison.
        for (const LogCapture::Line& l : log->lines())
            if (l.level == LogLevel::Error && l.text.starts_with("fixed index: ")) out.push_back(l.text);
        return out;
    }
    HostWorld& world() { return game.world(); }

    std::filesystem::path dir;
    // Declared before log, so it is destroyed after it: the capture is built on this game's log
    // and must go first.
    Game game;
    std::unique_ptr<LogCapture> log;
    // Null until load has found the static, which is how TearDown knows whether there is anything
    // to reset.
    int* levelno = nullptr;
};

class FixedIndexLoad : public FixedIndexFixture, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(FixedIndexLoad, EachGapIsOneErrorLineAndTheLevelStillLoads) {
    const BrokenScene& c = GetParam();
    load(c.level, c.change);
    // An ASSERT inside load only leaves load itself. Without this check the test would go on with
    // a game that never opened.
    if (HasFatalFailure()) return;
    open_level();
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) expected.push_back("fixed index: " + e);
    EXPECT_EQ(fixed_index_errors(), expected);
    // A broken scene must still be the one running. The label then shows that set-up got past the
    // gaps: for level 1 it must read "Level 2".
    ASSERT_EQ(world().active_scene(), 2);
    GameObject* text = world().find("Canvas/TopBar/Levelno");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_component<Text>()->text(), "Level " + std::to_string(c.level + 1)) << "the set-up ran";
}

const BrokenScene kBrokenScenes[] = {
    {"CarWithoutItsController",
     1,
     remove_component("L0", "CarController"),
     {"Gameplay.Level2Objects[0] on 'GameManager' lacks a CarController"}},
    {"CarWithoutAnythingItNeeds",
     1,
     [](json& o) {
         // The expected lines are in another order than these removals: Rigidbody goes second but
         // is reported last. The order therefore belongs to the check, not to the scene file.
         for (const char* type : {"AudioSource", "Rigidbody", "CarController", "AICarController"})
             remove_component("L0", type)(o);
     },
     {"Gameplay.Level2Objects[0] on 'GameManager' lacks an AudioSource",
      "Gameplay.Level2Objects[0] on 'GameManager' lacks a CarController",
      "Gameplay.Level2Objects[0] on 'GameManager' lacks an AICarController",
      "Gameplay.Level2Objects[0] on 'GameManager' lacks a Rigidbody"}},
    {"ActorWithoutItsAnimator",
     1,
     remove_component("L2", "Animator"),
     {"Gameplay.Level2Objects[2] on 'GameManager' lacks an Animator"}},
    {"ActorsCutShort",
     1,
     cut_list("GameManager", "Gameplay", "Level2Objects", 19),
     {"Gameplay.Level2Objects[19] on 'GameManager' is past the end of the list (size 19)",
      "Gameplay.Level2Objects[20] on 'GameManager' is past the end of the list (size 19)"}},
    {"MessagePanelNamesNoObject",
     0,
     set_element("GameManager", "Gameplay", "Panel", 6, nullptr),
     {"Gameplay.Panel[6] on 'GameManager' lacks an object"}},
    {"PanelWithoutARoleMayBeEmpty", 0, set_element("GameManager", "Gameplay", "Panel", 4, nullptr), {}},
    {"TruckWithoutItsBody",
     5,
     remove_component("Enemy11", "Rigidbody"),
     {"Gameplay.Enemy[11] on 'GameManager' lacks a Rigidbody"}},
    {"VoiceLinesWithoutTheirSource",
     3,
     remove_component("Cutscene3", "AudioSource"),
     {"Gameplay.Cutscene[3] on 'GameManager' lacks an AudioSource"}},
    {"VoiceLineWithoutAClip",
     5,
     set_element("GameManager", "Gameplay", "level6Audios", 1, nullptr),
     {"Gameplay.level6Audios[1] on 'GameManager' lacks a clip"}},
    // Level index 1 and later are not in this scene, so their actors are not needed.
    {"OneLevelNeedsNoLaterActors",
     0,
     [](json& o) {
         // Leaves one entry in Levels, so only level 0 exists. Emptying both actor lists must then
         // log nothing, although other cases here report gaps in the same lists.
         cut_list("GameManager", "Gameplay", "Levels", 1)(o);
         set_field("GameManager", "Gameplay", "Level2Objects", json::array())(o);
         set_field("GameManager", "Gameplay", "Enemy", json::array())(o);
     },
     {}},
    // The objectives check their own lists when their level's content wakes.
    {"FinishWithTooFewFigures",
     8,
     cut_list("Finish8", "Finish", "Person", 12),
     {"Finish.Person[12] on 'Finish8' is past the end of the list (size 12)"}},
    {"PickupWithoutItsWalkingGirl",
     6,
     set_element("Pickup6", "Level7Girl", "Girl", 1, nullptr),
     {"Level7Girl.Girl[1] on 'Pickup6' lacks an object"}},
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FixedIndexLoad, ::testing::ValuesIn(kBrokenScenes),
                         [](const auto& info) { return std::string(info.param.name); });

class ShippedLevel : public FixedIndexFixture, public ::testing::WithParamInterface<int> {};

// Every level of the shipped scene, its objectives awake, has every element it needs.
TEST_P(ShippedLevel, HasEveryFixedIndexItsScriptsUse) {
    load(GetParam());
    if (HasFatalFailure()) return;
    open_level();
    // Compares with an empty list rather than checking a count, so a failure prints the missing
    // elements.
    EXPECT_EQ(fixed_index_errors(), std::vector<std::string>{});
}

// The end is excluded: this runs levels 0 to 9.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Range(0, 10));

}  // namespace
}  // namespace cm::test
