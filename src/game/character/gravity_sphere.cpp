// gravity_sphere.cpp: the sphere's frame step and the class-level gravity rule.
#include "character/gravity_sphere.h"

#include <span>
#include <string_view>

#include "character_gravity.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

void GravitySphere::update() {
    const Vector3 center = transform().position();
    Change(world(), center, colliders_, Radious, Force, AlignRigidbodies, DistanceToStopAligning, AlignForce);
    align_characters_up(center, colliders_, DistanceToStopAligning);
}

void GravitySphere::Change(World& world, Vector3 GravityCenterPosition, float Radious, float GravityForce,
                           bool AlignRigidBodies, float DistanceToStopAligning, float AlingForce) {
    std::vector<Collider*> rblist;
    Change(world, GravityCenterPosition, rblist, Radious, GravityForce, AlignRigidBodies, DistanceToStopAligning,
           AlingForce);
}

// The framework's simulation is the rule: it exists once, and no tag is spared here.
void GravitySphere::Change(World& world, Vector3 GravityCenterPosition, std::vector<Collider*>& rblist, float Radious,
                           float GravityForce, bool AlignRigidBodies, float DistanceToStopAligning, float AlingForce) {
    simulate_point_gravity(world, GravityCenterPosition, Radious, GravityForce, AlignRigidBodies,
                           DistanceToStopAligning, AlingForce, std::span<const std::string_view>{}, rblist);
}

void GravitySphere::describe(TypeBuilder<GravitySphere>& t) {
    using ChangeOp = void (*)(World&, Vector3, float, float, bool, float, float);
    // One operation per name: the runner and bindings reach the variant without the out list.
    t.field("Activated", &GravitySphere::Activated)
        .field("Radious", &GravitySphere::Radious)
        .field("Force", &GravitySphere::Force)
        .field("AlignRigidbodies", &GravitySphere::AlignRigidbodies)
        .field("AlignForce", &GravitySphere::AlignForce)
        .field("DistanceToStopAligning", &GravitySphere::DistanceToStopAligning)
        .field("AlignKesTPSCharacters", &GravitySphere::AlignKesTPSCharacters)
        .static_op("Change", static_cast<ChangeOp>(&GravitySphere::Change));
}

}  // namespace cm
