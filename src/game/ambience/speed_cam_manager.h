#pragma once
// speed_cam_manager.h: widens the driving camera and thickens wind and rain as the car speeds up.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_components.h"
#include "vehicles.h"

namespace cm {

class SpeedCamManager : public Component {
public:
    static void describe(TypeBuilder<SpeedCamManager>& t);
    void start() override;
    // After every other update, so the camera follows this frame's speed.
    void late_update() override;
    // One step: the field of view eases toward the speed's target; wind and rain follow the speed.
    void ZoomEffectWithWind();

    Ref<Camera> drevCam;
    Ref<ParticleSystem> rainDrops;
    Ref<CarController> currentCar;
    float defaultFOV = 40;
    float maxFOV = 80;
    float minSpeed = 0;
    float maxSpeed = 100;
    float zoomSpeed = 5;
    Ref<ParticleSystem> windEffect;
    float minWindIntensity = 0;
    float maxWindIntensity = 10;

private:
    void report_missing_references() const;
};

}  // namespace cm
