#pragma once
// world.h: the running game: objects of the loaded scenes, time, scene loads and engine services.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/saved_state.h"
#include "engine/value.h"

namespace cm {

class Physics;
class Registry;
class World;

// Receives what the world does, for the trace and the console account.
class WorldObserver {
public:
    virtual ~WorldObserver() = default;
    virtual void on_scene(int /*build_index*/) {}
    virtual void on_active(const GameObject&, bool /*value*/) {}
    virtual void on_text(const GameObject&, std::string_view /*value*/) {}
    virtual void on_store(std::string_view /*key*/, StoredType, std::string_view /*value*/) {}
    virtual void on_timescale(float) {}
    virtual void on_url(std::string_view) {}
    virtual void on_quit() {}
    // Package events (ads, analytics): an event name and its named values.
    virtual void on_event(std::string_view /*ev*/, std::span<const std::pair<std::string_view, Value>>) {}
};

// Where scenes and templates come from (the scene files).
class ContentSource {
public:
    virtual ~ContentSource() = default;
    virtual int scene_count() const = 0;
    // Creates the objects of scene build_index in world (not yet awake); false on a bad file.
    virtual bool build_scene(World& world, int build_index) = 0;
    // Creates a copy of the template's object tree, inactive; returns its root.
    virtual GameObject* build_template(World& world, const Template& t) = 0;
    virtual AssetRef asset(std::string_view name) const = 0;
    virtual TemplateRef find_template(std::string_view name) const = 0;
};

class World {
public:
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const Registry& registry() const;
    Log& log() const;
    SavedState& store() const;
    AppServices& app();
    Input& input();
    WorldObserver* observer() const;
    ContentSource* content() const;
    // Raycasts and overlap queries (engine/physics.h).
    const Physics& physics() const;

    // Time. Inside fixed steps delta_time() is the fixed step.
    double time() const;
    double real_time() const;
    float delta_time() const;
    float unscaled_delta_time() const;
    float fixed_delta_time() const { return 0.02f; }
    float time_scale() const;
    void set_time_scale(float scale);
    int64_t frame_count() const;

    // Scenes: a load takes effect at the end of the frame and replaces the loaded scene.
    void load_scene(int build_index);
    int active_scene() const;
    bool scene_loaded() const;

    // Objects.
    GameObject& create_object(std::string name, Transform* parent = nullptr);
    // The template's copy at a world position and rotation, optionally below parent.
    GameObject* instantiate(TemplateRef t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    // Destroys at the end of this frame, or after delay seconds of scaled time.
    void destroy(GameObject& object, double delay = 0);
    void destroy_immediate(GameObject& object);
    // The object (a root) survives scene loads.
    void keep_alive(GameObject& object);
    GameObject* resolve(ObjectId id) const;
    // Live objects in creation order (including inactive ones).
    const std::vector<GameObject*>& objects() const;
    GameObject* find(std::string_view path) const;
    GameObject* find_with_tag(std::string_view tag) const;
    void find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
    // The components of exactly this registered type, in the order they were made, shown or
    // hidden, pending destruction too; a null is one destroyed since the call. Per-frame lookups
    // read this rather than walking the objects.
    const std::vector<Component*>& components_of(const TypeInfo& type) const;
    // First live component of T, preferring one active in hierarchy: from T's own components when
    // T is a registered type, else (an interface) from a walk over the objects.
    template <class T> T* find_object_of_type(bool include_inactive = true) const {
        T* fallback = nullptr;
        auto offer = [&](T* t, const GameObject& o) {
            if (o.destroy_pending()) return false;
            if (o.active_in_hierarchy()) return true;
            if (!fallback && include_inactive) fallback = t;
            return false;
        };
        if constexpr (std::is_base_of_v<Component, T>) {
            if (const TypeInfo* type = find_type<T>()) {
                for (Component* c : components_of(*type))
                    if (c && offer(static_cast<T*>(c), c->game_object())) return static_cast<T*>(c);
                return fallback;
            }
        }
        for (GameObject* o : objects())
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && offer(t, *o)) return t;
        return fallback;
    }

    void application_pause(bool paused);
    void application_quit();

    // Sends a package event to the observer.
    void emit(std::string_view ev, std::span<const std::pair<std::string_view, Value>> fields) const;

protected:
    // Only the runtime's world derives from World (runtime/host.h), and it defines Host: the
    // world's internals, which share World's access to the engine classes.
    struct Host;
    World() = default;
    ~World() = default;

private:
    template <class T> const TypeInfo* find_type() const;
};

}  // namespace cm

#include "engine/fault.h"
#include "engine/registry.h"

namespace cm {

template <class T> const TypeInfo* World::find_type() const { return registry().find<T>(); }

template <class T> T& GameObject::add_component() {
    const TypeInfo* info = world_->registry().find<T>();
    if (!info) config_fault(world_, std::string("add_component: unregistered type ") + typeid(T).name());
    return static_cast<T&>(add_component(*info));
}

}  // namespace cm
