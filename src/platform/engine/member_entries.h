#pragma once
// member_entries.h: registry entries made from a class's members: fields, read-only values, operation calls, hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "engine/type_desc.h"

namespace cm {

namespace detail {

template <class T, class M> FieldInfo member_field(std::string name, M T::*m) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = desc_of<M>();
    f.address = [m](void* self) -> void* { return &(static_cast<T*>(static_cast<Component*>(self))->*m); };
    return f;
}

// Narrows a number field to range: its own descriptor refuses other values.
template <class M> void limit(FieldInfo& f, Range range) {
    static_assert(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>, "a range is for a number field");
    auto d = std::make_shared<const RangedDesc<M>>(range);
    f.type = d.get();
    f.own_type = std::move(d);
}

// A value read through a member or a getter, never set. A member is held in place, so what
// reads fields walks into it and indexes it as any other; a getter's value is a copy.
template <class S, class M> FieldInfo read_only_field(std::string name, M S::*m) {
    using V = std::decay_t<std::invoke_result_t<M S::*, S&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.type = desc_of<V>();
    f.read_only = true;
    if constexpr (std::is_member_object_pointer_v<M S::*>)
        f.address = [m](void* self) -> void* { return &(static_cast<S*>(self)->*m); };
    f.get = [m](void* self) {
        const V& v = std::invoke(m, *static_cast<S*>(self));
        return desc_of<V>()->get(&v);
    };
    f.set = [](void*, const Value&) { return false; };
    return f;
}

template <class T, class R, class... A, size_t... I>
void call_op(T& obj, R (T::*fn)(A...), std::span<const Value> args, std::index_sequence<I...>) {
    static const Value none;
    auto arg = [&](size_t i) -> const Value& { return i < args.size() ? args[i] : none; };
    if constexpr (std::is_same_v<R, Sequence>) {
        obj.start_sequence((obj.*fn)(Param<std::decay_t<A>>::from(arg(I))...));
    } else {
        (obj.*fn)(Param<std::decay_t<A>>::from(arg(I))...);
    }
}

template <class... A, class F, size_t... I>
void call_static(F&& fn, std::span<const Value> args, std::index_sequence<I...>) {
    static const Value none;
    [[maybe_unused]] auto arg = [&](size_t i) -> const Value& { return i < args.size() ? args[i] : none; };
    fn(Param<std::decay_t<A>>::from(arg(I))...);
}

template <class T> uint32_t hooks_of() {
    uint32_t m = 0;
#define CM_HOOK(bit, fn) \
    if constexpr (!std::is_same_v<decltype(&T::fn), decltype(&Component::fn)>) m |= bit;
    CM_HOOK(kAwake, awake)
    CM_HOOK(kOnEnable, on_enable)
    CM_HOOK(kStart, start)
    CM_HOOK(kUpdate, update)
    CM_HOOK(kLateUpdate, late_update)
    CM_HOOK(kFixedUpdate, fixed_update)
    CM_HOOK(kTriggerEnter, on_trigger_enter)
    CM_HOOK(kTriggerStay, on_trigger_stay)
    CM_HOOK(kTriggerExit, on_trigger_exit)
    CM_HOOK(kCollisionEnter, on_collision_enter)
    CM_HOOK(kCollisionStay, on_collision_stay)
    CM_HOOK(kAnimatorIK, on_animator_ik)
    CM_HOOK(kOnDisable, on_disable)
    CM_HOOK(kOnDestroy, on_destroy)
    CM_HOOK(kApplicationPause, on_application_pause)
    CM_HOOK(kApplicationQuit, on_application_quit)
#undef CM_HOOK
    return m;
}

}  // namespace detail

}  // namespace cm
