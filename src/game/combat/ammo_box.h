#pragma once
// ammo_box.h: a pickup that refills the guns in the player's hands and disappears.
#include <string>

#include "engine/assets.h"
#include "engine/component.h"

namespace cm {

template <class T> class TypeBuilder;
class Weapon;

class AmmoBox : public Component {
public:
    static void describe(TypeBuilder<AmmoBox>& t);
    void on_trigger_enter(Collider& other) override;

    int AmmoCount = 32;
    TemplateRef Effect = nullptr;
    AssetRef PickupSound = nullptr;  // where the box was, as it is used up
    std::string WeaponName = "AnyWeapon";

private:
    // The named refill, right hand first, then the any-weapon refill.
    void refill(Weapon* right, Weapon* left) const;
    void use_up();
};

}  // namespace cm
