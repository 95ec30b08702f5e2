/*
 * Hands the runtime direct references to private state of worlds, components, transforms,
 * rigidbodies and colliders, so that a write through one changes the engine object itself, with no
 * check made, and each reference is good only while its object lives.
 */
#pragma once
// engine_access.h: the runtime's one way into the engine classes' private members.
#include <cstdint>

#include "engine/physics.h"
#include "engine/scene_components.h"
#include "engine/world.h"

namespace cm {

using WorldState = World::WorldState;

struct EngineAccess {
    static WorldState& state(World& w) { return *w.state_; }
    static EngineRecord& record(Component& c) { return c.engine_; }
    static int32_t& physics_slot(Rigidbody& b) { return b.physics_slot_; }
    static int32_t& physics_slot(Collider& c) { return c.physics_slot_; }
    static Vector3& force(Rigidbody& b) { return b.force_; }
    static uint32_t& serial(Collider& c) { return c.serial_; }
    static uint32_t& watched(Transform& t) { return t.watched_; }
    static bool& moved(Transform& t) { return t.moved_; }
    static void animation_pass(Animator& a) { a.animation_pass(); }
};

}  // namespace cm
