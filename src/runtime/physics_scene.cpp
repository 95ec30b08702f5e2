// physics_scene.cpp: the fixed step: Bullet's step between pushing the components' state in and
// sending the contacts out.
#include "runtime/physics_scene.h"

#include "runtime/physics_simulation.h"

namespace cm {

PhysicsScene::PhysicsScene(WorldState& s) : sim_(std::make_unique<Simulation>(s)), contacts_(s) {}
PhysicsScene::~PhysicsScene() = default;

void PhysicsScene::add(Rigidbody& body) { sim_->add(body); }
void PhysicsScene::remove(Rigidbody& body) { sim_->remove(body); }
void PhysicsScene::add(Collider& collider) { sim_->add(collider); }
void PhysicsScene::remove(Collider& collider) { sim_->remove(collider); }
void PhysicsScene::moved(Transform& t) { sim_->moved(t); }

void PhysicsScene::step(float dt) {
    if (sim_->empty() && contacts_.idle()) return;
    sim_->step(dt, contacts_);
    contacts_.dispatch();
}

Simulation& PhysicsScene::synced() {
    sim_->sync();
    return *sim_;
}

}  // namespace cm
