#pragma once
// world_state.h: the world's internals: object slots, phase lists, clocks and the sequence scheduler,
// and the runtime's one way into the engine classes' private members.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/fault.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "runtime/component_pool.h"
#include "runtime/host.h"
#include "runtime/physics_scene.h"
#include "runtime/point_sounds.h"
#include "runtime/scheduler.h"
#include "runtime/sequence_frames.h"

namespace cm {

// Components that define one per-frame hook, in the order they went live. Removal leaves a hole
// so a removal during the phase cannot disturb the loop; holes are compacted after it.
class PhaseList {
public:
    explicit PhaseList(int32_t EngineRecord::*slot) : slot_(slot) {}
    void add(Component* c);
    void remove(Component* c);
    void compact();
    size_t size() const { return items_.size(); }
    Component* operator[](size_t i) const { return items_[i]; }

private:
    std::vector<Component*> items_;
    int32_t EngineRecord::*slot_;
    size_t holes_ = 0;
};

// As a member of World it shares World's friendships with the engine classes.
struct World::Host {
    Host(World& w, const Registry& r, std::unique_ptr<HostStore> s);

    static Host& of(const World& w) { return host(w).state(); }
    static EngineRecord& record(Component& c) { return c.engine_; }
    static int32_t& physics_slot(Rigidbody& b) { return b.physics_slot_; }
    static int32_t& physics_slot(Collider& c) { return c.physics_slot_; }
    static Vector3& force(Rigidbody& b) { return b.force_; }
    static uint32_t& serial(Collider& c) { return c.serial_; }
    static uint32_t& watched(Transform& t) { return t.watched_; }
    static bool& moved(Transform& t) { return t.moved_; }
    static void animation_pass(Animator& a) { a.animation_pass(); }

    World& world;
    const Registry& registry;
    mutable Log log;
    std::unique_ptr<HostStore> store;
    // Counts the store's writes (and replacements), so a reader of a key knows when to read again.
    uint64_t store_writes = 0;
    AppServices app;
    HostInput input;
    WorldObserver* observer = nullptr;
    ContentSource* content = nullptr;

    // Before the slots and the scheduler, so what they free can go back as they go.
    SequenceFrames frames;
    ComponentPools components;

    // Objects: slots with generations; objects in creation order.
    struct Slot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> free_slots;
    std::vector<GameObject*> objects;
    size_t freed_since_compact = 0;
    bool building = false;

    // Clocks.
    double game_time = 0;
    double real_time = 0;
    double fixed_time = 0;
    double fixed_accumulator = 0;
    float delta = 0;
    float unscaled_delta = 0;
    float time_scale = 1;
    int64_t frame = 0;
    bool in_fixed_step = false;

    // Scenes.
    int active_scene = -1;
    int pending_scene = -1;

    // Lifecycle.
    PhaseList fixed_list{&EngineRecord::fixed_slot};
    PhaseList update_list{&EngineRecord::update_slot};
    // Live animators, each running its state notifications and IK pass in the animation pass.
    PhaseList animators{&EngineRecord::animator_slot};
    PhaseList late_list{&EngineRecord::late_slot};
    std::vector<Component*> start_queue;
    std::vector<ObjectId> destroy_queue;
    // Shows, hides and destructions under way. An object destroyed at once from a hook they call
    // waits in destroy_after_walks until the outermost one returns, so none of them reads an
    // object or a child list that was freed beneath it.
    int walks = 0;
    std::vector<ObjectId> destroy_after_walks;
    Scheduler scheduler;
    PointSounds point_sounds;
    PhysicsScene physics{*this};

    void set_store(std::unique_ptr<HostStore> s);
    GameObject& new_object(std::string name);
    void activate(GameObject& o);
    void deactivate(GameObject& o);
    // Brings o's activity in line with its new parent's.
    void reparented(GameObject& o);
    void enable(Component& c);
    void disable(Component& c);
    void go_live(Component& c);
    void run_starts();
    // Destroys o and what is below it at once, or as soon as the walks under way return.
    void destroy_now(GameObject& o);
    void destroy_tree(GameObject& o);
    void destroy_after_walks_end();
    void free_object(GameObject& o);
    void compact_objects();
    void load_pending_scene();
    void set_time_scale(float s);
    // Calls hook on every live component of a class that defines it; by id, as a hook may destroy.
    template <class F> void notify_live(uint32_t hook, F&& call);

    // Calls f, containing configuration faults and stray exceptions to this callback.
    template <class F> void guarded(const Component* c, F&& f) {
        try {
            f();
        } catch (const ConfigFault&) {
        } catch (const std::exception& e) {
            report_exception(c, e.what());
        }
    }
    void report_exception(const Component* c, const char* what);
};

}  // namespace cm
