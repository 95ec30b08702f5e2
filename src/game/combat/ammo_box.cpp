// ammo_box.cpp: the pickup's refill rule: a gun alone gets the whole count, two guns half each.
#include "combat/ammo_box.h"

#include <string_view>

#include "character_combat.h"
#include "common/saturating.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

namespace {

constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kAnyWeapon = "AnyWeapon";
constexpr double kEffectLifetime = 5;
constexpr double kBoxRemovalDelay = 0.1;

Weapon* weapon_in(const Ref<Item>& hand) { return dynamic_cast<Weapon*>(hand.get()); }

// Held to the int limits: a large count fills the gun instead of wrapping it negative.
void give(Weapon* weapon, int rounds) {
    if (weapon) weapon->totalBullets = saturating_add(weapon->totalBullets, rounds);
}

}  // namespace

void AmmoBox::on_trigger_enter(Collider& other) {
    GameObject& o = other.game_object();
    if (!o.compare_tag(kPlayerTag)) return;
    const auto* character = o.get_component<PlayerCharacter>();
    if (!character) return;
    Weapon* right = weapon_in(character->rightHandItem);
    Weapon* left = weapon_in(character->leftHandItem);
    if (!character->isItemEquipped || (!right && !left)) return;
    refill(right, left);
    use_up();
}

void AmmoBox::refill(Weapon* right, Weapon* left) const {
    // Each gun's share: the whole count alone, half (toward zero) when the other hand holds one.
    const int right_share = left ? AmmoCount / 2 : AmmoCount;
    const int left_share = right ? AmmoCount / 2 : AmmoCount;
    if (right && right->itemName == WeaponName) give(right, right_share);
    if (left && left->itemName == WeaponName) give(left, left_share);
    if (WeaponName == kAnyWeapon) {
        give(right, right_share);
        give(left, left_share);
    }
}

void AmmoBox::use_up() {
    AudioSource::play_clip_at_point(world(), PickupSound, transform().position());
    if (Effect) {
        if (GameObject* effect = world().instantiate(Effect, transform().position(), transform().rotation()))
            world().destroy(*effect, kEffectLifetime);
    }
    world().destroy(game_object(), kBoxRemovalDelay);
}

void AmmoBox::describe(TypeBuilder<AmmoBox>& t) {
    t.field("AmmoCount", &AmmoBox::AmmoCount)
        .field("Effect", &AmmoBox::Effect)
        .field("PickupSound", &AmmoBox::PickupSound)
        .field("WeaponName", &AmmoBox::WeaponName);
}

}  // namespace cm
