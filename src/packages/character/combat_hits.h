#pragma once
// combat_hits.h: what a bullet or a melee strike finds on its path and does to it.
#include <string_view>

#include "character.h"
#include "engine/physics.h"

namespace cm::combat {

// The first collider on the ray within distance on mask's layers, passing through the colliders
// of `shooter` (and below it), those of bullets, and triggers where nothing takes damage.
bool first_hit(const World& world, Vector3 origin, Vector3 direction, float distance, LayerMask mask,
               const GameObject* shooter, RaycastHit& hit);

// The hit's damage goes to a BodyPart on the collider's object, else to the Health on it or above
// it. Returns the tag to report: the character's for a body part, else the collider's object's.
std::string_view deal_damage(const Collider& collider, float amount);

// Calls the class-level operation named "Type.Op" with (hit tag, owner tag, point, damage); a
// name without such an operation reports nothing.
void report_hit(World& world, std::string_view operation, std::string_view hit_tag, std::string_view owner_tag,
                Vector3 point, float damage);

}  // namespace cm::combat
