// ui_item_information.cpp: the panel's texts and fill for empty hands, firearms, melee weapons and other items.
#include "hud/ui_item_information.h"

#include "common/labels.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

// Fills the held-item panel afresh each frame from the player's right hand. update looks the
// player up until it has one, then either calls show_empty_hands alone, or show_item for the parts
// that items share, followed by show_firearm or show_other for the ammunition label and the fill
// bar. Each of these paths sets both the label and the fill, so neither keeps a state from the
// last item.
void UIItemInformation::describe(TypeBuilder<UIItemInformation>& t) {
    using U = UIItemInformation;
    t.readonly("CurrentItem", &U::CurrentItem)
        .readonly("Player", &U::Player)
        .asset_field("EmptySprite", &U::EmptySprite, "sprite")
        .field("Icon", &U::Icon)
        .field("ItemName", &U::ItemName)
        .field("ItemQuantity", &U::ItemQuantity)
        .field("BulletLabel", &U::BulletLabel)
        .field("BulletQuantity", &U::BulletQuantity)
        .field("ItemHealth", &U::ItemHealth);
}

// The frame that finds the player shows nothing yet.
void UIItemInformation::update() {
    const PlayerCharacter* player = Player.get();
    if (!player) {
        Player = CharacterGameManager::current_player(world());
        return;
    }
    // Without an Inventory the panel keeps what it last showed.
    if (!player->game_object().get_component_in_children<Inventory>()) return;
    CurrentItem = player->rightHandItem.get();
    const Item* item = CurrentItem.get();
    if (!item) {
        show_empty_hands();
        return;
    }
    show_item(*item);
    // An item that is no Weapon gives null here and goes to show_other, as a melee weapon does.
    const auto* weapon = dynamic_cast<const Weapon*>(item);
    if (weapon && !weapon->isMelee)
        show_firearm(*weapon);
    else
        show_other(*item);
}

void UIItemInformation::show_empty_hands() {
    Icon->sprite = EmptySprite;
    BulletLabel->set_active(false);
    ItemName->set_text("Hand");
    ItemQuantity->set_text("");
    // Empty hands show a full bar, not an empty one.
    ItemHealth->fillAmount = 1;
}

void UIItemInformation::show_item(const Item& item) {
    Icon->sprite = item.icon;
    ItemName->set_text(item.itemName);
    ratio_label(quantity_, item.quantity, item.maxQuantity);
    ItemQuantity->set_text(quantity_);
}

void UIItemInformation::show_firearm(const Weapon& weapon) {
    BulletLabel->set_active(true);
    ratio_label(bullets_, weapon.bulletsInMagazine, weapon.totalBullets);
    BulletQuantity->set_text(bullets_);
    // The casts keep the division in floating point: 15 rounds in a magazine of 30 fill 0.5.
    ItemHealth->fillAmount = static_cast<float>(weapon.bulletsInMagazine) / static_cast<float>(weapon.magazineSize);
}

// A melee weapon's fill is its health on a scale of 100.
void UIItemInformation::show_other(const Item& item) {
    BulletLabel->set_active(false);
    // This fill stands for items other than melee weapons; the branch below overwrites it for
    // those.
    ItemHealth->fillAmount = static_cast<float>(item.quantity) / static_cast<float>(item.maxQuantity);
    if (const auto* weapon = dynamic_cast<const Weapon*>(&item); weapon && weapon->isMelee)
        ItemHealth->fillAmount = weapon->meleeHealth / 100;
}

}  // namespace cm
