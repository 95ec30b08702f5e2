/*
 * Turns a loosely typed Value into the C++ argument an operation declares. For a parameter type A,
 * desc() tells what kind of value fits and from() makes the conversion, which call_op and
 * call_static run once per parameter. A type with no specialization here does not compile as a
 * parameter.
 */
#pragma once
// param_desc.h: the values an operation parameter takes from a binding, a delayed call or the runner.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/component.h"
#include "engine/ref_desc.h"
#include "engine/value_desc.h"

namespace cm {

// Operation parameters: the values a binding, a delayed call or the runner may pass.
template <class A> struct Param;
template <class A>
    requires(std::is_arithmetic_v<A> || std::is_same_v<A, std::string> || std::is_same_v<A, Vector3> ||
             std::is_same_v<A, Color>)
struct Param<A> {
    static const TypeDesc* desc() { return desc_of<A>(); }
    // Reads the member that A calls for without checking v.kind, except for bool, where any other
    // kind counts as true when its number is not 0. Integers drop the fraction, 2.9 giving 2, and
    // the number must fit A's range.
    static A from(const Value& v) {
        if constexpr (std::is_same_v<A, bool>)
            return v.kind == Value::Kind::Bool ? v.boolean : v.number != 0;
        else if constexpr (std::is_arithmetic_v<A>)
            return static_cast<A>(v.number);
        else if constexpr (std::is_same_v<A, std::string>)
            return v.text;
        else if constexpr (std::is_same_v<A, Vector3>)
            return v.vector;
        else
            return v.color;
    }
};
template <> struct Param<std::string_view> {
    static const TypeDesc* desc() { return desc_of<std::string>(); }
    // The view points into v's text, so an operation that keeps it beyond v's life must copy it.
    static std::string_view from(const Value& v) { return v.text; }
};

// Describes a parameter, not a stored field, so there is nothing to get or set.
struct ObjectParamDesc : TypeDesc {
    Kind kind() const override { return Kind::Object; }
    std::string name() const override { return "GameObject"; }
    Value get(const void*) const override { return {}; }
    bool set(void*, const Value&) const override { return false; }
};
template <> struct Param<GameObject*> {
    static const TypeDesc* desc() {
        static const ObjectParamDesc d;
        return &d;
    }
    // A component stands for the object it sits on; the result is null when the value holds
    // neither.
    static GameObject* from(const Value& v) {
        if (v.kind == Value::Kind::Component && v.component) return &v.component->game_object();
        return v.object;
    }
};
template <> struct Param<Transform*> {
    // A Transform is part of its object, not one of its components, so it is asked for as an
    // object.
    static const TypeDesc* desc() { return Param<GameObject*>::desc(); }
    static Transform* from(const Value& v) {
        GameObject* o = Param<GameObject*>::from(v);
        return o ? &o->transform() : nullptr;
    }
};
template <class T> struct ComponentParamDesc : ObjectParamDesc {
    Kind kind() const override { return Kind::Component; }
    std::string name() const override { return "component"; }
    std::type_index target() const override { return typeid(T); }
    Component* kin_of(const Value& v) const override { return detail::kin_component<T>(v); }
};
template <class T>
    requires std::is_base_of_v<Component, T>
struct Param<T*> {
    static const TypeDesc* desc() {
        static const ComponentParamDesc<T> d;
        return &d;
    }
    // A component value must itself be a T, otherwise the result is null and its siblings are not
    // searched. An object value yields the first T among its components.
    static T* from(const Value& v) {
        if (v.kind == Value::Kind::Component) return dynamic_cast<T*>(v.component);
        return v.object ? v.object->get_component<T>() : nullptr;
    }
};

}  // namespace cm
