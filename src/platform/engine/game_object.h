#pragma once
// game_object.h: a scene object: name, tag, layer, active flag, transform and owned components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/transform.h"

namespace cm {

class Component;
class ComponentPool;
class World;
struct TypeInfo;

// Ends a component and gives its storage back to the pool of its world it came from.
struct ComponentDelete {
    ComponentPool* pool = nullptr;
    void operator()(Component* c) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

class GameObject {
public:
    GameObject(World& world, ObjectId id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    ObjectId id() const { return id_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer & 31; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Enables or disables its components and those below it, as their activity changes.
    void set_active(bool active);

    // Build index of the scene the object lives in; -1 once kept alive across loads.
    int scene() const { return scene_; }
    bool destroy_pending() const { return destroy_pending_; }
    // Path from its scene root, names joined by '/'.
    std::string path() const;

    template <class T> T* get_component() const;
    template <class T> T* get_component_in_children(bool include_inactive = false) const;
    template <class T> T* get_component_in_parent() const;
    template <class T> void get_components(std::vector<T*>& out) const;
    Component* get_component(const TypeInfo& type) const;
    const std::vector<ComponentPtr>& components() const { return components_; }
    // Room for n components, for a loader that knows how many come.
    void reserve_components(size_t n);

    // Adds a component; it wakes and enables at once when the object is active.
    template <class T> T& add_component();
    Component& add_component(const TypeInfo& type);

private:
    friend class World;

    World* world_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int scene_ = -1;
    size_t order_pos_ = 0;  // position in the world's creation-order list
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroy_pending_ = false;
    Transform transform_;
    std::vector<ComponentPtr> components_;
};

}  // namespace cm
