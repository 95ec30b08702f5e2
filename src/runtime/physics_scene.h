#pragma once
// physics_scene.h: the bodies and colliders taking part, and the fixed step that moves them.
#include <cstdint>
#include <vector>

#include "engine/physics.h"
#include "runtime/host.h"
#include "runtime/physics_contacts.h"
#include "runtime/physics_shapes.h"

namespace cm {


class PhysicsScene {
public:
    explicit PhysicsScene(WorldState& s) : contacts_(s) {}
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    const Physics& queries() const { return queries_; }
    // Enabled colliders on objects active in hierarchy, in the order they joined; a collider
    // that left since the last step leaves a null in its place.
    const std::vector<Collider*>& colliders() const { return colliders_; }

    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);

    // Integrates the bodies, finds and resolves contacts, then sends the contact callbacks.
    void step(float dt);

private:
    struct Entry {
        Collider* collider;
        Rigidbody* body;  // null when static
        Shape shape;
        Bounds bounds;
    };
    // Closes the gaps left by removals, keeping the join order.
    template <class T> static void compact(std::vector<T*>& list, size_t& holes);
    void integrate(float dt);
    void gather();
    void find_contacts();
    void separate(const Entry& a, const Entry& b, Vector3 normal, float depth);
    void move(Rigidbody& body, Vector3 by);

    Physics queries_{*this};
    ContactTracker contacts_;
    // Removal leaves a hole (a whole scene unloading would be quadratic otherwise).
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    size_t body_holes_ = 0;
    size_t collider_holes_ = 0;
    std::vector<Entry> entries_;
    uint32_t next_serial_ = 1;
};

}  // namespace cm
