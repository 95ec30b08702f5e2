// ui_interact_messages.cpp: choosing between the drive and the pick-up prompt, placing and labelling it.
#include "hud/ui_interact_messages.h"

#include "engine/reflect.h"
#include "engine/world.h"
#include "hud/ui_element_to_world_position.h"

namespace cm {

// Decides each frame which prompt shows and puts it in place. update goes from the player to the
// Inventory and picks prompt_drive or prompt_pick_up; both switch the one PickUpMessageObject,
// place it through anchor and write to the one WarningText. PickUpMessageObject is used without a
// check and has to be set, while WarningText may be absent.
void UIInteractMessages::describe(TypeBuilder<UIInteractMessages>& t) {
    using U = UIInteractMessages;
    t.field("PickUpMessageObject", &U::PickUpMessageObject)
        .field("SetMessagePositionToItemPosition", &U::SetMessagePositionToItemPosition)
        .field("Offset", &U::Offset)
        .field("ShowItemNameOnText", &U::ShowItemNameOnText)
        .field("WarningText", &U::WarningText)
        .field("PickUpLabelText", &U::PickUpLabelText)
        .field("VehicleEnterLabelText", &U::VehicleEnterLabelText)
        .field("VehicleOffset", &U::VehicleOffset);
}

// Without an inventory the component's own object goes off, which ends these updates.
void UIInteractMessages::update() {
    const PlayerCharacter* player = CharacterGameManager::current_player(world());
    if (!player) {
        PickUpMessageObject->set_active(false);
        return;
    }
    const Inventory* inventory = player->game_object().get_component_in_children<Inventory>();
    if (!inventory) {
        // The prompt is hidden first, since no later update will run to do it.
        PickUpMessageObject->set_active(false);
        game_object().set_active(false);
        return;
    }
    const Vehicle* vehicle = inventory->vehicleInArea.get();
    // On foot, a vehicle in the area wins over an item; while driving, the vehicle is passed over
    // and only items are offered.
    if (!vehicle || player->isDriving)
        prompt_pick_up(*inventory);
    else
        prompt_drive(*vehicle);
}

void UIInteractMessages::prompt_pick_up(const Inventory& inventory) {
    const Item* item = inventory.itemToPickUp.get();
    GameObject& prompt = *PickUpMessageObject;
    prompt.set_active(item != nullptr);
    if (!item) return;
    // An inactive parent can still hide the prompt after set_active(true); it is then not moved.
    if (prompt.active_in_hierarchy() && SetMessagePositionToItemPosition)
        anchor(prompt, item->transform().position(), Offset);
    if (Text* text = WarningText.get(); text && ShowItemNameOnText) {
        // The label's trailing space parts it from the name: "[HOLD] TO PICK UP " and "Axe" give
        // "[HOLD] TO PICK UP Axe".
        label_.assign(PickUpLabelText);
        label_ += item->itemName;
        text->set_text(label_);
    }
}

void UIInteractMessages::prompt_drive(const Vehicle& vehicle) {
    GameObject& prompt = *PickUpMessageObject;
    prompt.set_active(true);
    anchor(prompt, vehicle.transform().position(), VehicleOffset);
    if (Text* text = WarningText.get()) text->set_text(VehicleEnterLabelText);
}

void UIInteractMessages::anchor(GameObject& prompt, Vector3 position, Vector3 offset) {
    // Clamping is off, so the prompt may leave the screen with its target and the 20 has no
    // effect.
    UIElementToWorldPosition::SetUIWorldPosition(world(), &prompt, position, offset, false, 20);
}

}  // namespace cm
