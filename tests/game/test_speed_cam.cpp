// Speed camera: the driving camera's field of view, the wind and the rain follow the car's speed;
// missing references are reported once at start and leave the camera alone.
#include <gtest/gtest.h>

#include "ambience/speed_cam_manager.h"
#include "engine/physics.h"
#include "menu_fixture.h"
#include "vehicles.h"

namespace cm::test {
namespace {

// Hangs a SpeedCamManager on a hidden camera rig, sets a car's velocity directly and reads back
// the camera's field of view, the rain's rate and whether the wind plays. The component looks its
// car up and reports missing references when its rig is first shown, so cars and references are
// arranged before that, and frames are stepped after it. Speeds are given in km/h and turned into
// the metres per second of the physics body.
constexpr float kMsPerKmh = 1 / 3.6f;

class SpeedCamTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        log = std::make_unique<LogCapture>(world->log());
        car = &add_car("Car");
        // The rig starts hidden so that the references below are in place before the component's
        // start runs; show() sets that off.
        GameObject& rig = object("RCam", false);
        camera = &rig.add_component<Camera>();
        wind = &object("WindEffect", true, &rig.transform()).add_component<ParticleSystem>();
        rain = &object("RainDrops", true, &rig.transform()).add_component<ParticleSystem>();
        cam = &rig.add_component<SpeedCamManager>();
        cam->drevCam = camera;
        cam->windEffect = wind;
        cam->rainDrops = rain;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the capture was built on the world's log, so it
        // goes before the base fixture is torn down.
        log.reset();
        MenuTest::TearDown();
    }
    // A car coasting at a constant speed: no gravity, no drag, nothing to hit.
    CarController& add_car(const std::string& name, bool active = true) {
        GameObject& o = object(name, active);
        auto& body = o.add_component<Rigidbody>();
        body.useGravity = false;
        return o.add_component<CarController>();
    }
    void drive_at(CarController& c, float kmh) {
        // 50 km/h becomes 50 / 3.6 = 13.9 m/s along z.
        c.game_object().get_component<Rigidbody>()->velocity = {0, 0, kmh * kMsPerKmh};
    }
    // Shows the camera: its start looks the car up.
    void show() { cam->game_object().set_active(true); }

    std::unique_ptr<LogCapture> log;
    CarController* car = nullptr;
    Camera* camera = nullptr;
    ParticleSystem* wind = nullptr;
    ParticleSystem* rain = nullptr;
    SpeedCamManager* cam = nullptr;
};

TEST_F(SpeedCamTest, SpeedSetsTheTargetFieldOfViewTheWindAndTheRainRate) {
    struct Case {
        float kmh;
        float fov;
        float rate;
        bool playing;
    };
    // At 60 fps a zoom speed of 60 covers the whole gap in one frame: the camera shows the target.
    const Case cases[] = {{0, 40, 0, false}, {50, 60, 5, true}, {100, 80, 10, true}, {130, 80, 10, true}};
    cam->zoomSpeed = 60;
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        // Starts from the opposite of the expected state, so the frame has to switch the wind
        // itself; a state carried over from the case before cannot pass.
        wind->set_playing(!c.playing);
        drive_at(*car, c.kmh);
        frame();
        // The target grows by 0.4 per km/h from 40 and stops at 80: 50 gives 40 + 20 = 60, while
        // 130 gives the same 80 as 100.
        EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-3);
        // The rate is a tenth of the speed, held at 10 from 100 km/h on.
        EXPECT_NEAR(rain->rateOverTime, c.rate, 1e-4);
        EXPECT_EQ(wind->is_playing(), c.playing);
    }
}

TEST_F(SpeedCamTest, TheFieldOfViewEasesByZoomSpeedTimesTheFrameAndSnapsWhenThatReachesOne) {
    struct Case {
        float zoomSpeed;
        double dt;
        float after;  // from 40 toward 60 (car at 50)
    };
    // The share of the gap covered is zoomSpeed * dt, capped at 1. 5 / 60 of the gap of 20 gives
    // 41.67; 5 * 0.2 is exactly 1 and lands on 60; 5 * 0.5 = 2.5 would overshoot to 90 without the
    // cap; 0 stays at 40.
    const Case cases[] = {{5, 1.0 / 60, 40 + 20 * 5 / 60.0f}, {5, 0.2, 60}, {5, 0.5, 60}, {0, 1.0 / 60, 40}};
    drive_at(*car, 50);
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        cam->zoomSpeed = c.zoomSpeed;
        camera->fieldOfView = 40;
        world->step(c.dt);
        EXPECT_NEAR(camera->fieldOfView, c.after, 1e-4);
    }
    // The easing starts from whatever the camera has.
    cam->zoomSpeed = 5;
    // From above, the gap is -40, so a frame takes off 40 * 5 / 60 = 3.33.
    camera->fieldOfView = 100;
    frame();
    EXPECT_NEAR(camera->fieldOfView, 100 - 40 * 5 / 60.0f, 1e-4);
}

TEST_F(SpeedCamTest, TheCarIsTheFirstActiveOneAtStartAndStaysThatCar) {
    // Must come before show(): the lookup happens at start and has to pass over this inactive car.
    car->game_object().set_active(false);
    CarController& second = add_car("Second");
    drive_at(second, 50);
    cam->zoomSpeed = 60;
    show();
    frame();
    EXPECT_EQ(cam->currentCar.get(), &second);
    EXPECT_NEAR(camera->fieldOfView, 60, 1e-3);
    // Another car shown later is not followed.
    car->game_object().set_active(true);
    // Following this car would move the target to 80; staying at 60 shows that the second one
    // still sets it.
    drive_at(*car, 100);
    frame();
    EXPECT_EQ(cam->currentCar.get(), &second);
    EXPECT_NEAR(camera->fieldOfView, 60, 1e-3);
}

TEST_F(SpeedCamTest, MissingReferencesAreReportedOnceInOrderAndTheCameraKeepsItsFieldOfView) {
    const char* drev = "Drev camera is not assigned.";
    const char* raindrops = "Raindrops particle system is not assigned.";
    const char* windText = "Wind effect particle system is not assigned.";
    const char* carText = "Car controller is not assigned.";
    struct Case {
        const char* name;
        bool camera, rain, wind, car;
        std::vector<std::string> lines;
    };
    const Case cases[] = {{"all missing", false, false, false, false, {drev, raindrops, windText, carText}},
                          {"no car", true, true, true, false, {carText}},
                          {"no rain", true, false, true, true, {raindrops}},
                          {"no wind", true, true, false, true, {windText}},
                          {"no camera", false, true, true, true, {drev}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, because start reports once per component. It is hidden until
        // its references are set, and the fixture's own rig is not shown here, so it adds no
        // lines.
        GameObject& rig = object(std::string("Rig ") + c.name, false);
        auto& own = rig.add_component<Camera>();
        // 55 differs from the target of 80 at 100 km/h, which a zoom speed of 60 would reach in
        // one frame, so an effect that ran would show.
        own.fieldOfView = 55;
        auto& m = rig.add_component<SpeedCamManager>();
        m.zoomSpeed = 60;
        if (c.camera) m.drevCam = &own;
        if (c.rain) m.rainDrops = rain;
        if (c.wind) m.windEffect = wind;
        car->game_object().set_active(c.car);
        drive_at(*car, 100);
        log->clear();
        rig.set_active(true);
        // Thirty frames, so that an error repeated per frame would lengthen the list.
        frame(30);
        std::vector<std::string> errors;
        for (const auto& l : log->lines())
            if (l.level == LogLevel::Error) errors.push_back(l.text);
        EXPECT_EQ(errors, c.lines);
        EXPECT_EQ(own.fieldOfView, 55);
        rig.set_active(false);
    }
}

TEST_F(SpeedCamTest, ACarLostAfterStartStopsTheEffectSilently) {
    drive_at(*car, 50);
    show();
    frame();
    const float fov = camera->fieldOfView;
    log->clear();
    // The component found this car at start and still refers to it when the object goes.
    world->destroy(car->game_object());
    frame(10);
    EXPECT_EQ(camera->fieldOfView, fov);
    EXPECT_EQ(log->count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace cm::test
