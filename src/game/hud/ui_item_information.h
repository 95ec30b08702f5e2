#pragma once
// ui_item_information.h: the held-item panel: icon, name, quantity, ammunition and a fill bar.
#include <string>

#include "character_combat.h"
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;

// Each frame shows the current player's right-hand item: a firearm's magazine and spare rounds
// with the magazine's fill, a melee weapon's health, any other item's quantity; "Hand" when
// the hands are empty.
class UIItemInformation : public Component {
public:
    static void describe(TypeBuilder<UIItemInformation>& t);
    void update() override;

    AssetRef EmptySprite = nullptr;
    Ref<Image> Icon;
    Ref<Text> ItemName;
    Ref<Text> ItemQuantity;
    Ref<GameObject> BulletLabel;
    Ref<Text> BulletQuantity;
    Ref<Image> ItemHealth;

private:
    void show_empty_hands();
    void show_item(const Item& item);
    void show_firearm(const Weapon& weapon);
    void show_other(const Item& item);

    Ref<Item> CurrentItem;
    Ref<PlayerCharacter> Player;
    // Kept texts, so a steady frame allocates nothing.
    std::string quantity_;
    std::string bullets_;
};

}  // namespace cm
