#pragma once
// character_combat.h: the character framework's combat pieces: body parts, weapons, bullets, the
// inventory, the current player and slow motion.
#include <string>
#include <vector>

#include "character.h"
#include "character_driving.h"

namespace cm {

// A hit zone of a character: a hit's amount times damageMultiplier goes to the character's Health
// (on its object or the nearest above it).
class BodyPart : public Component {
public:
    static void describe(TypeBuilder<BodyPart>& t);
    void take_hit(float amount);
    float damageMultiplier = 1;
};

// An item that shoots (or, when isMelee, strikes). Held in a character's hand, the character
// fires it; each shot spawns a bullet from its muzzle toward the character's look-at point.
class Weapon : public Item {
public:
    static void describe(TypeBuilder<Weapon>& t);
    // One shot if one is loaded and the fire rate allows; false otherwise.
    bool fire();
    // Fills the magazine from totalBullets.
    void reload();
    // Hides the muzzle flash once its time is over.
    void update() override;

    int totalBullets = 90;  // spare rounds
    int bulletsInMagazine = 30;
    int magazineSize = 30;
    float damage = 25;
    float fireRate = 8;       // shots per second
    float bulletSpeed = 120;  // units per second
    float range = 150;        // a bullet is gone after this distance
    bool isMelee = false;
    float meleeHealth = 100;  // a melee weapon's wear, on a scale of 100
    Ref<GameObject> muzzle;   // where bullets leave; the weapon's own object without one
    // The class-level operation a hit is reported to (hit tag, owner tag, point, damage), by name.
    std::string hitReport = "HitMarkerEffect.HitCheck";
    LayerMask hitMask = 0xffffffffu;  // the layers its shots (and strikes) hit
    Ref<GameObject> muzzleFlash;      // shown for muzzleFlashTime after each shot
    float muzzleFlashTime = 0.06f;
    Ref<Material> tracer;  // each bullet trails a streak tracerLength long in it; none without
    float tracerLength = 3;
    AssetRef shotSound = nullptr;   // at the muzzle, each shot
    AssetRef emptySound = nullptr;  // the trigger pulled with nothing left
    AssetRef reloadSound = nullptr;
    // Where its bullets land: stone (anything still), metal (a body that moves), a character.
    AssetRef stoneImpact = nullptr, metalImpact = nullptr, bodyImpact = nullptr;

private:
    bool ready_to_shoot();
    void shoot();
    void strike();
    void trail(GameObject& shot, Vector3 heading);

    double next_shot_time_ = 0;  // scaled game time of the earliest next shot
    double flash_until_ = 0;
};

// A shot in flight, tagged "Bullet": it moves each physics step, and the first collider on its
// path takes its damage (a BodyPart, else a Health above it) and the hit is reported; then it is gone.
class Bullet : public Component {
public:
    static void describe(TypeBuilder<Bullet>& t);
    void fixed_update() override;

    Vector3 velocity{};
    float damage = 0;
    float rangeLeft = 0;
    std::string ownerTag;  // the tag of the character that fired it
    std::string hitReport;
    LayerMask hitMask = 0xffffffffu;
    Ref<GameObject> owner;  // the character that fired it: its own colliders are passed through
    AssetRef stoneImpact = nullptr, metalImpact = nullptr, bodyImpact = nullptr;

private:
    AssetRef impact_sound(const Collider& hit) const;
    bool arrived_ = false;  // at the hit point, waiting one step for the contact to be seen
};

// A character's inventory: what it offers to pick up and the vehicle in the character's area,
// refreshed every frame.
class Inventory : public Component {
public:
    static void describe(TypeBuilder<Inventory>& t);
    void awake() override;
    void update() override;
    // Picks the offered item up into the right hand (the held one is dropped).
    void PickUp();

    float pickUpRange = 2;
    float vehicleRange = 4;
    // Seconds the Interact button is held, with an item offered, before it is picked up.
    float pickUpHoldTime = 0.5f;
    Ref<Item> itemToPickUp;      // the nearest free item within pickUpRange
    Ref<Vehicle> vehicleInArea;  // the nearest vehicle within vehicleRange
    AssetRef pickUpSound = nullptr;

private:
    // One pick-up per hold: the dropped item, offered next, waits for the button to go up.
    void hold_to_pick_up();
    float interact_held_ = 0;
    bool hold_spent_ = false;
    std::vector<const Item*> held_;  // this frame's items in any character's hands
    std::vector<Item*> candidates_;  // this frame's items within pickUpRange
    // The registered types it looks for: comparing a component's type is cheaper than a cast.
    const TypeInfo* character_type_ = nullptr;
    const TypeInfo* vehicle_type_ = nullptr;
    const TypeInfo* item_types_[2] = {};  // Item and Weapon
};

// The framework's game manager: which character is the current player.
class CharacterGameManager : public Component {
public:
    static void describe(TypeBuilder<CharacterGameManager>& t);
    // The scene's current player: the manager's, or the first active player-controlled character.
    static PlayerCharacter* current_player(const World& world);
    Ref<PlayerCharacter> currentPlayer;
};

// The framework's slow motion: the time scale becomes factor for length seconds of real time,
// then 1. A request while one runs starts over with the new factor and length.
class SlowMotion : public Component {
public:
    static void describe(TypeBuilder<SlowMotion>& t);
    // Through the scene's SlowMotion (one is made under the scene when there is none).
    static void start(World& world, float factor, float length);
    void Begin(float factor, float length);

    bool isActive = false;
    float factor = 1;
    float timeLeft = 0;  // real seconds

private:
    Sequence run();
};

}  // namespace cm
