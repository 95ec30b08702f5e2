#pragma once
// physics_scene.h: the world's physics: Bullet stepped by the frame loop, contacts and queries.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/physics.h"
#include "runtime/host.h"
#include "runtime/physics_contacts.h"

namespace cm {

class Simulation;

class PhysicsScene {
public:
    explicit PhysicsScene(WorldState& s);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    const Physics& queries() const { return queries_; }

    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    // The first change of a watched transform since the physics last placed what is on it.
    void moved(Transform& t);

    // Whether colliders on layers a and b meet; all pairs do until told otherwise.
    void set_layers_meet(int a, int b, bool meet);
    void reset_layers();
    bool layers_meet(int a, int b) const { return (layer_mask(a) >> (b & 31)) & 1u; }
    uint32_t layer_mask(int layer) const { return layer_masks_[static_cast<size_t>(layer & 31)]; }

    // One fixed step: the components' state goes to Bullet, Bullet steps, the bodies that moved
    // go back to their transforms, and the contact callbacks are sent.
    void step(float dt);
    // Bullet's world in line with the components as they are now, for a query.
    Simulation& synced();

private:
    Physics queries_{*this};
    std::array<uint32_t, 32> layer_masks_;
    std::unique_ptr<Simulation> sim_;
    ContactTracker contacts_;
};

}  // namespace cm
