// The order of callbacks in a frame, including objects made, shown and destroyed mid-frame.
#include "world_fixture.h"

namespace cm::test {
namespace {

using Journal = std::vector<std::string>;

class FrameContract : public WorldTest {};

TEST_F(FrameContract, NewObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject& a = spawn("A");
    a.add_component<Recording>();
    EXPECT_EQ(take(), (Journal{"A.awake", "A.on_enable"}));
    // 1/60 s of scaled time is less than one fixed step: no fixed_update in the first frame.
    frame();
    EXPECT_EQ(take(), (Journal{"A.start", "A.update", "A.on_animator_ik", "A.late_update"}));
    frame();
    EXPECT_EQ(take(), (Journal{"A.fixed_update", "A.update", "A.on_animator_ik", "A.late_update"}));
}

TEST_F(FrameContract, FixedStepsFollowScaledTime) {
    spawn("A").add_component<Recording>();
    frame();
    take();
    world->step(0.05);  // 2 steps + 0.0167 carried from before = 3 steps of 0.02
    Journal j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.fixed_update"), 3);
    world->set_time_scale(0);
    world->step(0.5);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.fixed_update"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.update"), 1);
}

// Spawns a child object during update; destroys itself during late update.
class Spawner : public Component {
public:
    static void describe(TypeBuilder<Spawner>&) {}
    void update() override {
        if (spawned) return;
        spawned = true;
        world().create_object("B").add_component<Recording>();
    }
    void late_update() override {
        if (doomed) world().destroy(game_object());
    }
    bool spawned = false;
    bool doomed = false;
};

class FrameContractSpawn : public WorldTest {
    void register_extra(Registry& r) override { register_type<Spawner>(r, "Spawner"); }
};

TEST_F(FrameContractSpawn, ObjectMadeDuringUpdateGetsNoCallOfThisFrameAfterItsWake) {
    spawn("S").add_component<Spawner>();
    frame();
    // B wakes inside S.update, but its start waits for the next frame's start pass.
    EXPECT_EQ(take(), (Journal{"B.awake", "B.on_enable"}));
    frame();
    EXPECT_EQ(take(), (Journal{"B.start", "B.fixed_update", "B.update", "B.on_animator_ik", "B.late_update"}));
}

TEST_F(FrameContractSpawn, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject& s = spawn("S");
    s.add_component<Recording>();
    auto& sp = s.add_component<Spawner>();
    spawn("Child", &s.transform()).add_component<Recording>();
    sp.spawned = true;
    frame();
    take();
    sp.doomed = true;
    ObjectId id = s.id();
    frame();
    Journal j = take();
    // This frame's callbacks all ran; then both go, the parent's hooks first.
    Journal tail(j.end() - 4, j.end());
    EXPECT_EQ(tail, (Journal{"S.on_disable", "Child.on_disable", "Child.on_destroy", "S.on_destroy"}));
    EXPECT_EQ(world->resolve(id), nullptr);
    frame();
    EXPECT_TRUE(take().empty());
}

TEST_F(FrameContract, DeactivationDisablesTheSubtreeAndReactivationDoesNotWakeAgain) {
    GameObject& p = spawn("P");
    GameObject& c = spawn("C", &p.transform());
    c.add_component<Recording>();
    frame();
    take();
    p.set_active(false);
    EXPECT_FALSE(c.active_in_hierarchy());
    EXPECT_EQ(take(), (Journal{"C.on_disable"}));
    frame();
    EXPECT_TRUE(take().empty());
    p.set_active(true);
    EXPECT_EQ(take(), (Journal{"C.on_enable"}));
    frame();
    EXPECT_EQ(take(), (Journal{"C.fixed_update", "C.update", "C.on_animator_ik", "C.late_update"}));
}

TEST_F(FrameContract, InactiveObjectWakesOnFirstActivation) {
    GameObject& p = spawn("P");
    p.set_active(false);
    p.add_component<Recording>();
    frame();
    EXPECT_TRUE(take().empty());
    p.set_active(true);
    EXPECT_EQ(take(), (Journal{"P.awake", "P.on_enable"}));
    frame();
    EXPECT_EQ(take().front(), "P.start");
}

TEST_F(FrameContract, DisabledComponentBeforeStartStartsWhenEnabled) {
    GameObject& a = spawn("A");
    auto& r = a.add_component<Recording>();
    r.set_enabled(false);
    frame();
    EXPECT_EQ(take(), (Journal{"A.awake", "A.on_enable", "A.on_disable"}));
    r.set_enabled(true);
    frame();
    EXPECT_EQ(take(), (Journal{"A.on_enable", "A.start", "A.fixed_update", "A.update", "A.on_animator_ik",
                               "A.late_update"}));
}

TEST_F(FrameContract, HooksGoOnlyToClassesThatDefineThem) {
    GameObject& a = spawn("A");
    a.add_component<Inert>();
    EXPECT_EQ(EngineAccess::state(*world).update_list.size(), 0u);
    a.add_component<Recording>();
    frame();
    EXPECT_EQ(EngineAccess::state(*world).update_list.size(), 1u);
    EXPECT_EQ(EngineAccess::state(*world).late_list.size(), 1u);
}

TEST_F(FrameContract, PauseAndQuitReachLiveComponents) {
    spawn("A").add_component<Recording>();
    frame();
    take();
    world->application_pause(true);
    world->application_pause(false);
    world->application_quit();
    EXPECT_EQ(take(), (Journal{"A.pause", "A.resume", "A.quit"}));
}

TEST_F(FrameContract, KeepAliveObjectSurvivesASceneLoad) {
    GameObject& keep = spawn("Keep");
    keep.add_component<Recording>();
    GameObject& drop = spawn("Drop");
    drop.add_component<Recording>();
    world->keep_alive(keep);
    ObjectId k = keep.id(), d = drop.id();
    frame();
    take();
    world->load_scene(1);
    frame();
    EXPECT_NE(world->resolve(k), nullptr);
    EXPECT_EQ(world->resolve(d), nullptr);
    EXPECT_EQ(world->active_scene(), 1);
}

}  // namespace
}  // namespace cm::test

namespace cm::test {
namespace {

// Scene 0 makes one kept-alive object and one ordinary one; scene 1 is empty.
class KeepAliveContent : public EmptyContent {
public:
    bool build_scene(World& w, int index) override {
        if (index != 0) return true;
        GameObject& keep = w.create_object("Keep");
        keep.add_component<Recording>();
        w.keep_alive(keep);
        w.create_object("Drop").add_component<Recording>();
        return true;
    }
};

TEST_F(FrameContract, KeptAliveObjectFromASceneFileWakesAndOutlivesTheScene) {
    KeepAliveContent scenes;
    World w(registry);
    w.set_content(&scenes);
    w.step(1.0 / 60);
    Journal j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keep.awake"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Drop.awake"), 1);
    w.load_scene(1);
    w.step(1.0 / 60);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "Drop.on_destroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keep.on_destroy"), 0);
    EXPECT_NE(w.find("Keep"), nullptr);
}

}  // namespace
}  // namespace cm::test
