// point_gravity.cpp: one step of the framework's point gravity, and its character up-alignment.
#include <algorithm>

#include "character.h"
#include "character_gravity.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace cm {
namespace {

// Pushes the rigidbodies a sphere query finds along the line from its centre, and can turn their
// up toward that line. A positive force pushes outward and a negative one pulls in, because the
// direction runs from the centre to the body. Characters are aligned separately, from a collider
// list the caller passes in, by being given an up direction rather than a rotation.
bool ignored(const GameObject& o, std::span<const std::string_view> tags) {
    return std::any_of(tags.begin(), tags.end(), [&](std::string_view tag) { return o.compare_tag(tag); });
}

// Turns the body's up toward u by factor t of the way.
void align_up(Transform& t, Vector3 u, float factor) {
    Quaternion current = t.rotation();
    // The extra turn is applied on the world side of the current rotation, so it takes the present
    // up straight to u.
    Quaternion target = Quaternion::from_to_rotation(t.up(), u) * current;
    t.set_rotation(nlerp(current, target, clamp01(factor)));
}

}  // namespace

void simulate_point_gravity(World& world, Vector3 center, float radius, float force, bool align_rigidbodies,
                            float distance_to_stop_aligning, float align_force,
                            std::span<const std::string_view> ignore_tags, std::vector<Collider*>& out) {
    world.physics().overlap_sphere(center, radius, kAllLayers, out);
    const float g = force * 100;
    const float dt = world.delta_time();
    for (Collider* collider : out) {
        GameObject& o = collider->game_object();
        Rigidbody* body = o.get_component<Rigidbody>();
        if (!body || ignored(o, ignore_tags)) continue;
        Transform& t = o.transform();
        Vector3 offset = t.position() - center;
        Vector3 u = offset.normalized();
        // At the centre there is no direction: no push, no turn.
        if (u == Vector3{}) continue;
        float d = offset.magnitude();
        // The push fades with distance: mass 2, d 4 and radius 10 give k = 0.05. The centre check
        // above keeps d from being zero here.
        float k = body->mass / (d * radius);
        body->add_force(u * (g * dt) * k);
        if (align_rigidbodies && d > distance_to_stop_aligning) align_up(t, u, k * align_force * dt);
    }
}

void align_characters_up(Vector3 center, std::span<Collider* const> colliders, float distance) {
    for (Collider* collider : colliders) {
        auto* character = collider->game_object().get_component<PlayerCharacter>();
        if (!character) continue;
        Vector3 offset = character->transform().position() - center;
        if (offset.magnitude() < distance) character->set_up_direction(offset.normalized());
    }
}

}  // namespace cm
