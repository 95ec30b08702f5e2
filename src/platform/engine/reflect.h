#pragma once
// reflect.h: registering a type: its describe()'s builder, record field tables and register_type.
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "engine/type_builder.h"
#include "engine/type_desc.h"

namespace cm {

// Field table of a record type, filled from its describe_record().
template <class R, class M> void record_field(RecordInfo& info, std::string name, M R::*m) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = desc_of<M>();
    // A record has no Component base, so self is the R* itself.
    f.address = [m](void* self) -> void* { return &(static_cast<R*>(self)->*m); };
    info.fields.push_back(std::move(f));
}
template <class R, class M> void record_field(RecordInfo& info, std::string name, M R::*m, Range range) {
    record_field(info, std::move(name), m);
    detail::limit<M>(info.fields.back(), range);
}
template <class R, class M> void record_readonly(RecordInfo& info, std::string name, M R::*m) {
    info.fields.push_back(detail::read_only_field<R>(std::move(name), m));
}

// Registers T under name; T provides `static void describe(TypeBuilder<T>&)`.
template <class T> TypeInfo& register_type(Registry& registry, std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cpp_type = typeid(T);
    info->hooks = detail::hooks_of<T>();
    info->size = sizeof(T);
    info->align = alignof(T);
    // Constructs in place and allocates nothing: storage must offer at least size bytes at the
    // given alignment.
    info->construct = [](void* storage) -> Component* { return new (storage) T(); };
    TypeBuilder<T> builder(*info);
    // Added before describe() runs, so "enabled" is the first field of each registered type.
    builder.property("enabled", &Component::enabled, &Component::set_enabled);
    T::describe(builder);
    return registry.add(std::move(info));
}

}  // namespace cm
