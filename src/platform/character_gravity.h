#pragma once
// character_gravity.h: the character framework's point gravity and the characters' turn away from it.
#include <span>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace cm {

// The framework's point gravity, one step: every collider overlapping the sphere goes to out;
// each whose own object has a rigid body (and is not tagged one of ignore_tags) is pushed along
// the line from center by G x dt x mass / (d x radius), G = force x 100, and, when
// align_rigidbodies and farther than distance_to_stop_aligning, turned to stand away from center.
void simulate_point_gravity(World& world, Vector3 center, float radius, float force, bool align_rigidbodies,
                            float distance_to_stop_aligning, float align_force,
                            std::span<const std::string_view> ignore_tags, std::vector<Collider*>& out);

// Turns each framework character among colliders closer to center than distance to stand away
// from center.
void align_characters_up(Vector3 center, std::span<Collider* const> colliders, float distance);

}  // namespace cm
