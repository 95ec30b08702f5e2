// game_object.cpp: activation and components of an object.
#include "engine/game_object.h"

#include "engine/fault.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "runtime/component_pool.h"
#include "runtime/world_state.h"

namespace cm {

// Holds an object's components and its own active flag, and hands waking and enabling to the
// shared WorldState. While a scene is building, set_active and add_component set up data but run
// no hooks.
GameObject::GameObject(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    while (transform_.child_count() > 0) transform_.child(0)->detach();
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    WorldState& s = WorldState::of(*world_);
    if (s.observer && !s.building) s.observer->on_active(*this, active);
    if (s.building) return;
    if (active)
        s.activate(*this);
    else
        s.deactivate(*this);
}

// Walks up the parents, putting each name in front: C under B under A gives "A/B/C".
std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->game_object().name() + "/" + p;
    return p;
}

// Matches the exact type by address, so a base type does not find a derived component; the first
// added wins.
Component* GameObject::get_component(const TypeInfo& type) const {
    for (auto& c : components_)
        if (&c->type() == &type) return c.get();
    return nullptr;
}

void GameObject::reserve_components(size_t n) { components_.reserve(n); }

Component& GameObject::add_component(const TypeInfo& type) {
    components_.push_back(WorldState::of(*world_).components.of(type).make());
    Component& c = *components_.back();
    c.object_ = this;
    c.type_ = &type;
    WorldState& s = WorldState::of(*world_);
    if (active_in_hierarchy_ && !s.building) {
        c.engine_.awoken = true;
        if (type.hooks & kAwake) s.guarded(&c, [&] { c.awake(); });
        // awake() may have disabled the component or deactivated its object, so both flags are
        // read only after it.
        if (c.enabled_ && active_in_hierarchy_) s.enable(c);
    }
    return c;
}

}  // namespace cm
