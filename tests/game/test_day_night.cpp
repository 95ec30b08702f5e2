// Day/night cycle: threshold times and order, the sky, shader and shadow switches, the sun's
// swing, long frames, a paused game and a duration changed between runs.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ambience/day_night_manager.h"
#include "menu_fixture.h"

namespace cm::test {
namespace {

constexpr const char* kDayShader = "Legacy Shaders/Self-Illumin/VertexLit";
constexpr const char* kNightShader = "Standard";

class DayNightTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        world->set_content(&shaders);
        log = std::make_unique<LogCapture>(world->log());
        GameObject& sunObject = object("Sun");
        sunObject.transform().set_position({0, 4, 0});
        sunObject.transform().set_rotation(Quaternion::euler({50, 330, 0}));
        sun = &sunObject.add_component<Light>();
        sky = &object("RenderSettings").add_component<RenderSettings>();
        day = &material("DaySky");
        night = &material("NightSky");
        yellow = &material("YellowSky");
        road = &material("Road");
        building = &material("Building");
        sky->skybox = day;
        manager = &make_manager();
    }
    // Inactive until begin(), so its fields are set before on_enable.
    DayNightManager& make_manager() {
        auto& m = object("Environment", false).add_component<DayNightManager>();
        m.directionalLight = sun;
        m.daySkybox = day;
        m.nightSkybox = night;
        m.yellowSkybox = yellow;
        m.dayShaderName = kDayShader;
        m.nightShaderName = kNightShader;
        m.allShaders = {road, building};
        return m;
    }
    void TearDown() override {
        log.reset();
        MenuTest::TearDown();
    }
    Material& material(const std::string& name) { return object(name).add_component<Material>(); }
    // Enables the manager: on_enable now, its first run with the next frame.
    void begin() { manager->game_object().set_active(true); }
    // Runs frames until text is logged (or limit frames); the frame count it took, or -1.
    int frames_until(const std::string& text, int limit = 2000) {
        for (int n = 1; n <= limit; ++n) {
            const size_t before = log->lines().size();
            frame();
            for (size_t i = before; i < log->lines().size(); ++i)
                if (log->lines()[i].text == text) return n;
        }
        return -1;
    }
    std::vector<std::string> lines_of(LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& l : log->lines())
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    AssetRef shader_of(const Material& m) const { return m.shader; }
    AssetRef shader(const char* name) const { return shaders.asset(name); }
    const Material* sky_now() const { return sky->skybox.get(); }
    float sun_tilt_x() const { return sun->transform().rotation().euler_angles().x; }

    AssetContent shaders{{{"shader", kDayShader, {}},
                          {"shader", kNightShader, {}},
                          {"shader", "Unlit/Color", {}},
                          {"shader", "Custom/Self-Illumin/VertexLit Standard", {}}}};
    std::unique_ptr<LogCapture> log;
    DayNightManager* manager = nullptr;
    Light* sun = nullptr;
    RenderSettings* sky = nullptr;
    Material *day = nullptr, *night = nullptr, *yellow = nullptr, *road = nullptr, *building = nullptr;
};

TEST_F(DayNightTest, WithTheDefaultsEachThresholdIsLoggedAtItsTimeInEveryCycle) {
    // Seconds from the first frame; the night half starts at 5 s, the second cycle at 10 s.
    const std::pair<const char*, double> expected[] = {
        {"It's 25% day!", 1.25},   {"It's 50% day!", 2.5},   {"It's 75% day!", 3.75},   {"It's full day!", 5},
        {"It's 25% night!", 6.25}, {"It's 50% night!", 7.5}, {"It's 75% night!", 8.75}, {"It's 85% night!", 9.25},
        {"It's full night!", 10},  {"It's 25% day!", 11.25}, {"It's 50% day!", 12.5},   {"It's full day!", 15},
        {"It's full night!", 20}};
    begin();
    int frames = 0;
    for (const auto& [text, seconds] : expected) {
        SCOPED_TRACE(text);
        const int n = frames_until(text);
        ASSERT_GT(n, 0);
        frames += n;
        // Each half resumes once per frame; the turn adds the night's first step in the same frame.
        EXPECT_NEAR(frames, seconds * 60, 2.0) << seconds;
    }
}

TEST_F(DayNightTest, TheSwitchesOfEachHalfSetTheSkyTheShaderAndTheShadows) {
    begin();
    // On enable the world materials take the night shader.
    EXPECT_EQ(shader_of(*road), shader(kNightShader));
    EXPECT_EQ(shader_of(*building), shader(kNightShader));
    EXPECT_EQ(lines_of(LogLevel::Error), std::vector<std::string>{"Changing To NIGHT type"});
    log->clear();
    sun->shadows = LightShadows::Soft;

    ASSERT_GT(frames_until("It's 25% day!"), 0);
    EXPECT_EQ(sky_now(), yellow);
    EXPECT_EQ(shader_of(*road), shader(kNightShader));
    ASSERT_GT(frames_until("It's 50% day!"), 0);
    EXPECT_EQ(sky_now(), day);
    EXPECT_EQ(shader_of(*road), shader(kDayShader));
    EXPECT_EQ(shader_of(*building), shader(kDayShader));
    EXPECT_EQ(sun->shadows, LightShadows::Hard);
    EXPECT_EQ(lines_of(LogLevel::Error), std::vector<std::string>{"Changing Shaders To Day type"});

    ASSERT_GT(frames_until("It's 50% night!"), 0);
    EXPECT_EQ(sky_now(), yellow);
    EXPECT_FLOAT_EQ(sun->intensity, 0.1f);
    frame();
    EXPECT_GT(sun->intensity, 1);
    ASSERT_GT(frames_until("It's 85% night!"), 0);
    EXPECT_EQ(sky_now(), night);
    EXPECT_EQ(shader_of(*road), shader(kNightShader));
    EXPECT_EQ(sun->shadows, LightShadows::None);
    EXPECT_EQ(lines_of(LogLevel::Error),
              (std::vector<std::string>{"Changing Shaders To Day type", "Changing To NIGHT type"}));
}

TEST_F(DayNightTest, TheSunFadesUpToTargetByDayAndBackToItsStartByNight) {
    // From 1 to 2.5 over the day half and back over the night half; one frame moves it 0.005.
    const std::pair<int, float> samples[] = {{60, 1.3f},  {150, 1.75f}, {240, 2.2f}, {300, 2.5f},
                                             {360, 2.2f}, {540, 1.3f},  {600, 1}};
    begin();
    int done = 0;
    for (const auto& [at, intensity] : samples) {
        SCOPED_TRACE(at);
        frame(at - done);
        done = at;
        EXPECT_NEAR(sun->intensity, intensity, 0.011f);
    }
    // The next run, from the frame after, starts again from 1.
    frame();
    EXPECT_FLOAT_EQ(manager->startIntensity, 1);
    EXPECT_FLOAT_EQ(manager->endIntensity, 2.5f);
}

TEST_F(DayNightTest, ALongFrameFiresTheThresholdsInTheirListedOrderSoTheYellowSkyStays) {
    struct Case {
        const char* name;
        double lead;  // seconds at 60 fps before the long frame
        double jump;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        // Day: from t < 0.25 to t >= 0.5, the 50% step comes before the 25% one.
        {"day", 0.5, 2.2, {"It's 50% day!", "It's 25% day!"}},
        // Night: from t < 0.5 to t >= 0.85: 85% (night sky), 75%, then 50% (yellow sky).
        {"night", 5 + 2, 2.5, {"It's 85% night!", "It's 75% night!", "It's 50% night!"}},
    };
    begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (world->time() < c.lead) frame();
        log->clear();
        world->step(c.jump);
        std::vector<std::string> normal = lines_of(LogLevel::Normal);
        EXPECT_EQ(normal, c.order);
        EXPECT_EQ(sky_now(), yellow);
        frame(30);
        EXPECT_EQ(sky_now(), yellow);
    }
}

TEST_F(DayNightTest, ASunAlreadyAtTargetIntensityStaysThereButForOneFrameAtFiftyPercentNight) {
    sun->intensity = 2.5f;
    begin();
    int off_frames = 0;
    int fifty_night_frame = -1;
    for (int n = 1; n <= 600; ++n) {
        const size_t before = log->lines().size();
        frame();
        for (size_t i = before; i < log->lines().size(); ++i)
            if (log->lines()[i].text == "It's 50% night!") fifty_night_frame = n;
        if (sun->intensity != 2.5f) {
            ++off_frames;
            EXPECT_EQ(n, fifty_night_frame);
            EXPECT_FLOAT_EQ(sun->intensity, 0.1f);
        }
    }
    EXPECT_EQ(off_frames, 1);
}

TEST_F(DayNightTest, TheNightHalfSwingsTheSunFromItsTiltAboutXBackToItsStartingOrientation) {
    struct Case {
        Vector3 position;
        float tilt;  // 8 / distance, degrees
    };
    const Case cases[] = {{{0, 4, 0}, 2}, {{0, 0, -8}, 1}, {{3, 0, 4}, 1.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        sun->transform().set_position(c.position);
        const Quaternion start = Quaternion::euler({50, 330, 0});
        sun->transform().set_rotation(start);
        world->destroy_immediate(manager->game_object());
        manager = &make_manager();
        begin();
        frame();
        EXPECT_FLOAT_EQ(manager->angle, c.tilt);
        while (!manager->fullDayDebugged) {
            // The day half leaves the orientation alone.
            EXPECT_EQ(sun->transform().rotation(), start);
            frame();
        }
        // Paused at the turn, the night's first step has t = 0: the sun sits exactly at its tilt.
        world->set_time_scale(0);
        frame();
        EXPECT_LT(angle(sun->transform().rotation(), Quaternion::angle_axis(c.tilt, Vector3::right())), 1e-3f);
        EXPECT_NEAR(sun_tilt_x(), c.tilt, 1e-3);
        world->set_time_scale(1);
        // Halfway through the night the sun is halfway along the arc back to its start.
        const float arc = angle(Quaternion::angle_axis(c.tilt, Vector3::right()), start);
        while (manager->elapsedTime < 2.5f) frame();
        const float t = manager->elapsedTime / 5;
        EXPECT_NEAR(angle(sun->transform().rotation(), start), arc * (1 - t), 0.05f);
        ASSERT_GT(frames_until("It's full night!"), 0);
        EXPECT_LT(angle(sun->transform().rotation(), start), 1e-3f);
    }
}

TEST_F(DayNightTest, AtTimeScaleZeroIntensityOrientationAndThresholdsFreeze) {
    begin();
    ASSERT_GT(frames_until("It's 25% day!"), 0);
    world->set_time_scale(0);
    const float intensity = sun->intensity;
    const float elapsed = manager->elapsedTime;
    log->clear();
    frame(600);
    EXPECT_EQ(sun->intensity, intensity);
    EXPECT_EQ(manager->elapsedTime, elapsed);
    EXPECT_TRUE(log->lines().empty());
    // In the night half the orientation holds as well.
    world->set_time_scale(1);
    ASSERT_GT(frames_until("It's 25% night!"), 0);
    world->set_time_scale(0);
    const Quaternion held = sun->transform().rotation();
    frame(120);
    EXPECT_EQ(sun->transform().rotation(), held);
    world->set_time_scale(1);
    frame();
    EXPECT_NE(sun->transform().rotation(), held);
    EXPECT_GT(frames_until("It's 50% night!"), 0);
}

TEST_F(DayNightTest, AChangedDurationTakesEffectAtTheNextRunNotMidRun) {
    begin();
    ASSERT_GT(frames_until("It's 25% day!"), 0);
    manager->transitionDuration = 4;
    EXPECT_FLOAT_EQ(manager->halfDuration, 5);
    // This run keeps its 5 s halves: full night 10 s after the start.
    const int rest = frames_until("It's full night!");
    EXPECT_NEAR(75 + rest, 600, 2);
    EXPECT_FLOAT_EQ(manager->halfDuration, 5);
    // The next run begins with the frame after: 2 s halves, its 25% day 0.5 s in.
    EXPECT_NEAR(frames_until("It's 25% day!"), 30, 1);
    EXPECT_FLOAT_EQ(manager->halfDuration, 2);
    // One frame of rounding in the sum of frame times per half.
    EXPECT_NEAR(frames_until("It's full night!"), 3.5 * 60, 2);
}

TEST_F(DayNightTest, ChangeShaderTypeNamesTheSwitchByTheShadersName) {
    struct Case {
        const char* shader;
        std::vector<std::string> errors;
    };
    const Case cases[] = {{kDayShader, {"Changing Shaders To Day type"}},
                          {kNightShader, {"Changing To NIGHT type"}},
                          {"Custom/Self-Illumin/VertexLit Standard", {"Changing Shaders To Day type"}},
                          {"Unlit/Color", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        log->clear();
        ASSERT_TRUE(call(*manager, "ChangeShaderType", {Value::of(std::string(c.shader))}));
        EXPECT_EQ(shader_of(*road), shader(c.shader));
        EXPECT_EQ(shader_of(*building), shader(c.shader));
        EXPECT_EQ(lines_of(LogLevel::Error), c.errors);
    }
}

TEST_F(DayNightTest, AMissingShaderLeavesTheMaterialsWithoutOneAndIsAMissingReference) {
    manager->dayShaderName = "Legacy Shaders/Nope";
    begin();
    log->clear();
    ASSERT_GT(frames_until("It's 50% day!"), 0);
    EXPECT_EQ(shader_of(*road), nullptr);
    EXPECT_EQ(shader_of(*building), nullptr);
    const auto errors = lines_of(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing reference: DayNightManager"), std::string::npos) << errors[0];
    // The step stops there: the shadows are not switched and the run ends.
    EXPECT_NE(sun->shadows, LightShadows::Hard);
    EXPECT_EQ(frames_until("It's 75% day!", 600), -1);
}

TEST_F(DayNightTest, WithoutASunTheRunStopsAtItsFirstUse) {
    manager->directionalLight = nullptr;
    begin();
    log->clear();
    frame();
    const auto errors = lines_of(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing reference: DayNightManager.directionalLight"), std::string::npos) << errors[0];
    EXPECT_EQ(frames_until("It's 25% day!", 600), -1);
}

TEST_F(DayNightTest, DisablingGivesTheWorldTheNightShaderAgain) {
    begin();
    ASSERT_GT(frames_until("It's 50% day!"), 0);
    ASSERT_EQ(shader_of(*road), shader(kDayShader));
    log->clear();
    manager->set_enabled(false);
    EXPECT_EQ(shader_of(*road), shader(kNightShader));
    EXPECT_EQ(lines_of(LogLevel::Error), std::vector<std::string>{"Changing To NIGHT type"});
}

}  // namespace
}  // namespace cm::test
