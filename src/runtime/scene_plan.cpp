// scene_plan.cpp: reading an object tree into build order, and building it into a world.
#include "runtime/scene_plan.h"

#include <unordered_map>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "runtime/field_loaders.h"
#include "runtime/json_element.h"
#include "runtime/load_context.h"

namespace cm {
namespace {

using simdjson::dom::element;

// "file: object 'id', Component.field[2]: what"; the component and field only when known.
std::string located(const std::string& file, std::string_view object, std::string_view component,
                    std::string_view field, int index, std::string_view what) {
    // Without a component this gives "a.json: object 'door', layer: expected int 0-31"; with
    // component Lamp, field colors and index 2 the middle part is "Lamp.colors[2]". The index is
    // shown only along with a field, and -1 leaves it out.
    std::string s = file + ": object '" + std::string(object) + "'";
    if (!component.empty()) s += ", " + std::string(component);
    if (!field.empty()) {
        s += (component.empty() ? ", " : ".") + std::string(field);
        if (index >= 0) s += "[" + std::to_string(index) + "]";
    }
    return s + ": " + std::string(what);
}

// The members of an object, read in one pass; null where absent (the first of repeated keys).
struct ObjectKeys {
    // These point into values below, so an ObjectKeys must not be copied: the copy's pointers
    // would still lead to the first one's array.
    const element* id = nullptr;
    const element* name = nullptr;
    const element* tag = nullptr;
    const element* layer = nullptr;
    const element* active = nullptr;
    // Position, rotation and scale, in that order.
    const element* placement[3] = {nullptr, nullptr, nullptr};
    const element* keep_alive = nullptr;
    const element* components = nullptr;
    const element* children = nullptr;
    std::string_view unknown;
    bool has_unknown = false;
    // One place for each known key: eight single ones and the three of placement.
    element values[11];

    explicit ObjectKeys(simdjson::dom::object o) {
        size_t n = 0;
        // A repeated key returns before n grows, so n cannot pass 11 whatever the file holds.
        auto keep = [&](const element*& slot, element v) {
            if (slot) return;
            values[n] = v;
            slot = &values[n++];
        };
        for (auto field : o) {
            std::string_view key = field.key;
            if (key == "id")
                keep(id, field.value);
            else if (key == "name")
                keep(name, field.value);
            else if (key == "tag")
                keep(tag, field.value);
            else if (key == "layer")
                keep(layer, field.value);
            else if (key == "active")
                keep(active, field.value);
            else if (key == "position")
                keep(placement[0], field.value);
            else if (key == "rotation")
                keep(placement[1], field.value);
            else if (key == "scale")
                keep(placement[2], field.value);
            else if (key == "keepAlive")
                keep(keep_alive, field.value);
            else if (key == "components")
                keep(components, field.value);
            else if (key == "children")
                keep(children, field.value);
            else if (!has_unknown) {
                // The first unknown key is remembered and reported later by read_header, when the
                // object's label is known for the message.
                has_unknown = true;
                unknown = key;
            }
        }
    }
};

// Whether a value of this type can name an object of the file: a field type that reads object
// ids must be, or hold, one of these kinds.
bool names_objects(const TypeDesc& t) {
    using K = TypeDesc::Kind;
    // Lists and records are searched to any depth, so a list of records with one object reference
    // inside counts. add_components uses the answer to put off filling a component until all
    // objects exist.
    switch (t.kind()) {
    case K::ObjectRef:
    case K::ComponentRef:
    case K::Bindings: return true;
    case K::List: return names_objects(*t.element());
    case K::Record:
        for (const FieldInfo& f : t.record()->fields)
            if (names_objects(*f.type)) return true;
        return false;
    default: return false;
    }
}

// Reads object trees into a plan; stops at the first fault.
class Planner {
public:
    // Serves for one tree, but plan may already hold earlier ones: indexes come from the plan's
    // current sizes and do not start at 0.
    Planner(ScenePlan& plan, const Registry& registry, std::string& error)
        : plan_(plan), registry_(registry), error_(error) {}

    bool add(element e, int32_t parent);

private:
    // Returns false so that callers can write return fail(...). No component is passed on: faults
    // found while planning name the object and at most one key.
    bool fail(std::string_view field, std::string_view what) {
        error_ = located(plan_.file, object_, {}, field, -1, what);
        return false;
    }
    bool read_header(const ObjectKeys& k, PlannedObject& o);
    bool read_placement(const element& e, std::string_view key, std::string_view what, Vector3& out);
    bool add_components(element list, uint32_t object);
    // A file repeats a few types: each name is looked up in the registry once.
    const TypeInfo* find_type(std::string_view name) {
        // A name the registry does not know is cached as null, too. The map's keys are views into
        // the parsed document, which must outlive the Planner.
        auto [it, added] = types_.try_emplace(name, nullptr);
        if (added) it->second = registry_.find(name);
        return it->second;
    }

    ScenePlan& plan_;
    const Registry& registry_;
    std::string& error_;
    std::string_view object_;
    std::unordered_map<std::string_view, const TypeInfo*> types_;
};

bool Planner::read_placement(const element& e, std::string_view key, std::string_view what, Vector3& out) {
    // read_floats gets the address of x and a count of 3, so Vector3 must hold its floats side by
    // side. The fault comes back as text, empty when all went well.
    std::string fault = detail::read_floats(view(e), &out.x, 3, what);
    return fault.empty() || fail(key, fault);
}

// Absent keys leave PlannedObject's defaults in place, and the has_ flags tell make which setters
// to call.
bool Planner::read_header(const ObjectKeys& k, PlannedObject& o) {
    if (k.tag) {
        if (!k.tag->is_string()) return fail("tag", "expected string, got " + std::string(view(*k.tag).kind_name()));
        o.tag = view(*k.tag).get_string();
        o.has_tag = true;
    }
    if (k.layer) {
        JsonView v = view(*k.layer);
        // The type is tested before the value is taken. 0 and 31 pass; -1 and 32 fail.
        if (!v.is_integer() || v.get_integer() < 0 || v.get_integer() > 31) return fail("layer", "expected int 0-31");
        o.layer = static_cast<int>(v.get_integer());
    }
    if (k.active) {
        if (!k.active->is_bool())
            return fail("active", "expected bool, got " + std::string(view(*k.active).kind_name()));
        o.active = view(*k.active).get_bool();
    }
    Vector3 euler;
    // The assignment inside the condition is meant: the flag becomes true just when the key is
    // there and was read, and a failed read leaves at once.
    if (k.placement[0] && !(o.has_position = read_placement(*k.placement[0], "position", "vector3", o.position)))
        return false;
    if (k.placement[1] && !(o.has_rotation = read_placement(*k.placement[1], "rotation", "rotation", euler)))
        return false;
    // The file gives angles; they are turned into a quaternion once here, not at each build.
    if (o.has_rotation) o.rotation = Quaternion::euler(euler);
    if (k.placement[2] && !(o.has_scale = read_placement(*k.placement[2], "scale", "vector3", o.scale))) return false;
    if (k.keep_alive) {
        if (!k.keep_alive->is_bool())
            return fail("keepAlive", "expected bool, got " + std::string(view(*k.keep_alive).kind_name()));
        o.keep_alive = view(*k.keep_alive).get_bool();
    }
    // Tested last, so a bad value in a known key is reported ahead of an unknown key.
    if (k.has_unknown) return fail(k.unknown, "unknown object field");
    return true;
}

bool Planner::add_components(element list, uint32_t object) {
    simdjson::dom::array a;
    if (list.get_array().get(a) != simdjson::SUCCESS) return fail("components", "expected array");
    for (element c : a) {
        simdjson::dom::object o;
        std::string_view type_name;
        // "type" may stand anywhere among the members, so it is looked up before the loop below,
        // which then skips it.
        if (c.get_object().get(o) != simdjson::SUCCESS || o["type"].get_string().get(type_name) != simdjson::SUCCESS)
            return fail({}, "a component needs a \"type\"");
        const TypeInfo* type = find_type(type_name);
        if (!type) return fail({}, "unknown component type '" + std::string(type_name) + "'");
        // A component's fields lie side by side in plan_.fields. If the plan holds 7 and this
        // component brings "type" and two more, first_field is 7, the size grows to 9 and
        // field_count becomes 2.
        PlannedComponent pc{type, object, static_cast<uint32_t>(plan_.fields.size()), 0, false};
        for (auto member : o) {
            if (member.key == "type") continue;
            const FieldInfo* f = detail::find_field(type->fields, member.key);
            // A field without an address is a property, set through code. For a key that names no
            // field f is null, and it is recorded all the same: load_key gets the null and the key
            // at build time.
            if (f && !f->address) pc.has_properties = true;
            if (f && names_objects(*f->type)) pc.after_objects = true;
            plan_.fields.push_back({f, member.key, member.value});
        }
        pc.field_count = static_cast<uint32_t>(plan_.fields.size()) - pc.first_field;
        // Properties wait as well, so their setters run when all objects of the plan are made.
        pc.after_objects = pc.after_objects || pc.has_properties;
        plan_.components.push_back(pc);
    }
    return true;
}

// Stores an object, then each child with its whole subtree. Builder relies on this order: a
// parent's index is below its children's, so the parent is made by the time a child needs it.
bool Planner::add(element e, int32_t parent) {
    simdjson::dom::object members;
    if (e.get_object().get(members) != simdjson::SUCCESS) {
        object_ = "?";
        return fail({}, "expected object, got " + std::string(view(e).kind_name()));
    }
    ObjectKeys k(members);
    PlannedObject o;
    if (k.id && k.id->is_string()) o.id = view(*k.id).get_string();
    // The name falls back to the id; an object with neither is refused below.
    o.name = k.name && k.name->is_string() ? view(*k.name).get_string() : o.id;
    o.parent = parent;
    object_ = o.label();
    if (o.name.empty()) return fail({}, "an object needs an id or a name");
    const auto index = static_cast<uint32_t>(plan_.objects.size());
    // ids spans the whole plan, so an id may not recur in another tree of the same scene. index is
    // the place the object takes at the push below, so no other object may be pushed in between.
    if (!o.id.empty() && !plan_.ids.add(o.id, index)) return fail({}, "duplicate object id");
    if (!read_header(k, o)) return false;
    // An object's own components are pushed before its children's and so form one run. A root with
    // 2 components and a child with 3 get the runs 0-1 and 2-4.
    o.first_component = static_cast<uint32_t>(plan_.components.size());
    plan_.objects.push_back(o);
    if (k.components && !add_components(*k.components, index)) return false;
    // o was copied into the list, so counts found later go to the stored one. It is reached by
    // index, as the recursion below grows the list and may move it.
    plan_.objects[index].component_count = static_cast<uint32_t>(plan_.components.size()) - o.first_component;
    if (!k.children) return true;
    simdjson::dom::array children;
    if (k.children->get_array().get(children) != simdjson::SUCCESS) return fail("children", "expected array");
    plan_.objects[index].child_count = static_cast<uint32_t>(children.size());
    for (element c : children) {
        if (!add(c, static_cast<int32_t>(index))) return false;
        // The child left its own label in object_.
        object_ = o.label();
    }
    return true;
}

// Builds one plan into a world; the context field loaders report through.
class Builder final : public LoadContext {
public:
    // error must come in empty: fail keeps the first message and would take leftover text for an
    // earlier fault.
    Builder(const ScenePlan& plan, World& world, const ContentSource& content, std::string& error)
        : plan_(plan), world_(world), content_(content), error_(error) {}

    bool build(GameObject** first);

    World& world() override { return world_; }
    GameObject* object(std::string_view id) override {
        // Only a component filled early could ask for an object not made yet; it reads as none.
        uint32_t i = plan_.ids.find(id);
        // objects_ fills in plan order, so a plan index serves here. With two objects made, an id
        // at index 4 reads as null, which is why components that name objects wait for the second
        // loop of build.
        return i < objects_.size() ? objects_[i] : nullptr;
    }
    // The kind is not looked at; the content source finds assets by name.
    AssetRef asset(std::string_view, std::string_view name) override { return content_.asset(name); }
    TemplateRef find_template(std::string_view name) override { return content_.find_template(name); }
    const TypeInfo* type(std::string_view name) override { return world_.registry().find(name); }
    void fail(std::string_view what) override {
        if (error_.empty()) error_ = located(plan_.file, object_, component_, field_path, site.index, what);
    }

private:
    GameObject& make(const PlannedObject& p);
    bool fill(Component& c, const PlannedComponent& p);

    const ScenePlan& plan_;
    World& world_;
    const ContentSource& content_;
    std::string& error_;
    std::vector<GameObject*> objects_;
    // Runs parallel to plan_.components: make appends in the order in which the Planner listed
    // them.
    std::vector<Component*> components_;
    std::string_view object_;
    std::string_view component_;
};

GameObject& Builder::make(const PlannedObject& p) {
    // A parent comes earlier in the plan, so objects_ already holds it; a negative index marks a
    // root.
    Transform* parent = p.parent >= 0 ? &objects_[static_cast<size_t>(p.parent)]->transform() : nullptr;
    GameObject& o = world_.create_object(std::string(p.name), parent);
    if (p.has_tag) o.set_tag(std::string(p.tag));
    if (p.layer >= 0) o.set_layer(p.layer);
    if (!p.active) o.set_active(false);
    Transform& t = o.transform();
    if (p.has_position) t.set_local_position(p.position);
    if (p.has_rotation) t.set_local_rotation(p.rotation);
    if (p.has_scale) t.set_local_scale(p.scale);
    if (p.keep_alive) world_.keep_alive(o);
    // The plan knows both counts, so room is made once, ahead of the children and components.
    t.reserve_children(p.child_count);
    o.reserve_components(p.component_count);
    // Components are added bare; build has fill give them their values afterwards.
    for (uint32_t i = 0; i < p.component_count; ++i)
        components_.push_back(&o.add_component(*plan_.components[p.first_component + i].type));
    return o;
}

bool Builder::fill(Component& c, const PlannedComponent& p) {
    // Set afresh for each component, so that a message from fail names this one and not the one
    // filled before it.
    object_ = plan_.objects[p.object].label();
    component_ = p.type->name;
    site = {&c, nullptr, -1};
    field_path = {};
    // Plain fields first, then properties: a setter may depend on fields (a slider's range).
    for (int pass = 0; pass < (p.has_properties ? 2 : 1); ++pass) {
        for (uint32_t i = 0; i < p.field_count; ++i) {
            const PlannedField& f = plan_.fields[p.first_field + i];
            // Each key is offered in both passes; pass tells load_key which kind to take this
            // time.
            if (!detail::load_key(&c, f.info, f.key, view(f.value), *this, component_, pass)) return false;
        }
    }
    return true;
}

bool Builder::build(GameObject** first) {
    objects_.reserve(plan_.objects.size());
    components_.reserve(plan_.components.size());
    // A component is filled while its memory is still warm, unless it must wait.
    for (const PlannedObject& p : plan_.objects) {
        objects_.push_back(&make(p));
        // Set before anything is filled, so the caller has the root to destroy even when the first
        // fill fails.
        if (first && objects_.size() == 1) *first = objects_.front();
        // make has just appended this object's components, so they are the last ones. With 5
        // before and 2 new, the size is 7 and i runs over 5 and 6.
        for (size_t i = components_.size() - p.component_count; i < components_.size(); ++i)
            if (!plan_.components[i].after_objects && !fill(*components_[i], plan_.components[i])) return false;
    }
    // All objects exist now, so a reference may point forward in the file as well as back.
    for (size_t i = 0; i < components_.size(); ++i)
        if (plan_.components[i].after_objects && !fill(*components_[i], plan_.components[i])) return false;
    return true;
}

}  // namespace

// Adds one tree behind what plan already holds. After a failure plan keeps the part read so far
// and must not be built.
bool plan_tree(ScenePlan& plan, element root, const Registry& registry, std::string& error) {
    return Planner(plan, registry, error).add(root, -1);
}

// The plan is not changed, so it can be built again and again, as long as the document its views
// point into is there. On failure the objects made so far stay in world.
bool build_plan(const ScenePlan& plan, World& world, const ContentSource& content, std::string& error,
                GameObject** first) {
    return Builder(plan, world, content, error).build(first);
}

}  // namespace cm
