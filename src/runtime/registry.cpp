// registry.cpp: type lookup by name and by C++ type.
#include "engine/registry.h"

#include "engine/component.h"

namespace cm {
namespace {

// Finds registered types by name or C++ type, and their members by name. The registry owns the
// type records while two indexes point at them; a lookup that matches nothing returns null, and a
// member lookup returns the first match in list order.
template <class V> auto* find_named(V& items, std::string_view n) {
    for (auto& i : items)
        if (i.name == n) return &i;
    // Both returns must deduce one pointer type; front() is never evaluated, so an empty list is
    // fine.
    return static_cast<decltype(&items.front())>(nullptr);
}

}  // namespace

const FieldInfo* RecordInfo::field(std::string_view n) const { return find_named(fields, n); }
const FieldInfo* TypeInfo::field(std::string_view n) const { return find_named(fields, n); }
const OpInfo* TypeInfo::op(std::string_view n) const { return find_named(ops, n); }
const StaticOpInfo* TypeInfo::static_op(std::string_view n) const { return find_named(static_ops, n); }
const StaticInfo* TypeInfo::static_field(std::string_view n) const { return find_named(statics, n); }

Registry::Registry() = default;
Registry::~Registry() = default;

TypeInfo& Registry::add(std::unique_ptr<TypeInfo> info) {
    TypeInfo& t = *info;
    by_name_[t.name] = &t;
    by_type_[t.cpp_type] = &t;
    // Moving the owning pointer leaves the record in place, so t and both index entries stay
    // valid.
    types_.push_back(std::move(info));
    return t;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

}  // namespace cm
