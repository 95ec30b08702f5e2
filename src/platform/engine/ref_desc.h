/*
 * Reads and writes reference fields through untyped pointers, so each descriptor must be handed
 * the address of exactly the type it is specialised for. Object and component references convert
 * in both directions, and a refused write leaves the old target in place. Asset and template
 * references only read out, as their names. Site binding and the clearing at a world's end are
 * passed on to the Ref itself.
 */
#pragma once
// ref_desc.h: how references to objects, components, assets and templates read and write as a Value.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/value_desc.h"

namespace cm {

template <> struct Desc<Ref<GameObject>> : TypeDesc {
    Kind kind() const override { return Kind::ObjectRef; }
    std::string name() const override { return "ref GameObject"; }
    Value get(const void* p) const override { return Value::of(static_cast<const Ref<GameObject>*>(p)->get()); }
    bool set(void* p, const Value& v) const override {
        // A component value is refused here, not turned into its object. None passes and assigns
        // v.object, so clearing relies on that pointer being null.
        if (v.kind != Value::Kind::Object && v.kind != Value::Kind::None) return false;
        *static_cast<Ref<GameObject>*>(p) = v.object;
        return true;
    }
    void bind_site(void* p, const RefSite& s) const override { static_cast<Ref<GameObject>*>(p)->bind_site(s); }
    void forget(void* p, const World& w) const override { static_cast<Ref<GameObject>*>(p)->forget(w); }
};

namespace detail {
// v's component when it is a T, else the first T of v's object.
template <class T> Component* kin_component(const Value& v) {
    // A component of another type falls through to the search of v's object, so a sibling can
    // match. set() below has no such fallback.
    if (v.kind == Value::Kind::Component)
        if (T* c = dynamic_cast<T*>(v.component)) return c;
    return v.object ? v.object->get_component<T>() : nullptr;
}
}  // namespace detail

template <class T>
    requires std::is_base_of_v<Component, T>
struct Desc<Ref<T>> : TypeDesc {
    Kind kind() const override { return Kind::ComponentRef; }
    std::string name() const override { return "ref component"; }
    std::type_index target() const override { return typeid(T); }
    Component* kin_of(const Value& v) const override { return detail::kin_component<T>(v); }
    Value get(const void* p) const override { return Value::of_component(static_cast<const Ref<T>*>(p)->get()); }
    // An object sets the reference to its component of T; an object without one is refused.
    bool set(void* p, const Value& v) const override {
        // Stays null both for None and for a failed match; the check after the branches tells them
        // apart. An Object value with a null object reaches the last branch and is refused.
        T* c = nullptr;
        if (v.kind == Value::Kind::Component)
            c = dynamic_cast<T*>(v.component);
        else if (v.kind == Value::Kind::Object && v.object)
            c = v.object->get_component<T>();
        else if (v.kind != Value::Kind::None)
            return false;
        if (v.kind != Value::Kind::None && !c) return false;
        *static_cast<Ref<T>*>(p) = c;
        return true;
    }
    void bind_site(void* p, const RefSite& s) const override { static_cast<Ref<T>*>(p)->bind_site(s); }
    void forget(void* p, const World& w) const override { static_cast<Ref<T>*>(p)->forget(w); }
};

template <> struct Desc<AssetRef> : TypeDesc {
    Kind kind() const override { return Kind::Asset; }
    std::string name() const override { return "asset"; }
    Value get(const void* p) const override {
        auto a = *static_cast<const AssetRef*>(p);
        // An unset reference reads as none, so the name is only taken from a non-null one.
        return a ? Value::of(a->name) : Value::none();
    }
    bool set(void*, const Value&) const override { return false; }
};

// An asset field that takes one kind of asset only.
struct KindedAssetDesc : Desc<AssetRef> {
    explicit KindedAssetDesc(std::string kind) : kind_(std::move(kind)) {}
    std::string name() const override { return kind_ + " asset"; }
    // The view points into kind_, so it must not outlive this descriptor. For kind "shader",
    // name() gives "shader asset".
    std::string_view asset_kind() const override { return kind_; }

private:
    std::string kind_;
};

template <> struct Desc<TemplateRef> : TypeDesc {
    Kind kind() const override { return Kind::Template; }
    std::string name() const override { return "template"; }
    Value get(const void* p) const override {
        auto t = *static_cast<const TemplateRef*>(p);
        return t ? Value::of(t->name) : Value::none();
    }
    bool set(void*, const Value&) const override { return false; }
};

}  // namespace cm
