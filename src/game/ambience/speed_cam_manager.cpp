// speed_cam_manager.cpp: the speed camera's set-up and its per-frame zoom, wind and rain.
#include "ambience/speed_cam_manager.h"

#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

void SpeedCamManager::start() {
    // Looked up once: the effect follows this car for the life of the scene.
    currentCar = world().find_object_of_type<CarController>(false);
    // Has to follow the lookup, or the car would be reported missing before it was searched for.
    report_missing_references();
}

// Logs each empty reference separately and stops nothing; late_update does the holding back.
void SpeedCamManager::report_missing_references() const {
    const Log& log = world().log();
    if (!drevCam) log.error("Drev camera is not assigned.");
    if (!rainDrops) log.error("Raindrops particle system is not assigned.");
    if (!windEffect) log.error("Wind effect particle system is not assigned.");
    if (!currentCar) log.error("Car controller is not assigned.");
}

// The effect is all or nothing: one missing reference leaves the field of view, wind and rain as
// they are. The test is repeated every frame, so a reference assigned later brings the effect to
// life.
void SpeedCamManager::late_update() {
    if (currentCar && drevCam && rainDrops && windEffect) ZoomEffectWithWind();
}

void SpeedCamManager::ZoomEffectWithWind() {
    // Places the speed in the range as 0 to 1. With the defaults, a speed of 50 gives t = 0.5, a
    // target field of view of 60 and a wind of 5; speeds above 100 count as 100.
    const float t = clamp01((currentCar->speed() - minSpeed) / (maxSpeed - minSpeed));
    Camera& camera = *drevCam;
    // Starts from the camera's current value, so the view closes in on its target over several
    // frames instead of jumping with the speed.
    camera.fieldOfView = lerp(camera.fieldOfView, lerp(defaultFOV, maxFOV, t), eased(zoomSpeed, world().delta_time()));
    const float wind = lerp(minWindIntensity, maxWindIntensity, t);
    // With minWindIntensity at 0 the wind stops at or below minSpeed; a minimum above 0 keeps it
    // playing even when the car stands still.
    wind > 0 ? windEffect->play() : windEffect->stop();
    if (rainDrops) rainDrops->rateOverTime = wind;
}

void SpeedCamManager::describe(TypeBuilder<SpeedCamManager>& t) {
    t.field("drevCam", &SpeedCamManager::drevCam)
        .field("rainDrops", &SpeedCamManager::rainDrops)
        .field("currentCar", &SpeedCamManager::currentCar)
        .field("defaultFOV", &SpeedCamManager::defaultFOV)
        .field("maxFOV", &SpeedCamManager::maxFOV)
        .field("minSpeed", &SpeedCamManager::minSpeed)
        .field("maxSpeed", &SpeedCamManager::maxSpeed)
        .field("zoomSpeed", &SpeedCamManager::zoomSpeed)
        .field("windEffect", &SpeedCamManager::windEffect)
        .field("minWindIntensity", &SpeedCamManager::minWindIntensity)
        .field("maxWindIntensity", &SpeedCamManager::maxWindIntensity)
        .op("ZoomEffectWithWind", &SpeedCamManager::ZoomEffectWithWind);
}

}  // namespace cm
