#pragma once
// physics.h: rigid bodies and colliders as scene data (fields read and written by the game).
#include "engine/component.h"
#include "engine/math.h"

namespace cm {

template <class T> class TypeBuilder;

class Rigidbody : public Component {
public:
    static void describe(TypeBuilder<Rigidbody>&);
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    Vector3 velocity{};
    bool isKinematic = false;
    bool useGravity = true;
};

class Collider : public Component {
public:
    bool isTrigger = false;
};

class BoxCollider : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider>&);
    Vector3 center{};
    Vector3 size = Vector3::one();
};

class SphereCollider : public Collider {
public:
    static void describe(TypeBuilder<SphereCollider>&);
    Vector3 center{};
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    static void describe(TypeBuilder<CapsuleCollider>&);
    Vector3 center{};
    float radius = 0.5f;
    float height = 2;
};

// One contact as a collision callback sees it.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 relativeVelocity{};
};

}  // namespace cm
