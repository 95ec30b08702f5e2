// physics_scene.cpp: the fixed step: Bullet's step between pushing the components' state in and
// sending the contacts out.
#include "runtime/physics_scene.h"

#include "engine/physics_settings.h"

#include "runtime/physics_simulation.h"
#include "runtime/world_state.h"

namespace cm {

// Simulation is built before contacts_ and before the layer masks are filled, so its constructor
// must not read either.
PhysicsScene::PhysicsScene(WorldState& s) : sim_(std::make_unique<Simulation>(s, *this)), contacts_(s) {
    reset_layers();
}
// Defined here because the header only declares Simulation, and unique_ptr needs the full type to
// delete it.
PhysicsScene::~PhysicsScene() = default;

void PhysicsScene::add(Rigidbody& body) { sim_->add(body); }
void PhysicsScene::remove(Rigidbody& body) { sim_->remove(body); }
void PhysicsScene::add(Collider& collider) { sim_->add(collider); }
void PhysicsScene::remove(Collider& collider) { sim_->remove(collider); }
void PhysicsScene::moved(Transform& t) { sim_->moved(t); }

void PhysicsScene::set_layers_meet(int a, int b, bool meet) {
    // Also keeps the shifts below within 32 bits.
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    const uint32_t bit_a = 1u << a, bit_b = 1u << b;
    // Both masks change together, since layers_meet reads only one: parting 3 and 5 clears bit 5
    // of mask 3 and bit 3 of mask 5.
    layer_masks_[static_cast<size_t>(a)] =
        meet ? layer_masks_[static_cast<size_t>(a)] | bit_b : layer_masks_[static_cast<size_t>(a)] & ~bit_b;
    layer_masks_[static_cast<size_t>(b)] =
        meet ? layer_masks_[static_cast<size_t>(b)] | bit_a : layer_masks_[static_cast<size_t>(b)] & ~bit_a;
}

void PhysicsScene::reset_layers() { layer_masks_.fill(kAllLayers); }

void PhysicsSettings::on_enable() {
    PhysicsScene& physics = WorldState::of(world()).physics;
    for (const LayerPair& p : ignoredLayerCollisions) physics.set_layers_meet(p.layerA, p.layerB, false);
}

// Restores every pair, including those set through set_layers_meet elsewhere.
void PhysicsSettings::on_disable() { WorldState::of(world()).physics.reset_layers(); }

void PhysicsScene::step(float dt) {
    // With contacts still open an empty simulation is stepped once more, so their triggers get an
    // exit.
    if (sim_->empty() && contacts_.idle()) return;
    sim_->step(dt, contacts_);
    // Sent only once the simulation's step has returned.
    contacts_.dispatch();
}

Simulation& PhysicsScene::synced() {
    sim_->sync();
    return *sim_;
}

}  // namespace cm
