#pragma once
// bike_pedal.h: turns a bicycle's crank with the rear wheel's drive and keeps its pedals level.
#include "character_driving.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

// On the crank of a bicycle below its framework Vehicle.
class BikePedal : public Component {
public:
    static void describe(TypeBuilder<BikePedal>& t);
    void start() override;
    void update() override;

    Ref<Vehicle> Bike;
    Ref<WheelCollider> BackWheel;
    float PedalRotateSpeed = 0.2f;
    Ref<GameObject> RightPedal;
    Ref<GameObject> LeftPedal;
    Ref<GameObject> FootUpOrientator;
    Ref<GameObject> RightFootTarget;
    Ref<GameObject> LeftFootTarget;

private:
    void turn_crank(const Vehicle& bike, const WheelCollider& wheel);
};

}  // namespace cm
