// The order of callbacks in a frame, including objects made, shown and destroyed mid-frame.
#include "engine/physics.h"
#include "runtime/host.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

using Journal = std::vector<std::string>;

class FrameContract : public WorldTest {};

// A world of its own on these scenes, one frame into the first.
std::unique_ptr<HostWorld> first_frame_of(const Registry& registry, ContentSource& scenes) {
    auto w = std::make_unique<HostWorld>(registry);
    w->set_content(&scenes);
    w->step(1.0 / 60);
    return w;
}

TEST_F(FrameContract, NewObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject& a = spawn("A");
    a.add_component<Recording>();
    EXPECT_EQ(take(), (Journal{"A.awake", "A.on_enable"}));
    // 1/60 s of scaled time is less than one fixed step: no fixed_update in the first frame.
    frame();
    EXPECT_EQ(take(), (Journal{"A.start", "A.update", "A.late_update"}));
    frame();
    EXPECT_EQ(take(), (Journal{"A.fixed_update", "A.update", "A.late_update"}));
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
    EXPECT_EQ(take(), (Journal{"B.start", "B.fixed_update", "B.update", "B.late_update"}));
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
    EXPECT_EQ(take(), (Journal{"C.fixed_update", "C.update", "C.late_update"}));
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
    EXPECT_EQ(take(), (Journal{"A.on_enable", "A.start", "A.fixed_update", "A.update", "A.late_update"}));
}

TEST_F(FrameContract, HooksGoOnlyToClassesThatDefineThem) {
    GameObject& a = spawn("A");
    a.add_component<Inert>();
    EXPECT_EQ(WorldState::of(*world).update_list.size(), 0u);
    a.add_component<Recording>();
    frame();
    EXPECT_EQ(WorldState::of(*world).update_list.size(), 1u);
    EXPECT_EQ(WorldState::of(*world).late_list.size(), 1u);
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
    auto w = first_frame_of(registry, scenes);
    Journal j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keep.awake"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Drop.awake"), 1);
    w->load_scene(1);
    w->step(1.0 / 60);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "Drop.on_destroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keep.on_destroy"), 0);
    EXPECT_NE(w->find("Keep"), nullptr);
}

}  // namespace
}  // namespace cm::test

namespace cm::test {
namespace {

// Re-parenting: the moved subtree's activity follows its new parent, with the calls a hide or a
// show would make, whoever moves it and whenever.
class Reparenting : public WorldTest {
protected:
    // Shown root S; hidden root H; both with a Recording so their own calls show too.
    void SetUp() override {
        WorldTest::SetUp();
        shown = &spawn("S");
        hidden = &spawn("H");
        hidden->set_active(false);
        frame();
        take();
    }
    // A live Recording object below parent, its start done.
    GameObject& live(const std::string& name, Transform* parent = nullptr) {
        GameObject& o = spawn(name, parent);
        o.add_component<Recording>();
        frame();
        take();
        return o;
    }
    GameObject* shown = nullptr;
    GameObject* hidden = nullptr;
};

TEST_F(Reparenting, MovedSubtreeTakesItsNewParentsActivity) {
    struct Case {
        const char* what;
        bool woken;       // the object went live once before it was hidden
        bool from_shown;  // where it starts: below S, else below H
        bool to_shown;    // where it goes: below S (or to the root), else below H
        bool to_root;
        bool active_self;
        Journal calls;     // at the move
        const char* next;  // the first call of the frame after but a fixed update; null: none
    };
    const Case cases[] = {
        {"shown to hidden", true, true, false, false, true, {"A.on_disable"}, nullptr},
        {"hidden, never woken, to shown", false, false, true, false, true, {"A.awake", "A.on_enable"}, "A.start"},
        {"hidden, never woken, to the root", false, false, true, true, true, {"A.awake", "A.on_enable"}, "A.start"},
        {"hidden after it started, to shown", true, false, true, false, true, {"A.on_enable"}, "A.update"},
        {"shown to shown", true, true, true, false, true, {}, "A.update"},
        {"shown to the root", true, true, true, true, true, {}, "A.update"},
        {"hidden itself, to shown", false, false, true, false, false, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& a = c.woken ? live("A", &shown->transform()) : spawn("A", &hidden->transform());
        if (!c.woken) a.add_component<Recording>();
        a.set_active(c.active_self);
        if (!c.from_shown) a.transform().set_parent(&hidden->transform());
        take();
        Transform* to = c.to_root ? nullptr : &(c.to_shown ? shown : hidden)->transform();
        a.transform().set_parent(to);
        EXPECT_EQ(take(), c.calls);
        EXPECT_EQ(a.active_in_hierarchy(), c.to_shown && c.active_self);
        frame();
        Journal next = take();
        std::erase(next, "A.fixed_update");
        EXPECT_EQ(next.empty() ? std::string() : next.front(), c.next ? c.next : "");
        world->destroy_immediate(a);
        take();
    }
}

TEST_F(Reparenting, TheWholeSubtreeGoesParentFirstAndComesBackWithoutWakingAgain) {
    GameObject& a = live("A", &shown->transform());
    live("B", &a.transform());
    GameObject& c = spawn("C", &a.transform());
    c.set_active(false);
    c.add_component<Recording>();
    a.transform().set_parent(&hidden->transform());
    EXPECT_EQ(take(), (Journal{"A.on_disable", "B.on_disable"}));
    a.transform().set_parent(&shown->transform());
    EXPECT_EQ(take(), (Journal{"A.on_enable", "B.on_enable"}));
    EXPECT_FALSE(c.active_in_hierarchy());
    c.set_active(true);
    EXPECT_EQ(take(), (Journal{"C.awake", "C.on_enable"}));
}

TEST_F(Reparenting, PendingDestructionStaysDownAndIsNotDisabledTwice) {
    GameObject& a = live("A", &shown->transform());
    GameObject& b = live("B", &a.transform());
    GameObject& doomed = spawn("D", &hidden->transform());
    doomed.add_component<Recording>();
    world->destroy(b);
    world->destroy(doomed);
    a.transform().set_parent(&hidden->transform());
    EXPECT_EQ(take(), (Journal{"A.on_disable", "B.on_disable"}));
    a.transform().set_parent(&shown->transform());
    doomed.transform().set_parent(&shown->transform());
    EXPECT_EQ(take(), (Journal{"A.on_enable"}));
    EXPECT_FALSE(b.active_in_hierarchy());
    EXPECT_FALSE(doomed.active_in_hierarchy());
    frame();
    Journal j = take();
    // D never woke: no destroy call for it; B is not disabled again.
    EXPECT_EQ(std::count(j.begin(), j.end(), "B.on_disable"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "B.on_destroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "D.on_destroy"), 0);
}

TEST_F(Reparenting, ACollidersObjectLeavesAndRejoinsThePhysicsScene) {
    GameObject& a = spawn("A", &shown->transform());
    a.transform().set_position({0, 0, 5});
    a.add_component<BoxCollider>().size = {1, 1, 1};
    auto hits = [&] {
        RaycastHit hit;
        return world->physics().raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hit);
    };
    ASSERT_TRUE(hits());
    a.transform().set_parent(&hidden->transform());
    EXPECT_FALSE(hits());
    a.transform().set_parent(nullptr);
    EXPECT_TRUE(hits());
}

// In on_enable or on_disable, moves its own object to the target; in a sequence, after a wait.
class Mover : public Component {
public:
    static void describe(TypeBuilder<Mover>&) {}
    void on_enable() override { move(on_enable_to); }
    void on_disable() override { move(on_disable_to); }
    Sequence Later(Transform* to) {
        co_await wait_seconds(0.05);
        transform().set_parent(to);
    }
    void move(Transform*& to) {
        if (to) transform().set_parent(std::exchange(to, nullptr));
    }
    Transform* on_enable_to = nullptr;
    Transform* on_disable_to = nullptr;
};

class ReparentingInHooks : public Reparenting {
    void register_extra(Registry& r) override { register_type<Mover>(r, "Mover"); }
};

TEST_F(ReparentingInHooks, ASiblingMovedAwayDuringAShowOrHideSkipsNoOther) {
    // Shown: P holds A, which moves itself below H as it is enabled, then B and C.
    GameObject& p = spawn("P");
    p.set_active(false);
    GameObject& a = spawn("A", &p.transform());
    a.add_component<Recording>();
    a.add_component<Mover>().on_enable_to = &hidden->transform();
    GameObject& b = spawn("B", &p.transform());
    b.add_component<Recording>();
    spawn("C", &p.transform()).add_component<Recording>();
    p.set_active(true);
    EXPECT_EQ(take(),
              (Journal{"A.awake", "A.on_enable", "A.on_disable", "B.awake", "B.on_enable", "C.awake", "C.on_enable"}));
    EXPECT_FALSE(a.active_in_hierarchy());
    EXPECT_EQ(p.transform().child(0), &b.transform());
    EXPECT_EQ(b.transform().sibling_index(), 0);

    // Hidden: Q holds M, which moves itself to S as it is disabled, then X and Y.
    GameObject& q = spawn("Q");
    GameObject& m = live("M", &q.transform());
    m.add_component<Mover>().on_disable_to = &shown->transform();
    live("X", &q.transform());
    GameObject& y = live("Y", &q.transform());
    q.set_active(false);
    EXPECT_EQ(take(), (Journal{"M.on_disable", "M.on_enable", "X.on_disable", "Y.on_disable"}));
    EXPECT_TRUE(m.active_in_hierarchy());
    EXPECT_EQ(q.transform().child_count(), 2);
    EXPECT_EQ(y.transform().sibling_index(), 1);
}

TEST_F(ReparentingInHooks, ASequenceMovesItsObjectUnderAHiddenParent) {
    GameObject& a = live("A", &shown->transform());
    auto& mover = a.add_component<Mover>();
    mover.start_sequence(mover.Later(&hidden->transform()));
    frame(2);
    EXPECT_TRUE(a.active_in_hierarchy());
    take();
    frame(2);
    EXPECT_FALSE(a.active_in_hierarchy());
    Journal j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.on_disable"), 1);
    frame();
    EXPECT_TRUE(take().empty());
}

// Destroys an object at once from its enable or disable hook.
class Destroyer : public Component {
public:
    static void describe(TypeBuilder<Destroyer>&) {}
    void on_enable() override { kill(on_enable_kills); }
    void on_disable() override { kill(on_disable_kills); }
    void kill(GameObject*& o) {
        if (o) world().destroy_immediate(*std::exchange(o, nullptr));
    }
    GameObject* on_enable_kills = nullptr;
    GameObject* on_disable_kills = nullptr;
};

class DestroyingInHooks : public WorldTest {
    void register_extra(Registry& r) override { register_type<Destroyer>(r, "Destroyer"); }
};

TEST_F(DestroyingInHooks, AShowOrHideSurvivesAHookDestroyingWhatIsBeingWalked) {
    // P holds A (whose hook destroys the victim), then B. Each victim is gone once the show or
    // hide returns; what is left has heard each of its hooks once.
    enum Victim { kParent, kItself, kNextSibling, kParentOfParent };
    for (bool showing : {true, false}) {
        for (Victim v : {kParent, kItself, kNextSibling, kParentOfParent}) {
            SCOPED_TRACE(std::string(showing ? "show, " : "hide, ") + "victim " + std::to_string(v));
            GameObject& g = spawn("G");
            GameObject& p = spawn("P", &g.transform());
            if (showing) p.set_active(false);
            GameObject& a = spawn("A", &p.transform());
            GameObject& b = spawn("B", &p.transform());
            b.add_component<Recording>();
            GameObject* victim = v == kParent ? &p : v == kItself ? &a : v == kNextSibling ? &b : &g;
            auto& d = a.add_component<Destroyer>();
            (showing ? d.on_enable_kills : d.on_disable_kills) = victim;
            const ObjectId gone = victim->id(), parent = p.id(), grand = g.id();
            take();
            p.set_active(showing);
            EXPECT_EQ(world->resolve(gone), nullptr);
            if (GameObject* still = world->resolve(parent)) {
                EXPECT_EQ(still->active_in_hierarchy(), showing);
            }
            Journal j = take();
            EXPECT_LE(std::count(j.begin(), j.end(), "B.on_enable"), 1);
            EXPECT_LE(std::count(j.begin(), j.end(), "B.on_disable"), 1);
            frame();
            if (GameObject* still = world->resolve(grand)) world->destroy_immediate(*still);
            take();
        }
    }
}

// Scene 0 re-parents while it builds: a shown child under a hidden root, and a child of that
// hidden root to the scene root.
class ReparentingContent : public EmptyContent {
public:
    bool build_scene(World& w, int index) override {
        if (index != 0) return true;
        GameObject& h = w.create_object("H");
        h.set_active(false);
        GameObject& out = w.create_object("Out", &h.transform());
        out.add_component<Recording>();
        GameObject& in = w.create_object("In");
        in.add_component<Recording>();
        in.transform().set_parent(&h.transform());
        out.transform().set_parent(nullptr);
        if (Recording::journal) Recording::journal->push_back("built");
        return true;
    }
};

TEST_F(Reparenting, ASceneBeingBuiltWakesOnlyWhatEndsUpShownAndOnlyOnce) {
    ReparentingContent scenes;
    auto w = first_frame_of(registry, scenes);
    EXPECT_EQ(take(), (Journal{"built", "Out.awake", "Out.on_enable", "Out.start", "Out.update", "Out.late_update"}));
}

}  // namespace
}  // namespace cm::test
