// physics_scene.cpp: integration, brute-force contacts and push-out, one fixed step at a time.
#include "runtime/physics_scene.h"

#include <algorithm>
#include <utility>

#include "engine/game_object.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// Keeps a weightless body's inverse mass finite.
constexpr float kMinMass = 1e-6f;
constexpr int kSolverPasses = 4;

bool dynamic(const Rigidbody* b) { return b && !b->isKinematic; }
float inverse_mass(const Rigidbody* b) { return dynamic(b) ? 1 / std::max(b->mass, kMinMass) : 0.0f; }
Vector3 velocity_of(const Rigidbody* b) { return b ? b->velocity : Vector3{}; }

}  // namespace

template <class T> void PhysicsScene::compact(std::vector<T*>& list, size_t& holes) {
    if (holes == 0) return;
    size_t out = 0;
    for (T* item : list) {
        if (!item) continue;
        WorldState::physics_slot(*item) = static_cast<int32_t>(out);
        list[out++] = item;
    }
    list.resize(out);
    holes = 0;
}

void PhysicsScene::add(Rigidbody& body) {
    WorldState::physics_slot(body) = static_cast<int32_t>(bodies_.size());
    bodies_.push_back(&body);
}

void PhysicsScene::remove(Rigidbody& body) {
    int32_t& slot = WorldState::physics_slot(body);
    if (slot < 0) return;
    bodies_[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++body_holes_;
}

void PhysicsScene::add(Collider& collider) {
    // Kept across disable and enable, so a collider switched off and on between steps stays in its contacts.
    if (uint32_t& serial = WorldState::serial(collider); serial == 0) serial = next_serial_++;
    WorldState::physics_slot(collider) = static_cast<int32_t>(colliders_.size());
    colliders_.push_back(&collider);
}

void PhysicsScene::remove(Collider& collider) {
    int32_t& slot = WorldState::physics_slot(collider);
    if (slot < 0) return;
    colliders_[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++collider_holes_;
}

void PhysicsScene::step(float dt) {
    compact(bodies_, body_holes_);
    compact(colliders_, collider_holes_);
    if (bodies_.empty() && colliders_.empty() && contacts_.idle()) return;
    integrate(dt);
    gather();
    find_contacts();
    contacts_.dispatch();
}

// Forces and gravity, then drag as v / (1 + drag x dt) (stable for any drag, unlike
// v x (1 - drag x dt)), then the move with the new velocity.
void PhysicsScene::integrate(float dt) {
    for (Rigidbody* b : bodies_) {
        const Vector3 force = std::exchange(WorldState::force(*b), Vector3{});
        if (b->isKinematic) continue;
        if (b->mass > 0) b->velocity += force * (dt / b->mass);
        if (b->useGravity) b->velocity += Physics::kGravity * dt;
        b->velocity = b->velocity * (1 / (1 + std::max(b->drag, 0.0f) * dt));
        Transform& t = b->transform();
        t.set_position(t.position() + b->velocity * dt);
    }
}

void PhysicsScene::gather() {
    entries_.clear();
    for (Collider* c : colliders_) {
        Shape s = world_shape(*c);
        entries_.push_back({c, c->attached_rigidbody(), s, bounds_of(s)});
    }
}

void PhysicsScene::find_contacts() {
    auto side = [](const Entry& e) {
        return ContactSide{e.collider, e.body, e.collider->game_object().id(),
                           e.body ? e.body->game_object().id() : ObjectId{}, WorldState::serial(*e.collider)};
    };
    // The first pass records the contacts; the later ones only push apart what earlier pushes
    // drove back in, so a stack settles instead of sinking through what it stands on.
    for (int pass = 0; pass < kSolverPasses; ++pass) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            for (size_t j = i + 1; j < entries_.size(); ++j) {
                const Entry& a = entries_[i];
                const Entry& b = entries_[j];
                // One body's own colliders never touch each other; two static ones never meet either.
                if (a.body == b.body) continue;
                bool trigger = a.collider->isTrigger || b.collider->isTrigger;
                if (trigger ? pass > 0 : !dynamic(a.body) && !dynamic(b.body)) continue;
                if (!bounds_overlap(a.bounds, b.bounds)) continue;
                Vector3 normal;
                float depth;
                if (!penetration(a.shape, b.shape, normal, depth)) continue;
                if (pass == 0) contacts_.add(side(a), side(b), trigger, velocity_of(b.body) - velocity_of(a.body));
                if (!trigger) separate(a, b, normal, depth);
            }
        }
    }
}

// Pushes the pair apart along the normal, split by inverse mass, and takes away the velocity
// with which they close in (no bounce, no friction).
void PhysicsScene::separate(const Entry& a, const Entry& b, Vector3 normal, float depth) {
    float ia = inverse_mass(a.body), ib = inverse_mass(b.body);
    float share_a = ia / (ia + ib), share_b = ib / (ia + ib);
    float approach = dot(velocity_of(b.body) - velocity_of(a.body), normal);
    if (share_a > 0) {
        move(*a.body, normal * (-depth * share_a));
        if (approach < 0) a.body->velocity += normal * (approach * share_a);
    }
    if (share_b > 0) {
        move(*b.body, normal * (depth * share_b));
        if (approach < 0) b.body->velocity -= normal * (approach * share_b);
    }
}

void PhysicsScene::move(Rigidbody& body, Vector3 by) {
    Transform& t = body.transform();
    t.set_position(t.position() + by);
    for (Entry& e : entries_)
        if (e.body == &body) translate(e.shape, e.bounds, by);
}

}  // namespace cm
