#pragma once
// character_controller.h: a walking capsule moved by code, stopped by walls, up and down steps.
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

namespace cm {

template <class T> class TypeBuilder;
class Walker;

// A capsule moved only by code (a walking character): it slides along solid colliders on its
// mask, steps up onto what is at most stepOffset high and down again onto what is below, and
// never ends inside a wall. It is no collider itself: add one for others to meet it.
class CharacterController : public Component {
public:
    static void describe(TypeBuilder<CharacterController>&);
    // Moves by motion (world units) as far as the walls let it; returns where it ended up.
    Vector3 move(Vector3 motion);

    Vector3 center{0, 0.9f, 0};  // of the capsule, on the object: by default it stands on the origin
    float radius = 0.3f;
    float height = 1.8f;  // end to end, caps included
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;  // the gap kept to what it slides along
    uint32_t collisionMask = 0xffffffffu;
    bool isGrounded = false;  // it stood on something after its last move

private:
    bool walk(Walker& walker, Vector3 along, Vector3 vertical, float lift);
};

}  // namespace cm
