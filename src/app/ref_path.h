#pragma once
// ref_path.h: what a script REF names: an object, a component, a field, a property or a static.
#include <limits>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/registry.h"
#include "engine/value.h"
#include "engine/world.h"

namespace cm {

// What a script value is written into: its kind, the component type a ref or parameter wants,
// and the numbers it holds (int fields and parameters hold 32 bits, floats a float's range).
struct ValueSlot {
    TypeDesc::Kind kind = TypeDesc::Kind::Object;
    std::type_index target = typeid(void);
    const TypeDesc* type = nullptr;  // the ref or parameter converting a REF to its component
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();

    static ValueSlot of(const TypeDesc& type);
    static ValueSlot of(TypeDesc::Kind kind);
};

struct Target {
    enum class Kind { Object, Component, Field, Property, Static, Attribute };
    Kind kind = Kind::Object;
    GameObject* object = nullptr;
    Component* component = nullptr;
    void* address = nullptr;         // Field, Static
    const TypeDesc* type = nullptr;  // Field, Property, Static
    const FieldInfo* property = nullptr;
    bool read_only = false;  // a read-only field, or reached in place through one
    std::string attribute;   // Attribute: active, name, tag, layer, position, rotation

    static Target of(GameObject* o);
    static Target of(Component* c);
    // Field f of self, a component or a record inside owner.
    static Target of_field(const FieldInfo& f, void* self, Component* owner);
    // Entry i of this list field (i within its size).
    Target element(int i) const;

    Value get() const;
    // False when v does not fit or the target is read-only.
    bool set(const Value& v) const;
    // What set() takes, for parsing script values.
    ValueSlot slot() const;
    // The object itself, or the object the target's value holds; null for neither.
    GameObject* as_object() const { return kind == Kind::Object ? object : get().object; }
};

// Resolves ref in the loaded scenes; false with a message when something is missing.
bool resolve_ref(World& world, std::string_view ref, Target& out, std::string& error);

// First live component of a registered type, preferring one active in hierarchy.
Component* first_component(World& world, const TypeInfo& type);

// A whole script token as a finite number ("+" allowed); false when anything is left over.
bool parse_number(std::string_view text, double& out);

// A bound or number as a message shows it: whole numbers exactly, others to 9 digits.
std::string number_text(double d);

// Script text to a value that fits slot: numbers in its range, REFs converted to its kind
// (an object, or the object's component of the slot's type).
bool parse_value(World& world, const ValueSlot& slot, std::string_view text, Value& out, std::string& error);

// Numbers within 1e-5 (absolute or relative), vectors per component, texts exactly.
bool value_matches(const Value& actual, std::string_view expected);

}  // namespace cm
