// world.cpp: object creation, activation, enabling and destruction; the world's services.
#include "engine/world.h"

#include "engine/animator.h"
#include "engine/registry.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// Ids rather than pointers: destroying a root frees its children, which the list holds too.
std::vector<ObjectId> live_ids(const std::vector<GameObject*>& objects) {
    std::vector<ObjectId> ids;
    ids.reserve(objects.size());
    for (GameObject* o : objects)
        if (o) ids.push_back(o->id());
    return ids;
}

}  // namespace

// The index goes into the component's record, in the field slot_ points to, so one component can
// stand in several lists and leave each without a search.
void PhaseList::add(Component* c) {
    WorldState::record(*c).*slot_ = static_cast<int32_t>(items_.size());
    items_.push_back(c);
}

// Nulls the entry rather than erasing it, so the other components' indexes hold until compact(). A
// negative slot means not listed, which lets disable() call this on every list.
void PhaseList::remove(Component* c) {
    int32_t& slot = WorldState::record(*c).*slot_;
    if (slot < 0) return;
    items_[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++holes_;
}

// Keeps the order of the components and rewrites each stored index to match its new place.
void PhaseList::compact() {
    if (holes_ == 0) return;
    size_t out = 0;
    for (Component* c : items_) {
        if (!c) continue;
        WorldState::record(*c).*slot_ = static_cast<int32_t>(out);
        items_[out++] = c;
    }
    items_.resize(out);
    holes_ = 0;
}

WorldState::Host(World& w, const Registry& r, std::unique_ptr<HostStore> s)
    : world(w), registry(r), app(w), scheduler(*this) {
    // Without a store given, values live in memory only. Going through set_store() attaches the
    // listener in both cases.
    set_store(s ? std::move(s) : HostStore::open(":memory:", log));
}

// The count moves on a swap as well as on each write, since a new store may hold other values. The
// listener reads observer when it is called, so one set later still hears writes.
void WorldState::set_store(std::unique_ptr<HostStore> s) {
    store = std::move(s);
    ++store_writes;
    store->set_listener([this](std::string_view key, StoredType type, std::string_view value) {
        ++store_writes;
        if (observer) observer->on_store(key, type, value);
    });
}

void WorldState::report_exception(const Component* c, const char* what) {
    std::string who = c ? c->type().name + " on '" + c->game_object().name() + "'" : std::string("engine");
    log.error(who + ": " + what);
}

// Ids pair a slot index with its generation, so a freed slot can be used again while old ids to it
// stay dead. The object is returned asleep; the caller activates it.
GameObject& WorldState::new_object(std::string name) {
    uint32_t index;
    if (!free_slots.empty()) {
        index = free_slots.back();
        free_slots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    slot.object = std::make_unique<GameObject>(world, ObjectId{index, slot.generation}, std::move(name));
    slot.object->scene_ = active_scene;
    // Lets free_object() null the list entry without a search; compact_objects() keeps it current.
    slot.object->order_pos_ = objects.size();
    objects.push_back(slot.object.get());
    return *slot.object;
}

// A component that has not started waits in start_queue and joins the phase lists from
// run_starts(); one that has started joins them at once.
void WorldState::enable(Component& c) {
    if (c.engine_.live) return;
    c.engine_.live = true;
    if (c.type_->hooks & kOnEnable) guarded(&c, [&] { c.on_enable(); });
    // on_enable() may have disabled it again.
    if (!c.engine_.live) return;
    if (c.engine_.started)
        go_live(c);
    else if (c.engine_.start_slot < 0) {
        // A component disabled and enabled again before its start keeps its first entry, so it is
        // not queued twice.
        c.engine_.start_slot = static_cast<int32_t>(start_queue.size());
        start_queue.push_back(&c);
    }
}

void WorldState::go_live(Component& c) {
    uint32_t h = c.type_->hooks;
    if (h & kFixedUpdate) fixed_list.add(&c);
    if (h & kUpdate) update_list.add(&c);
    // An exact type match: a class derived from Animator is not listed here.
    if (c.type_->cpp_type == typeid(Animator)) animators.add(&c);
    if (h & kLateUpdate) late_list.add(&c);
}

// The flag falls and the lists let go before on_disable() runs, so a nested disable returns at
// once. An entry in start_queue stays; run_starts() passes over it if the component is still off.
void WorldState::disable(Component& c) {
    if (!c.engine_.live) return;
    c.engine_.live = false;
    fixed_list.remove(&c);
    update_list.remove(&c);
    animators.remove(&c);
    late_list.remove(&c);
    if (c.type_->hooks & kOnDisable) guarded(&c, [&] { c.on_disable(); });
}

namespace {

// Counts a show, hide or destruction under way; the outermost one, ending, destroys what its hooks
// destroyed meanwhile.
class WalkScope {
public:
    explicit WalkScope(WorldState& s) : s_(s) { ++s_.walks; }
    ~WalkScope() {
        // The count drops to 0 before the put-off destructions run; otherwise destroy_now() would
        // only queue them again.
        if (--s_.walks == 0 && !s_.destroy_after_walks.empty()) s_.destroy_after_walks_end();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    WorldState& s_;
};

}  // namespace

// Wakes an object and its subtree, parents before children. Nothing happens if it is already
// active, switched off itself, due for destruction or under an inactive parent.
void WorldState::activate(GameObject& o) {
    if (o.active_in_hierarchy_ || !o.active_self_ || o.destroy_pending_) return;
    Transform* p = o.transform_.parent();
    if (p && !p->game_object().active_in_hierarchy_) return;
    WalkScope walk(*this);
    // Set before any hook: the children's own activate() checks it, and a hook that hides the
    // object clears it, which ends the loop below.
    o.active_in_hierarchy_ = true;
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < o.components_.size() && o.active_in_hierarchy_; ++i) {
        Component& c = *o.components_[i];
        if (!c.engine_.awoken) {
            // Set before the call and not cleared here, so hiding and showing the object does not
            // run awake() again.
            c.engine_.awoken = true;
            if (c.type_->hooks & kAwake) guarded(&c, [&] { c.awake(); });
        }
        // Asked again, as awake() may have hidden the object.
        if (c.enabled_ && o.active_in_hierarchy_) enable(c);
    }
    if (!o.active_in_hierarchy_) return;
    o.transform_.walk_children([&](Transform& child) {
        activate(child.game_object());
        return o.active_in_hierarchy_;
    });
}

void WorldState::deactivate(GameObject& o) {
    if (!o.active_in_hierarchy_) return;
    WalkScope walk(*this);
    // Cleared first, so a child that a hook tries to show meanwhile finds its parent inactive and
    // stays hidden.
    o.active_in_hierarchy_ = false;
    for (size_t i = 0; i < o.components_.size(); ++i) disable(*o.components_[i]);
    o.transform_.walk_children([&](Transform& child) {
        deactivate(child.game_object());
        return true;
    });
}

void WorldState::reparented(GameObject& o) {
    // The loader and templates wake their objects once the whole tree is built.
    if (building) return;
    // A root counts as under an active parent. Moving between two active parents runs no hooks,
    // since activate() returns at once for an active object.
    const Transform* p = o.transform_.parent();
    if (!p || p->game_object().active_in_hierarchy_)
        activate(o);
    else
        deactivate(o);
}

void WorldState::run_starts() {
    // New entries appended by a start() run in the same pass.
    for (size_t i = 0; i < start_queue.size(); ++i) {
        Component* c = start_queue[i];
        // destroy_tree() nulls the entries of components it frees.
        if (!c) continue;
        // Cleared even when the start is skipped, so a component that is off now can queue again
        // when next enabled.
        c->engine_.start_slot = -1;
        if (!c->engine_.live || c->engine_.started) continue;
        c->engine_.started = true;
        if (c->type_->hooks & kStart) guarded(c, [&] { c->start(); });
        if (c->engine_.live) go_live(*c);
    }
    start_queue.clear();
}

// While a show, hide or destruction is under way the object is only marked and queued by id, since
// freeing it could pull it from under the loops running. Otherwise it and its subtree are gone on
// return.
void WorldState::destroy_now(GameObject& o) {
    if (!world.resolve(o.id_)) return;
    if (walks > 0) {
        o.destroy_pending_ = true;
        destroy_after_walks.push_back(o.id_);
        return;
    }
    WalkScope walk(*this);
    destroy_tree(o);
}

void WorldState::destroy_after_walks_end() {
    // A destruction here may itself put off more; each batch is taken whole.
    while (!destroy_after_walks.empty()) {
        // Emptied before the loop, because each destroy_now() ends a walk of its own and may come
        // back into this function. Ids that were freed with a parent, or queued twice, resolve to
        // null.
        std::vector<ObjectId> batch = std::exchange(destroy_after_walks, {});
        for (ObjectId id : batch)
            if (GameObject* o = world.resolve(id)) destroy_now(*o);
    }
}

// The whole subtree is disabled before anything is freed, so on_disable() hooks still find their
// relatives. For A with children B and C, on_destroy() then runs for C, B and A.
void WorldState::destroy_tree(GameObject& o) {
    o.destroy_pending_ = true;
    deactivate(o);
    // Children first go with their parent.
    while (o.transform_.child_count() > 0)
        destroy_tree(o.transform_.child(o.transform_.child_count() - 1)->game_object());
    for (auto& c : o.components_) {
        // A component that never woke gets no on_destroy().
        if (c->engine_.awoken && (c->type_->hooks & kOnDestroy)) guarded(c.get(), [&] { c->on_destroy(); });
        // Delayed calls need no cancel: they check their object is still alive.
        scheduler.stop_all(*c);
        if (c->engine_.start_slot >= 0) start_queue[static_cast<size_t>(c->engine_.start_slot)] = nullptr;
    }
    free_object(o);
}

void WorldState::free_object(GameObject& o) {
    o.transform_.detach();
    ObjectId id = o.id_;
    Slot& slot = slots[id.index];
    // From here old ids no longer resolve. On overflow the generation skips 0 and goes on at 1.
    if (++slot.generation == 0) slot.generation = 1;
    // Held until the function returns, so the object is destroyed after the slot and lists have
    // let go of it.
    std::unique_ptr<GameObject> dead = std::move(slot.object);
    free_slots.push_back(id.index);
    objects[dead->order_pos_] = nullptr;
    ++freed_since_compact;
}

// Keeps creation order and renumbers order_pos_, which free_object() relies on to null the right
// entry.
void WorldState::compact_objects() {
    if (freed_since_compact == 0) return;
    std::erase(objects, nullptr);
    for (size_t i = 0; i < objects.size(); ++i) objects[i]->order_pos_ = i;
    freed_since_compact = 0;
}

void WorldState::set_time_scale(float s) {
    // Setting the same value again tells the observer nothing.
    if (s == time_scale) return;
    time_scale = s;
    if (observer) observer->on_timescale(s);
}

void WorldState::load_pending_scene() {
    // Cleared first, so a load asked by a hook during this one stays pending. A bad index leaves
    // the current scene as it is.
    int index = std::exchange(pending_scene, -1);
    if (!content || index < 0 || index >= content->scene_count()) {
        log.error("scene load: no scene at build index " + std::to_string(index));
        return;
    }
    for (ObjectId id : live_ids(objects)) {
        GameObject* o = world.resolve(id);
        // Only roots are destroyed, as children go with them; roots marked -1 by keep_alive()
        // stay.
        if (o && o->scene_ != -1 && !o->transform_.parent()) destroy_now(*o);
    }
    compact_objects();
    store->sync();
    // Set before the build, since new_object() stamps each object with it.
    active_scene = index;
    // After compaction, new objects are appended from this index on.
    size_t first = objects.size();
    building = true;
    bool ok = content->build_scene(world, index);
    building = false;
    if (!ok) return;
    if (observer) observer->on_scene(index);
    // Every root the file made wakes, kept-alive ones included; by id, as a wake may destroy.
    std::vector<ObjectId> roots;
    for (size_t i = first; i < objects.size(); ++i)
        if (objects[i] && !objects[i]->transform_.parent()) roots.push_back(objects[i]->id_);
    for (ObjectId id : roots)
        if (GameObject* o = world.resolve(id)) activate(*o);
}

HostWorld::HostWorld(const Registry& registry, std::unique_ptr<HostStore> store)
    : state_(std::make_unique<State>(*this, registry, std::move(store))) {}

HostWorld::~HostWorld() {
    // Sequences reference their owners: end them before the objects go.
    for (ObjectId id : live_ids(state_->objects))
        if (GameObject* o = resolve(id); o && !o->transform().parent()) state_->destroy_now(*o);
    // While the observer can still hear what lands.
    state_->store->finish();
    // Statics outlive the world; a reference in one must not keep this world's address, which a
    // later world may reuse.
    for (const auto& type : registry().types())
        for (const StaticInfo& s : type->statics) s.type->forget(s.address, *this);
}

void HostWorld::set_observer(WorldObserver* o) { state_->observer = o; }
void HostWorld::set_content(ContentSource* c) { state_->content = c; }
void HostWorld::replace_store(std::unique_ptr<HostStore> store) { state_->set_store(std::move(store)); }
HostStore& HostWorld::store() const { return *state_->store; }
HostInput& HostWorld::input() { return state_->input; }

const Registry& World::registry() const { return WorldState::of(*this).registry; }
Log& World::log() const { return WorldState::of(*this).log; }
SavedState& World::store() const { return *WorldState::of(*this).store; }
AppServices& World::app() { return WorldState::of(*this).app; }
Input& World::input() { return WorldState::of(*this).input; }
WorldObserver* World::observer() const { return WorldState::of(*this).observer; }
ContentSource* World::content() const { return WorldState::of(*this).content; }
const Physics& World::physics() const { return WorldState::of(*this).physics.queries(); }

double World::time() const {
    const WorldState& s = WorldState::of(*this);
    return s.in_fixed_step ? s.fixed_time : s.game_time;
}
double World::real_time() const { return WorldState::of(*this).real_time; }
float World::delta_time() const {
    const WorldState& s = WorldState::of(*this);
    return s.in_fixed_step ? fixed_delta_time() : s.delta;
}
float World::unscaled_delta_time() const { return WorldState::of(*this).unscaled_delta; }
float World::time_scale() const { return WorldState::of(*this).time_scale; }
// A negative scale becomes 0, so time can stop but not run backward.
void World::set_time_scale(float s) { WorldState::of(*this).set_time_scale(s < 0 ? 0 : s); }
int64_t World::frame_count() const { return WorldState::of(*this).frame; }

// Only notes the index; load_pending_scene() does the work. A second call before then replaces the
// first.
void World::load_scene(int build_index) { WorldState::of(*this).pending_scene = build_index; }
int World::active_scene() const { return WorldState::of(*this).active_scene; }
bool World::scene_loaded() const { return WorldState::of(*this).active_scene >= 0; }

GameObject& World::create_object(std::string name, Transform* parent) {
    WorldState& s = WorldState::of(*this);
    GameObject& o = s.new_object(std::move(name));
    // Local values stay as they are under the new parent. Outside a build, an active parent
    // already wakes the object here, and the activate() below then returns at once.
    if (parent) o.transform_.set_parent(parent, false);
    if (!s.building) s.activate(o);
    return o;
}

GameObject* World::instantiate(TemplateRef t, Vector3 position, Quaternion rotation, Transform* parent) {
    WorldState& s = WorldState::of(*this);
    if (!t || !s.content) {
        s.log.error("instantiate: missing template");
        return nullptr;
    }
    // The previous value is put back afterwards, so a template made during a build stays asleep
    // until that build wakes its tree.
    bool was_building = std::exchange(s.building, true);
    GameObject* root = s.content->build_template(*this, *t);
    // Placed before it wakes, so its awake() sees where it is.
    if (root) {
        if (parent) root->transform_.set_parent(parent, false);
        // After parenting, so position and rotation are in world space whatever the parent; the
        // scale stays local.
        root->transform_.set_position_and_rotation(position, rotation);
    }
    s.building = was_building;
    if (!root) return nullptr;
    if (!was_building) s.activate(*root);
    return root;
}

// Without a delay the object is marked and queued, so it lives on after the call though the find
// functions stop returning it as a match by root or tag. A second call is ignored.
void World::destroy(GameObject& o, double delay) {
    WorldState& s = WorldState::of(*this);
    if (delay > 0) {
        s.scheduler.destroy_later(o, delay);
        return;
    }
    if (o.destroy_pending_) return;
    o.destroy_pending_ = true;
    s.destroy_queue.push_back(o.id_);
}

// The creation-order list is compacted when next read (objects()), so destroying each of many
// objects in turn does not compact it each time.
void World::destroy_immediate(GameObject& o) { WorldState::of(*this).destroy_now(o); }

// Becomes a root at the same world placement, since a parent left behind would take it along when
// destroyed. The whole subtree is marked -1, so a part later made a root is kept too.
void World::keep_alive(GameObject& o) {
    o.transform_.set_parent(nullptr, true);
    std::vector<Transform*> stack{&o.transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->game_object().scene_ = -1;
        for (int i = 0; i < t->child_count(); ++i) stack.push_back(t->child(i));
    }
}

// If slot 5 was freed at generation 1 it now stands at 2, so an id of {5, 1} gives null even when
// a new object lives there.
GameObject* World::resolve(ObjectId id) const {
    const WorldState& s = WorldState::of(*this);
    if (id.is_null() || id.index >= s.slots.size()) return nullptr;
    const auto& slot = s.slots[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

const std::vector<Component*>& World::components_of(const TypeInfo& type) const {
    // Gives the returned reference something lasting to point to when the type has no pool.
    static const std::vector<Component*> kNone;
    ComponentPool* pool = WorldState::of(*this).components.find(type);
    return pool ? pool->members() : kNone;
}

// The list has no nulls when returned, but destroying an object puts one in, so a caller that
// destroys while looping must expect them.
const std::vector<GameObject*>& World::objects() const {
    WorldState& s = WorldState::of(*this);
    s.compact_objects();
    return s.objects;
}

// Prefers the first active match in creation order, else the first inactive one. Roots may share a
// name, so a root without the rest of the path does not end the search.
GameObject* World::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    GameObject* fallback = nullptr;
    for (GameObject* o : objects()) {
        if (o->transform_.parent() || o->name_ != root || o->destroy_pending_) continue;
        GameObject* hit = o;
        if (slash != std::string_view::npos) {
            Transform* t = o->transform_.find(path.substr(slash + 1));
            hit = t ? &t->game_object() : nullptr;
        }
        if (!hit) continue;
        if (hit->active_in_hierarchy_) return hit;
        if (!fallback) fallback = hit;
    }
    return fallback;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    for (GameObject* o : objects())
        if (o->active_in_hierarchy_ && !o->destroy_pending_ && o->tag_ == tag) return o;
    return nullptr;
}

// Adds to out without clearing it.
void World::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (GameObject* o : objects())
        if (o->active_in_hierarchy_ && !o->destroy_pending_ && o->tag_ == tag) out.push_back(o);
}

template <class F> void WorldState::notify_live(uint32_t hook, F&& call) {
    // A snapshot, so objects that a hook creates are not told in this round.
    for (ObjectId id : live_ids(objects)) {
        GameObject* o = world.resolve(id);
        for (size_t i = 0; o && i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.engine_.live && (c.type_->hooks & hook)) guarded(&c, [&] { call(c); });
            // The hook may have destroyed the object; null ends the loop before its components are
            // read again.
            o = world.resolve(id);
        }
    }
}

void World::application_pause(bool paused) {
    WorldState& s = WorldState::of(*this);
    s.app.paused_ = paused;
    s.notify_live(kApplicationPause, [paused](Component& c) { c.on_application_pause(paused); });
    // After the hooks, so values they saved are included.
    if (paused) s.store->sync();
}

void World::application_quit() {
    WorldState& s = WorldState::of(*this);
    s.notify_live(kApplicationQuit, [](Component& c) { c.on_application_quit(); });
    // After the quit hooks, which may still write.
    s.store->finish();
    s.store->sync();
}

void World::emit(std::string_view ev, std::span<const std::pair<std::string_view, Value>> fields) const {
    WorldState& s = WorldState::of(*this);
    if (s.observer) s.observer->on_event(ev, fields);
}

}  // namespace cm
