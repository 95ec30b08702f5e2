#pragma once
// registry.h: component types with their fields and operations by name, for scenes, bindings and the runner.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/range.h"
#include "engine/value.h"

namespace cm {

class Component;
class GameObject;
class TypeDesc;
struct RefSite;
class World;
struct TypeInfo;

// A named member of a component or record: stored in place, or reached through get/set.
struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    std::function<void*(void* self)> address;  // empty for a property
    std::function<Value(void* self)> get;      // properties and read-only fields
    std::function<bool(void* self, const Value&)> set;
    bool read_only = false;                    // shown and walked through by the registry, never set
    std::shared_ptr<const TypeDesc> own_type;  // a ranged field's descriptor, which type points to
    // What a scene may write (each number of a vector); the runner and the inspector may set more.
    std::optional<Range> scene_range;
};

struct OpInfo {
    std::string name;
    std::vector<const TypeDesc*> params;
    std::function<void(Component&, std::span<const Value>)> call;
};

// A class-level operation: runs without an instance, given the world.
struct StaticOpInfo {
    std::string name;
    std::vector<const TypeDesc*> params;
    std::function<void(World&, std::span<const Value>)> call;
};

struct StaticInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    void* address = nullptr;
};

// Field table of a plain record nested in a component.
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view n) const;
};

struct TypeInfo {
    std::string name;
    std::type_index cpp_type = typeid(void);
    uint32_t hooks = 0;
    // Storage a component of this type needs, and how to make one in it.
    size_t size = 0;
    size_t align = 0;
    Component* (*construct)(void* storage) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;
    std::vector<StaticOpInfo> static_ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    const StaticOpInfo* static_op(std::string_view n) const;
    const StaticInfo* static_field(std::string_view n) const;
};

// Runtime description of a field's C++ type: how to read, write and walk into it. Scene files
// are read by kind in the runtime, through set() for values and the walks below for the rest.
class TypeDesc {
public:
    enum class Kind {
        Bool,
        Int,
        Float,
        String,
        Vector,
        Rotation,
        Color,
        Enum,
        ObjectRef,
        ComponentRef,
        Asset,
        Template,
        List,
        Record,
        Bindings,
        Object,
        Component
    };
    virtual ~TypeDesc() = default;
    virtual Kind kind() const = 0;
    virtual std::string name() const = 0;
    // Leaf value (refs read as their object or component).
    virtual Value get(const void* p) const = 0;
    // False when v does not convert, is out of range or the type is read-only.
    virtual bool set(void* p, const Value& v) const = 0;
    // The values set() takes for an int, float or enum; null when any finite one will do.
    virtual const Range* range() const { return nullptr; }
    // How many numbers a scene gives for a vector, rotation or colour.
    virtual int floats() const { return 0; }
    virtual const TypeDesc* element() const { return nullptr; }
    virtual int size(const void*) const { return 0; }
    virtual void resize(void*, int) const {}
    virtual void* at(void*, int) const { return nullptr; }
    // Names the references in p after the field holding them, for fault messages.
    virtual void bind_site(void*, const RefSite&) const {}
    // Clears the references in p into world, which is ending.
    virtual void forget(void*, const World&) const {}
    virtual const RecordInfo* record() const { return nullptr; }
    // Component type a component ref or parameter points to.
    virtual std::type_index target() const { return typeid(void); }
    // What a component ref or parameter takes from v by kinship (a Weapon for an Item): v's
    // component when it is of the target type, else the first one of v's object; null for none.
    virtual Component* kin_of(const Value&) const { return nullptr; }
    // The one kind of asset an asset field takes ("shader"); empty when any will do.
    virtual std::string_view asset_kind() const { return {}; }
};

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    TypeInfo& add(std::unique_ptr<TypeInfo> info);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> by_name_;
    std::map<std::type_index, TypeInfo*> by_type_;
};

}  // namespace cm
