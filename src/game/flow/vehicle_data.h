#pragma once
// vehicle_data.h: a car's enter volume and button, which walk the character to the driver's door.
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

class VehicleData : public Component {
public:
    static void describe(TypeBuilder<VehicleData>& t);
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    void update() override;
    void EnterCarButtonFunction();

    Ref<GameObject> vehicleEnterPosition;
    Ref<GameObject> vehicleExitPosition;
    Ref<GameObject> npcThrowPosition;
    Ref<GameObject> enterCarButton;
    bool isOccupied = false;
    // The drive control: shown only while the player stands at this car's door.
    Ref<GameObject> driveButton;

private:
    void show_drive_button(bool shown);

    Ref<GameObject> player;
};

// A volume that seats the player's character in the car.
class CarPlayer : public Component {
public:
    static void describe(TypeBuilder<CarPlayer>& t);
    void on_trigger_stay(Collider& other) override;

    AssetRef Player1 = nullptr;
    Ref<GameObject> CarControll;
    Ref<GameObject> PlayerControl;
};

// Marks an AI-driven car; no behaviour.
class carAIplayer : public Component {
public:
    static void describe(TypeBuilder<carAIplayer>&) {}
};

}  // namespace cm
