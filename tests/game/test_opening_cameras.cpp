// Opening cameras: the component waits for its cue, moves along its points by time, is the main
// camera meanwhile and hands back for good; in the shipped scene each level's opening camera
// holds the actors its opening shows until the cutscene is hidden, and the balloon ride's likewise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/shipped_game.h"
#include "engine/scene_components.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "flow/cutscene_camera.h"
#include "flow/gameplay.h"
#include "frontend/level_selection.h"
#include "game_world_fixture.h"

namespace cm::test {
namespace {

// Tests CutsceneCamera in two settings. The first fixture builds a three-point path, a cue object
// and a rival players' camera by hand, and checks when the shot runs, where it stands and that it
// hands back. The second opens the shipped game, starts each level's opening and samples which
// camera is main and whether the expected objects are on its screen. In both, Camera::main is the
// measure of who has the picture, so the shot must enable its camera to take over and disable it
// to give way.
class CutsceneCameraTest : public GameWorldTest {
protected:
    // As in the shipped scene, the cutscene comes before the players' camera, which stays enabled.
    void SetUp() override {
        GameWorldTest::SetUp();
        cue = &spawn("Level");
        cue->set_active(false);
        cutscene = &spawn("Cutscene");
        GameObject& a = spawn("A", &cutscene->transform());
        GameObject& b = spawn("B", &cutscene->transform());
        GameObject& c = spawn("C", &cutscene->transform());
        a.transform().set_position({0, 0, 0});
        b.transform().set_position({10, 0, 0});
        b.transform().set_rotation(Quaternion::euler({0, 90, 0}));
        c.transform().set_position({10, 0, 20});
        c.transform().set_rotation(Quaternion::euler({0, 90, 0}));
        GameObject& holder = spawn("OpeningCamera", &cutscene->transform());
        // Both cameras carry this tag, so which one is main depends on whether this one is
        // enabled.
        holder.set_tag("MainCamera");
        camera = &holder.add_component<Camera>();
        shot = &holder.add_component<CutsceneCamera>();
        shot->cue = cue;
        shot->path = {&a, &b, &c};
        // Seconds since the start, one for each point: the first leg covers 10 units in one
        // second, the second 20 units in two.
        shot->times = {0, 1, 3};
        GameObject& players = spawn("Players");
        players.set_tag("MainCamera");
        players_camera = &players.add_component<Camera>();
        // One frame with the cue hidden, so each test begins with the shot already waiting.
        frame();
    }
    // The camera's run starts in the frame the cue shows.
    void start() {
        cue->set_active(true);
        frame();
    }
    Vector3 at() const { return shot->transform().position(); }

    Camera* players_camera = nullptr;
    GameObject* cue = nullptr;
    GameObject* cutscene = nullptr;
    Camera* camera = nullptr;
    CutsceneCamera* shot = nullptr;
};

TEST_F(CutsceneCameraTest, WaitsDisabledUntilItsCueShows) {
    frame(30);
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(shot->running());
    EXPECT_EQ(Camera::main(*world), players_camera);
    start();
    EXPECT_TRUE(shot->running());
    EXPECT_EQ(Camera::main(*world), camera);
}

TEST_F(CutsceneCameraTest, ReachesEachPointAtItsTimeMovingAndTurningBetween) {
    start();
    // The frame that starts the run stands at time 0, so the frames stepped below count from the
    // first point.
    EXPECT_EQ(at(), (Vector3{0, 0, 0}));
    // Half a second at 60 fps, the middle of the first leg, where both position and yaw are
    // halfway between A and B.
    frame(30);
    EXPECT_NEAR(at().x, 5, 1e-3) << "half way along the first leg";
    EXPECT_NEAR(shot->transform().rotation().euler_angles().y, 45, 0.1) << "half turned";
    frame(30);
    EXPECT_NEAR(at().x, 10, 1e-3);
    frame(60);
    // Two seconds in, the second leg is at (2 - 1) / (3 - 1) = 0.5, half of its 20 units.
    EXPECT_NEAR(at().z, 10, 1e-3) << "the second leg takes two seconds";
    // Reaches four seconds, one past the last time, to show that the position is held there.
    frame(120);
    EXPECT_EQ(at(), (Vector3{10, 0, 20})) << "it stays at the last point";
    EXPECT_TRUE(shot->running()) << "until its cue or object goes";
}

TEST_F(CutsceneCameraTest, StandsStillWhileTheGameIsPaused) {
    start();
    frame(30);
    world->set_time_scale(0);
    // Had the path gone on by real time, these 60 frames would have carried the camera past B to
    // 1.5 s.
    frame(60);
    EXPECT_NEAR(at().x, 5, 1e-3);
}

TEST_F(CutsceneCameraTest, FacesWhatItFollows) {
    GameObject& actor = spawn("Actor");
    actor.transform().set_position({0, 0, 30});
    // Takes the place of the rotations stored in the path's points.
    shot->lookAt = &actor;
    start();
    const Vector3 forward = shot->transform().forward();
    // The camera is at the origin and aims at (0, 1, 30), a distance of sqrt(901), so the z part
    // is about 0.9994.
    EXPECT_NEAR(forward.z, 30 / std::sqrt(900.f + 1), 1e-4) << "toward the actor and a metre above it";
    EXPECT_GT(forward.y, 0);
}

// Hidden cutscene (the opening's end or a skip), or the cue's end: either hands back, and a
// second showing of the cue does not start it again.
class CutsceneCameraEnd : public CutsceneCameraTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CutsceneCameraEnd, HandsBackOnceWhenItsObjectOrItsCueGoes) {
    const bool hide_cutscene = GetParam();
    start();
    frame(10);
    (hide_cutscene ? cutscene : cue)->set_active(false);
    frame();
    EXPECT_FALSE(camera->enabled());
    EXPECT_TRUE(shot->finished());
    EXPECT_EQ(Camera::main(*world), players_camera);
    // Both are shown again whichever one was hidden, which restores every condition that started
    // the first run.
    cutscene->set_active(true);
    cue->set_active(true);
    frame(5);
    EXPECT_FALSE(shot->running()) << "once per load";
    EXPECT_EQ(Camera::main(*world), players_camera);
}

INSTANTIATE_TEST_SUITE_P(Ends, CutsceneCameraEnd, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CutsceneHidden" : "CueGone"; });

TEST_F(CutsceneCameraTest, CanRunWhileItsCueIsHidden) {
    // Reverses the condition: the shot runs while the cue is hidden and ends when it shows. SetUp
    // left it waiting under the usual rule, so the next frame starts it.
    shot->cueShown = false;
    frame();
    EXPECT_TRUE(shot->running()) << "the cue is hidden from the start";
    cue->set_active(true);
    frame();
    EXPECT_TRUE(shot->finished());
}

// Searches the object and then its children, depth first, stopping at the first mesh renderer. It
// does not look at whether a child is active.
bool has_look(const GameObject& o) {
    if (o.get_component<MeshRenderer>()) return true;
    const Transform& t = o.transform();
    for (int i = 0; i < t.child_count(); ++i)
        if (has_look(t.child(i)->game_object())) return true;
    return false;
}

class OpeningCameras : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // open game.
        ASSERT_TRUE(game.open(error)) << error;
    }
    // The level number is static and would otherwise carry over into the next test.
    void TearDown() override { LevelSelection::levelno = 0; }
    World& world() { return game.world(); }
    // Null both when nothing is at the path and when the object there has no camera.
    Camera* camera_at(const std::string& path) {
        GameObject* o = world().find(path);
        return o ? o->get_component<Camera>() : nullptr;
    }
    // The level's actors now shown, with a look, within 60 m of its start along x.
    std::vector<const GameObject*> shown_actors(int level) {
        std::vector<const GameObject*> out;
        // Needs the gameplay scene to be loaded, since the instance is used without a null check.
        Gameplay& g = *Gameplay::Instance.get();
        auto consider = [&](const GameObject* o) {
            // Levels start 100 m apart along x, so for level 2 this keeps objects between 140 and
            // 260. Empty entries are skipped.
            if (o && o->active_in_hierarchy() && has_look(*o) &&
                std::abs(o->transform().position().x - 100.f * static_cast<float>(level)) < 60)
                out.push_back(o);
        };
        for (const auto& e : g.Enemy) consider(e.get());
        for (const auto& l : g.Level2Objects) consider(l.get());
        consider(g.Bombman.get());
        return out;
    }
    // Whether a point a metre above the object's origin is on the screen, in front of the camera.
    static ::testing::AssertionResult in_view(const Camera& c, const GameObject& o, int w, int h) {
        const Vector3 p = c.world_to_screen_point(o.transform().position() + Vector3{0, 1, 0});
        // The depth is checked as well, because a point behind the camera can also project to a
        // place within the screen's bounds.
        if (p.z > 0 && p.x >= 0 && p.x <= static_cast<float>(w) && p.y >= 0 && p.y <= static_cast<float>(h))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << o.path() << " is at screen " << p.x << ", " << p.y << " depth " << p.z;
    }
    ShippedGame game;
};

// Each level's opening length before its end hides the cutscene; an opening without actors
// shows where the level leads, its route target.
struct Opening {
    int level;
    double seconds;
    bool actors;
};

class EachOpening : public OpeningCameras, public ::testing::WithParamInterface<Opening> {};

TEST_P(EachOpening, ItsCameraShowsItsActorsUntilTheCutsceneHides) {
    const Opening o = GetParam();
    // Set before the gameplay scene is entered, so that the scene opens on this level.
    LevelSelection::levelno = o.level;
    game.enter_gameplay();
    game.frames(2);
    const std::string path =
        "Cutscenes/Cutscene" + std::to_string(o.level) + "/OpeningCamera" + std::to_string(o.level);
    Camera* opening = camera_at(path);
    ASSERT_NE(opening, nullptr) << path;
    Camera* players = camera_at("TCam");
    EXPECT_EQ(Camera::main(world()), players) << "not before the opening";
    // Starts the opening; until this call the players' camera is the main one.
    Gameplay::Instance->mallboro();
    game.frames(1);
    int seen = 0;
    // Samples every quarter second. The lengths are multiples of 0.25, so for 6 s the last sample
    // is at 5.75 and the loop leaves the game exactly 6 s on.
    for (double t = 0; t < o.seconds - 0.05; t += 0.25) {
        ASSERT_EQ(Camera::main(world()), opening) << "at " << t << " s";
        std::vector<const GameObject*> shown = shown_actors(o.level);
        // Without actors the level's route target is the one object that has to be in view.
        if (!o.actors) shown.assign(1, Gameplay::Instance->cube[o.level].get());
        for (const GameObject* actor : shown) {
            EXPECT_TRUE(in_view(*opening, *actor, 1280, 720)) << "at " << t << " s";
            ++seen;
        }
        game.run(0.25);
    }
    // Guards against an empty pass: if no actor were found at any sample, the view check above
    // would never have run.
    EXPECT_GT(seen, 0) << "the opening shows something";
    // Carries the game just past the end of the opening, where the cutscene is hidden.
    game.run(0.1);
    EXPECT_EQ(Camera::main(world()), players) << "handed back";
    EXPECT_TRUE(world().find(path)->get_component<CutsceneCamera>()->finished());
}

// Covers levels 0 to 8; level 9 has no opening camera, which the next test checks.
INSTANTIATE_TEST_SUITE_P(Levels, EachOpening,
                         ::testing::Values(Opening{0, 6, true}, Opening{1, 42, true}, Opening{2, 15.25, true},
                                           Opening{3, 10, false}, Opening{4, 8, true}, Opening{5, 21, true},
                                           Opening{6, 5, false}, Opening{7, 3.25, false}, Opening{8, 5, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(OpeningCameras, TheLastLevelHasNoOpeningToShow) {
    EXPECT_EQ(world().find("Cutscenes/Cutscene9/OpeningCamera9"), nullptr);
}

TEST_F(OpeningCameras, TheBalloonRideIsSeenOnTheFirstVisitOnly) {
    game.world().load_scene(ShippedGame::kGameplayScene);
    game.frames(2);
    Camera* balloon = camera_at("Balloon/BalloonCamera");
    ASSERT_NE(balloon, nullptr);
    // Samples from 0 to 13 s in half seconds, which leaves the game 13.5 s into the ride; the
    // short run after the loop takes it past the end.
    for (double t = 0; t < 13.4; t += 0.5) {
        ASSERT_EQ(Camera::main(world()), balloon) << "at " << t << " s";
        // The balloon itself has to be in view only for the samples up to 6.5 s, while its camera
        // stays main for the whole ride.
        if (t < 7) {
            EXPECT_TRUE(in_view(*balloon, *world().find("Balloon"), 1280, 720)) << "at " << t << " s";
        }
        game.run(0.5);
    }
    game.run(0.2);
    EXPECT_EQ(Camera::main(world()), camera_at("TCam")) << "with the controls back";
    // Driving hides the controls again: the ride is over for good.
    world().find("Canvas/Controls")->set_active(false);
    game.frames(1);
    EXPECT_EQ(Camera::main(world()), camera_at("TCam"));

    // Enters gameplay a second time in the same game, so what the first visit saved still holds.
    game.enter_gameplay();
    game.frames(2);
    EXPECT_EQ(Camera::main(world()), camera_at("TCam")) << "a later visit has no ride";
}

}  // namespace
}  // namespace cm::test
