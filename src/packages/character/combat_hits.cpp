// combat_hits.cpp: the path, damage and report of a bullet or a melee strike.
#include "packages/character/combat_hits.h"

#include <array>
#include <string>

#include "character_combat.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm::combat {
namespace {

// How far past a passed-through surface the ray goes on, and how many it passes at most.
constexpr float kPassThrough = 1e-3f;
constexpr int kMaxPasses = 16;

bool damageable(const GameObject& o) { return o.get_component<BodyPart>() || o.get_component_in_parent<Health>(); }

// Trigger zones (start markers, car doors, coins) let shots through unless something there takes
// damage: a character's trigger capsule with its Health stops them.
bool passed_through(const Collider& c, const GameObject* shooter) {
    const GameObject& o = c.game_object();
    if (o.compare_tag("Bullet")) return true;
    if (shooter && o.transform().is_child_of(shooter->transform())) return true;
    return c.isTrigger && !damageable(o);
}

}  // namespace

bool first_hit(const World& world, Vector3 origin, Vector3 direction, float distance, LayerMask mask,
               const GameObject* shooter, RaycastHit& hit) {
    float travelled = 0;
    for (int pass = 0; pass < kMaxPasses && travelled < distance; ++pass) {
        Vector3 from = origin + direction * travelled;
        if (!world.physics().raycast(from, direction, distance - travelled, mask, hit)) return false;
        if (!passed_through(*hit.collider, shooter)) {
            hit.distance += travelled;
            return true;
        }
        travelled += hit.distance + kPassThrough;
    }
    return false;
}

std::string_view deal_damage(const Collider& collider, float amount) {
    const GameObject& o = collider.game_object();
    if (BodyPart* part = o.get_component<BodyPart>()) {
        part->take_hit(amount);
        const Health* health = o.get_component_in_parent<Health>();
        return health ? health->game_object().tag() : o.tag();
    }
    if (Health* health = o.get_component_in_parent<Health>()) health->take_damage(amount);
    return o.tag();
}

void report_hit(World& world, std::string_view operation, std::string_view hit_tag, std::string_view owner_tag,
                Vector3 point, float damage) {
    size_t dot = operation.find('.');
    if (dot == std::string_view::npos) return;
    const TypeInfo* type = world.registry().find(operation.substr(0, dot));
    const StaticOpInfo* op = type ? type->static_op(operation.substr(dot + 1)) : nullptr;
    if (!op) return;
    std::array<Value, 4> args{Value::of(std::string(hit_tag)), Value::of(std::string(owner_tag)), Value::of(point),
                              Value::of(static_cast<double>(damage))};
    op->call(world, args);
}

}  // namespace cm::combat
