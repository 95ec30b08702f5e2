#pragma once
// gravity_sphere.h: a point of radial gravity that pushes, turns and stands characters up around it.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace cm {

template <class T> class TypeBuilder;
class Collider;
class World;

class GravitySphere : public Component {
public:
    static void describe(TypeBuilder<GravitySphere>& t);
    void update() override;

    // One step of the point-gravity rule around GravityCenterPosition.
    static void Change(World& world, Vector3 GravityCenterPosition, float Radious, float GravityForce,
                       bool AlignRigidBodies, float DistanceToStopAligning, float AlingForce);
    // The same, handing back in rblist every collider inside the sphere, with a body or not.
    static void Change(World& world, Vector3 GravityCenterPosition, std::vector<Collider*>& rblist, float Radious,
                       float GravityForce, bool AlignRigidBodies, float DistanceToStopAligning, float AlingForce);

    bool Activated = false;  // stored, not read
    float Radious = 10;
    float Force = 9.8f;  // away from the centre when positive
    bool AlignRigidbodies = false;
    float AlignForce = 35;
    float DistanceToStopAligning = 5;
    bool AlignKesTPSCharacters = false;  // stored, not read

private:
    // Reused every frame, so a steady frame allocates nothing.
    std::vector<Collider*> colliders_;
};

}  // namespace cm
