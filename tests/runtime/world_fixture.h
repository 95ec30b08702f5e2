/*
 * Builds a fresh HostWorld for each test and supplies component types and content a test can
 * observe. WorldTest fills the registry first, constructs the world over it, hands over the
 * content and takes one zero-length step before the test body runs. Recording components report
 * their callbacks through a static pointer, which SetUp aims at the fixture's own vector and
 * TearDown clears. A test advances time with frame() and collects the recorded callbacks with
 * take().
 */
#pragma once
// world_fixture.h: a world with the engine's types and a few of the tests' own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/engine_types.h"
#include "runtime/world_state.h"

namespace cm::test {

// Appends "<object>.<callback>" for every hook it receives.
class Recording : public Component {
public:
    static void describe(TypeBuilder<Recording>& t) { t.op("Ping", &Recording::Ping); }
    // Static, so components added through the world need no wiring of their own. While it is null,
    // note() drops the entry.
    static inline std::vector<std::string>* journal = nullptr;
    void note(const char* what) {
        if (journal) journal->push_back(game_object().name() + "." + what);
    }
    void Ping() { note("Ping"); }
    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void fixed_update() override { note("fixed_update"); }
    void update() override { note("update"); }
    void on_animator_ik(int) override { note("on_animator_ik"); }
    void late_update() override { note("late_update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_application_pause(bool p) override { note(p ? "pause" : "resume"); }
    void on_application_quit() override { note("quit"); }
};

// A build list of one empty scene.
class EmptyContent : public ContentSource {
public:
    int scene_count() const override { return 2; }
    bool build_scene(World&, int) override { return true; }
    GameObject* build_template(World&, const Template&) override { return nullptr; }
    AssetRef asset(std::string_view) const override { return nullptr; }
    TemplateRef find_template(std::string_view) const override { return nullptr; }
};

// The same, with an asset table.
class AssetContent : public EmptyContent {
public:
    explicit AssetContent(std::vector<Asset> table) : assets(std::move(table)) {}
    AssetRef asset(std::string_view name) const override {
        // The result is the address of an element, so changing assets afterwards can leave it
        // dangling. With duplicate names the first entry wins.
        for (const Asset& a : assets)
            if (a.name == name) return &a;
        return nullptr;
    }
    std::vector<Asset> assets;
};

// Defines no hook at all.
class Inert : public Component {
public:
    static void describe(TypeBuilder<Inert>&) {}
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_engine_types(registry);
        register_type<Recording>(registry, "Recording");
        register_type<Inert>(registry, "Inert");
        register_extra(registry);
        world = std::make_unique<HostWorld>(registry);
        world->set_content(&content);
        world->step(0);
        // Set only after the zero step, so a test starts with an empty journal.
        Recording::journal = &journal;
    }
    void TearDown() override {
        // The world must go while the journal vector is alive: members are destroyed in reverse
        // order, so journal would otherwise die before world.
        world.reset();
        Recording::journal = nullptr;
    }
    virtual void register_extra(Registry&) {}

    // One frame at 60 fps.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60);
    }
    GameObject& spawn(const std::string& name, Transform* parent = nullptr) {
        return world->create_object(name, parent);
    }
    // Empties the vector in place, so Recording::journal stays valid and the next call returns
    // only newer entries.
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    Registry registry;
    EmptyContent content;
    std::unique_ptr<HostWorld> world;
    std::vector<std::string> journal;
};

}  // namespace cm::test
