#pragma once
// component.h: base of every game class: lifecycle hooks, sequences and delayed calls.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/sequence.h"

namespace cm {

class Collider;
struct Collision;
struct TypeInfo;

// One bit per lifecycle hook; the engine calls a hook only on classes that define it.
enum Hook : uint32_t {
    kAwake = 1u << 0,
    kOnEnable = 1u << 1,
    kStart = 1u << 2,
    kUpdate = 1u << 3,
    kLateUpdate = 1u << 4,
    kFixedUpdate = 1u << 5,
    kTriggerEnter = 1u << 6,
    kTriggerStay = 1u << 7,
    kTriggerExit = 1u << 8,
    kCollisionEnter = 1u << 9,
    kCollisionStay = 1u << 10,
    kAnimatorIK = 1u << 11,
    kOnDisable = 1u << 12,
    kOnDestroy = 1u << 13,
    kApplicationPause = 1u << 14,
    kApplicationQuit = 1u << 15,
};

// The engine's record of one component: lifecycle flags, places on the phase lists, sequences.
// Only the runtime reads or writes it.
struct EngineRecord {
    bool awoken = false;
    bool started = false;
    bool live = false;        // enabled and in an active hierarchy: on the phase lists
    int32_t start_slot = -1;  // place in the world's start queue, -1 when not queued
    int32_t update_slot = -1;
    int32_t late_slot = -1;
    int32_t fixed_slot = -1;
    int32_t animator_slot = -1;  // an animator's place on the animation pass
    std::vector<SequenceId> sequences;
};

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& game_object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const { return enabled_ && object_->active_in_hierarchy(); }

    // Runs seq at once until its first wait; it then belongs to this component.
    SequenceId start_sequence(Sequence seq);
    // Ends every sequence started on this component (one running now ends at its next wait).
    void stop_all_sequences();
    // Ends the one sequence id when it is this component's and still runs; a child it awaits
    // runs on.
    void stop_sequence(SequenceId id);
    // Calls the registered operation `operation` after `seconds` of scaled time.
    void invoke(std::string_view operation, double seconds);
    void cancel_invoke();

    // Lifecycle hooks, in the order a frame calls them (see runtime/frame_loop.h).
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_collision_stay(const Collision&) {}
    virtual void update() {}
    virtual void on_animator_ik(int) {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_application_pause(bool) {}
    virtual void on_application_quit() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    EngineRecord engine_;
};

}  // namespace cm

namespace cm {

template <class T> T* GameObject::get_component() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> void GameObject::get_components(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T> T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (int i = 0; i < transform_.child_count(); ++i)
        if (T* t = transform_.child(i)->game_object().get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T> T* GameObject::get_component_in_parent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->game_object().get_component<T>()) return c;
    return nullptr;
}

}  // namespace cm
