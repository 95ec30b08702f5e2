// inventory.cpp: the item a character may pick up, the vehicle near it, and the pick-up.
#include <algorithm>

#include "character_combat.h"
#include "character_controls.h"
#include "engine/audio.h"
#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm {
namespace {

// The nearest of the candidates within range of `at`; null when none is.
template <class T> struct Nearest {
    Vector3 at;
    // Starts as the range limit and shrinks to the nearest distance so far.
    float best;
    T* found = nullptr;
    void offer(T& candidate) {
        float d = (candidate.transform().position() - at).magnitude();
        // A candidate exactly at the limit is accepted, and of two equally near the later one
        // wins.
        if (d > best) return;
        best = d;
        found = &candidate;
    }
};

}  // namespace

void Inventory::awake() {
    const Registry& r = world().registry();
    // Looked up once; a type that is not registered stays null and each_shown skips it.
    character_type_ = r.find<PlayerCharacter>();
    vehicle_type_ = r.find<Vehicle>();
    item_types_[0] = r.find<Item>();
    item_types_[1] = r.find<Weapon>();
}

// The shown characters, vehicles and items, from their own lists: held items are known only once
// every character is seen, so items in range wait in candidates_ until then.
void Inventory::update() {
    held_.clear();
    candidates_.clear();
    const Vector3 at = transform().position();
    Nearest<Vehicle> vehicle{at, vehicleRange};
    auto each_shown = [&](const TypeInfo* type, auto&& f) {
        if (!type) return;
        for (Component* c : world().components_of(*type))
            if (c && !c->game_object().destroy_pending() && c->game_object().active_in_hierarchy()) f(*c);
    };
    each_shown(character_type_, [&](Component& c) {
        const auto& character = static_cast<const PlayerCharacter&>(c);
        // An empty hand adds a null, which matches no candidate since those are never null.
        held_.push_back(character.rightHandItem.get());
        held_.push_back(character.leftHandItem.get());
    });
    each_shown(vehicle_type_, [&](Component& c) { vehicle.offer(static_cast<Vehicle&>(c)); });
    for (const TypeInfo* type : item_types_)
        each_shown(type, [&](Component& c) {
            auto& item = static_cast<Item&>(c);
            if ((item.transform().position() - at).magnitude() <= pickUpRange) candidates_.push_back(&item);
        });
    // The range test is repeated here only as the starting limit; what matters is leaving out
    // items in any shown character's hands.
    Nearest<Item> item{at, pickUpRange};
    for (Item* candidate : candidates_)
        if (std::find(held_.begin(), held_.end(), candidate) == held_.end()) item.offer(*candidate);
    itemToPickUp = item.found;
    vehicleInArea = vehicle.found;
    // Runs last, so the hold works on the item chosen in this same update.
    hold_to_pick_up();
}

void Inventory::hold_to_pick_up() {
    // Letting go clears both the time and the spent mark, which is what allows the next pick-up.
    if (!world().input().button(input_names::kInteract)) {
        interact_held_ = 0;
        hold_spent_ = false;
        return;
    }
    // Losing the item in the middle of a hold restarts the count from zero.
    if (hold_spent_ || !itemToPickUp) {
        interact_held_ = 0;
        return;
    }
    // With pickUpHoldTime 0.5 and frames of 0.1 s, the pick-up comes after about five frames of
    // holding.
    interact_held_ += world().delta_time();
    if (interact_held_ < pickUpHoldTime) return;
    PickUp();
    // One press gives one pick-up: keeping the button down does not go on to the next item in
    // range.
    hold_spent_ = true;
}

void Inventory::PickUp() {
    Item* item = itemToPickUp.get();
    PlayerCharacter* character = game_object().get_component_in_parent<PlayerCharacter>();
    // PickUp is also a registered operation and can run without the hold, so it checks the item
    // and the character itself.
    if (!item || !character) return;
    // The item already in the right hand is dropped at the character's position; unparenting comes
    // first so it stops following the hand.
    if (Item* old = character->rightHandItem.get()) {
        old->transform().set_parent(nullptr);
        old->transform().set_position(character->transform().position());
    }
    GameObject* pivot = character->itemPivot.get();
    // Without an itemPivot the item hangs on the character's own transform.
    Transform& hand = pivot ? pivot->transform() : character->transform();
    item->transform().set_parent(&hand, false);
    // Zero local position and no local rotation put the item exactly on the hand's pivot.
    item->transform().set_local_position({});
    item->transform().set_local_rotation(Quaternion::identity());
    character->rightHandItem = item;
    character->isItemEquipped = true;
    // Cleared at once, so a second call before the next update cannot pick up the item now in
    // hand.
    itemToPickUp = nullptr;
    AudioSource::play_clip_at_point(world(), pickUpSound, item->transform().position());
}

void Inventory::describe(TypeBuilder<Inventory>& t) {
    t.field("pickUpRange", &Inventory::pickUpRange)
        .field("vehicleRange", &Inventory::vehicleRange)
        .field("pickUpHoldTime", &Inventory::pickUpHoldTime)
        .field("itemToPickUp", &Inventory::itemToPickUp)
        .field("vehicleInArea", &Inventory::vehicleInArea)
        .field("pickUpSound", &Inventory::pickUpSound)
        .op("PickUp", &Inventory::PickUp);
}

}  // namespace cm
