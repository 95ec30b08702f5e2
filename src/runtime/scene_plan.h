#pragma once
// scene_plan.h: a scene or template file read once into build order, then built as often as needed.
#include <simdjson.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "runtime/id_table.h"

namespace cm {

class ContentSource;
class GameObject;
class Registry;
class World;
struct FieldInfo;
struct TypeInfo;

struct PlannedObject {
    std::string_view id;  // empty when the file gives none
    std::string_view name;
    std::string_view tag;
    bool has_tag = false;
    int layer = -1;  // -1: not given
    bool active = true;
    bool keep_alive = false;
    bool has_position = false, has_rotation = false, has_scale = false;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    int32_t parent = -1;  // index in build order; -1 for a root
    uint32_t first_component = 0, component_count = 0;
    uint32_t child_count = 0;

    // The id, else the name: how messages name the object.
    std::string_view label() const { return id.empty() ? name : id; }
};

struct PlannedComponent {
    const TypeInfo* type = nullptr;
    uint32_t object = 0;
    uint32_t first_field = 0, field_count = 0;
    bool has_properties = false;
    // Filled once every object exists: it names other objects or sets properties (whose
    // setters may reach other objects). The others are filled as their object is made.
    bool after_objects = false;
};

// A key of a component as written; info is null for a key the type does not have, reported
// when the component is filled so that errors come in file order.
struct PlannedField {
    const FieldInfo* info = nullptr;
    std::string_view key;
    simdjson::dom::element value;
};

// Objects in build order (each after its parent, then its components), headers read, types
// looked up and keys matched. Field values stay in the parsed document, which must outlive
// the plan, and are checked at every build.
struct ScenePlan {
    std::string file;
    std::vector<PlannedObject> objects;
    std::vector<PlannedComponent> components;
    std::vector<PlannedField> fields;
    IdTable ids;  // object id -> index in objects
};

// Adds the object tree at root; false with error naming file, object and field.
bool plan_tree(ScenePlan& plan, simdjson::dom::element root, const Registry& registry, std::string& error);

// Creates the plan's objects in world (not awake) and fills their fields. On a bad value it
// stops with error set; the objects made stay. first receives the first object made.
bool build_plan(const ScenePlan& plan, World& world, const ContentSource& content, std::string& error,
                GameObject** first = nullptr);

}  // namespace cm
