// weapon.cpp: a held gun's magazine, fire rate and shots, or a melee weapon's strikes.
#include <algorithm>

#include "character_combat.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/scene_components.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "packages/character/combat_hits.h"
#include "packages/character/item_fields.h"

namespace cm {
namespace {

constexpr float kMeleeReach = 1.5f;
constexpr float kBulletRadius = 0.05f;
constexpr float kTracerWidth = 0.1f;

PlayerCharacter* holder_of(const Weapon& w) { return w.game_object().get_component_in_parent<PlayerCharacter>(); }

// Toward the holder's aim point, or along its forward without one; the weapon's own forward
// when nobody holds it.
Vector3 shot_direction(const PlayerCharacter* holder, Vector3 from, Vector3 weapon_forward) {
    if (!holder) return weapon_forward;
    Vector3 toward = (holder->lookAtPosition - from).normalized();
    if (holder->lookAtPosition == Vector3{} || toward == Vector3{}) return holder->transform().forward();
    return toward;
}

}  // namespace

bool Weapon::fire() {
    if (!ready_to_shoot()) return false;
    next_shot_time_ = world().time() + 1.0 / std::max(fireRate, 1e-3f);
    if (isMelee)
        strike();
    else
        shoot();
    return true;
}

// A gun needs a round (an empty magazine reloads first), a melee weapon some health left.
bool Weapon::ready_to_shoot() {
    if (world().time() < next_shot_time_) return false;
    if (isMelee) return meleeHealth > 0;
    if (bulletsInMagazine <= 0) reload();
    if (bulletsInMagazine > 0) return true;
    // A held trigger clicks at the fire rate, not every frame.
    next_shot_time_ = world().time() + 1.0 / std::max(fireRate, 1e-3f);
    AudioSource::play_clip_at_point(world(), emptySound, transform().position());
    return false;
}

void Weapon::reload() {
    int moved = std::clamp(magazineSize - bulletsInMagazine, 0, std::max(totalBullets, 0));
    bulletsInMagazine += moved;
    totalBullets -= moved;
    if (moved > 0) AudioSource::play_clip_at_point(world(), reloadSound, transform().position());
}

// The bullet has a small kinematic body and a trigger sphere, so whatever it stops at sees it
// arrive as a trigger contact. The sphere is off in flight: the zones on its way (a car's door
// zone, coins, markers) are not to take a shot for something walking in.
void Weapon::shoot() {
    --bulletsInMagazine;
    const PlayerCharacter* holder = holder_of(*this);
    const Transform& from = muzzle ? muzzle->transform() : transform();
    AudioSource::play_clip_at_point(world(), shotSound, from.position());
    GameObject& shot = world().create_object("Bullet");
    shot.set_tag("Bullet");
    shot.transform().set_position(from.position());
    auto& body = shot.add_component<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& sphere = shot.add_component<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = kBulletRadius;
    sphere.set_enabled(false);
    auto& bullet = shot.add_component<Bullet>();
    const Vector3 heading = shot_direction(holder, from.position(), from.forward());
    bullet.velocity = heading * bulletSpeed;
    bullet.damage = damage;
    bullet.rangeLeft = range;
    bullet.hitReport = hitReport;
    bullet.hitMask = hitMask;
    bullet.owner = holder ? &holder->game_object() : &game_object();
    bullet.ownerTag = bullet.owner->tag();
    bullet.stoneImpact = stoneImpact;
    bullet.metalImpact = metalImpact;
    bullet.bodyImpact = bodyImpact;
    trail(shot, heading);
    if (GameObject* flash = muzzleFlash.get()) {
        flash->set_active(true);
        flash_until_ = world().time() + muzzleFlashTime;
    }
}

// The streak is a child, so the bullet's own sphere keeps its size; it ends at the bullet's point.
void Weapon::trail(GameObject& shot, Vector3 heading) {
    Material* look = tracer.get();
    if (!look || heading == Vector3{}) return;
    shot.transform().set_rotation(Quaternion::look_rotation(heading));
    GameObject& streak = world().create_object("Tracer", &shot.transform());
    streak.transform().set_local_position({0, 0, -tracerLength / 2});
    streak.transform().set_local_scale({kTracerWidth, kTracerWidth, tracerLength});
    auto& renderer = streak.add_component<MeshRenderer>();
    renderer.materials.push_back(look);
}

void Weapon::update() {
    GameObject* flash = muzzleFlash.get();
    if (flash && flash->active_self() && world().time() >= flash_until_) flash->set_active(false);
}

void Weapon::strike() {
    meleeHealth = std::max(meleeHealth - 1, 0.0f);
    const PlayerCharacter* holder = holder_of(*this);
    const GameObject& striker = holder ? holder->game_object() : game_object();
    const Vector3 from = transform().position();
    RaycastHit hit;
    if (!combat::first_hit(world(), from, shot_direction(holder, from, transform().forward()), kMeleeReach, hitMask,
                           &striker, hit))
        return;
    std::string_view tag = combat::deal_damage(*hit.collider, damage);
    combat::report_hit(world(), hitReport, tag, striker.tag(), hit.point, damage);
}

void Weapon::describe(TypeBuilder<Weapon>& t) {
    using W = Weapon;
    describe_item_fields(t)
        .field("totalBullets", &W::totalBullets)
        .field("bulletsInMagazine", &W::bulletsInMagazine)
        .field("magazineSize", &W::magazineSize)
        .field("damage", &W::damage)
        .field("fireRate", &W::fireRate)
        .field("bulletSpeed", &W::bulletSpeed)
        .field("range", &W::range)
        .field("isMelee", &W::isMelee)
        .field("meleeHealth", &W::meleeHealth)
        .field("muzzle", &W::muzzle)
        .field("hitReport", &W::hitReport)
        .field("hitMask", &W::hitMask)
        .field("shotSound", &W::shotSound)
        .field("emptySound", &W::emptySound)
        .field("reloadSound", &W::reloadSound)
        .field("stoneImpact", &W::stoneImpact)
        .field("metalImpact", &W::metalImpact)
        .field("bodyImpact", &W::bodyImpact)
        .field("muzzleFlash", &W::muzzleFlash)
        .field("muzzleFlashTime", &W::muzzleFlashTime, Range{0, 10})
        .field("tracer", &W::tracer)
        .field("tracerLength", &W::tracerLength, Range{0, 100})
        .op("Fire", &W::fire)
        .op("Reload", &W::reload);
}

}  // namespace cm
