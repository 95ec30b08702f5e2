#pragma once
// ui_interact_messages.h: the pick-up and drive prompts, shown next to what the player can use.
#include <string>

#include "character_combat.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;

// Each frame, for the framework's current player: next to a vehicle on foot the prompt says
// VehicleEnterLabelText at the vehicle; otherwise it shows at the item offered for pick-up, if
// any, naming it when ShowItemNameOnText. The prompt is anchored through SetUIWorldPosition.
class UIInteractMessages : public Component {
public:
    static void describe(TypeBuilder<UIInteractMessages>& t);
    void update() override;

    Ref<GameObject> PickUpMessageObject;
    bool SetMessagePositionToItemPosition = true;
    Vector3 Offset{};
    bool ShowItemNameOnText = false;
    Ref<Text> WarningText;
    std::string PickUpLabelText = "[HOLD] TO PICK UP ";
    std::string VehicleEnterLabelText = "TO DRIVE";
    Vector3 VehicleOffset{};

private:
    void prompt_pick_up(const Inventory& inventory);
    void prompt_drive(const Vehicle& vehicle);
    void anchor(GameObject& prompt, Vector3 position, Vector3 offset);

    std::string label_;  // the pick-up text, kept so a steady frame allocates nothing
};

}  // namespace cm
