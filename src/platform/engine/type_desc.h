#pragma once
// type_desc.h: how each C++ type a field or an operation parameter may have reads and writes as a Value.
#include <concepts>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/assets.h"
#include "engine/binding.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"

namespace cm {

template <class T> struct Desc;
template <class T> const TypeDesc* desc_of() {
    static const Desc<T> d;
    return &d;
}

template <class T>
concept Record = requires(T t) { T::describe_record; };

// What sets one plain value type apart: its kind and name, and how it reads from and into a Value.
template <class T> struct Leaf;
template <> struct Leaf<bool> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Bool;
    static constexpr const char* name = "bool";
    static Value get(bool b) { return Value::of(b); }
    static bool set(bool& out, const Value& v) { return v.kind == Value::Kind::Bool && (out = v.boolean, true); }
};
template <> struct Leaf<Flag> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Bool;
    static constexpr const char* name = "bool";
    static Value get(Flag f) { return Value::of(f.value); }
    static bool set(Flag& out, const Value& v) { return Leaf<bool>::set(out.value, v); }
};
template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
struct Leaf<N> {
    static constexpr TypeDesc::Kind kind = std::is_integral_v<N> ? TypeDesc::Kind::Int : TypeDesc::Kind::Float;
    static constexpr const char* name = std::is_integral_v<N> ? "int" : "float";
    static Value get(N n) { return Value::of(static_cast<double>(n)); }
    static bool set(N& out, const Value& v) {
        return v.kind == Value::Kind::Number && (out = static_cast<N>(v.number), true);
    }
};
template <> struct Leaf<std::string> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::String;
    static constexpr const char* name = "string";
    static Value get(const std::string& s) { return Value::of(s); }
    static bool set(std::string& out, const Value& v) { return v.kind == Value::Kind::Text && (out = v.text, true); }
};
template <> struct Leaf<Vector3> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Vector;
    static constexpr const char* name = "vector3";
    static constexpr int floats = 3;
    static Value get(Vector3 x) { return Value::of(x); }
    static bool set(Vector3& out, const Value& v) { return v.kind == Value::Kind::Vector && (out = v.vector, true); }
};
template <> struct Leaf<Vector2> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Vector;
    static constexpr const char* name = "vector2";
    static constexpr int floats = 2;
    static Value get(Vector2 x) { return Value::of(Vector3{x.x, x.y, 0}); }
    static bool set(Vector2& out, const Value& v) {
        return v.kind == Value::Kind::Vector && (out = {v.vector.x, v.vector.y}, true);
    }
};
// Rotations are written and read as Euler degrees.
template <> struct Leaf<Quaternion> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Rotation;
    static constexpr const char* name = "rotation";
    static constexpr int floats = 3;
    static Value get(const Quaternion& q) { return Value::of(q.euler_angles()); }
    static bool set(Quaternion& out, const Value& v) {
        return v.kind == Value::Kind::Vector && (out = Quaternion::euler(v.vector), true);
    }
};
template <> struct Leaf<Color> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Color;
    static constexpr const char* name = "color";
    static constexpr int floats = 4;
    static Value get(Color c) { return Value::of(c); }
    static bool set(Color& out, const Value& v) { return v.kind == Value::Kind::Color && (out = v.color, true); }
};

template <class T>
concept LeafValue = requires { Leaf<T>::kind; };

// An int type's whole span, an enum's values; null for other types.
template <class T> const Range* default_range() {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        static constexpr Range r{static_cast<double>(std::numeric_limits<T>::lowest()),
                                 static_cast<double>(std::numeric_limits<T>::max())};
        return &r;
    } else if constexpr (std::is_enum_v<T>) {
        return &EnumRange<T>::range;
    } else {
        return nullptr;
    }
}

template <LeafValue T> struct Desc<T> : TypeDesc {
    Kind kind() const override { return Leaf<T>::kind; }
    std::string name() const override { return Leaf<T>::name; }
    Value get(const void* p) const override { return Leaf<T>::get(*static_cast<const T*>(p)); }
    bool set(void* p, const Value& v) const override {
        const Range* r = range();
        if (r && v.kind == Value::Kind::Number && !r->holds(v.number)) return false;
        return Leaf<T>::set(*static_cast<T*>(p), v);
    }
    const Range* range() const override { return default_range<T>(); }
    int floats() const override {
        if constexpr (requires { Leaf<T>::floats; }) return Leaf<T>::floats;
        else return 0;
    }
};

// Enums read and write as their integer value, only within their range.
template <class E>
    requires std::is_enum_v<E>
struct Desc<E> : TypeDesc {
    Kind kind() const override { return Kind::Enum; }
    std::string name() const override { return "enum"; }
    Value get(const void* p) const override { return Value::of(static_cast<double>(*static_cast<const E*>(p))); }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Number || !range()->holds(v.number) || v.number != static_cast<int>(v.number))
            return false;
        *static_cast<E*>(p) = static_cast<E>(static_cast<int>(v.number));
        return true;
    }
    const Range* range() const override { return default_range<E>(); }
};

// A number field registered with narrower bounds than its type's.
template <class N> struct RangedDesc final : Desc<N> {
    explicit RangedDesc(Range r) : bounds(r) {}
    const Range* range() const override { return &bounds; }
    Range bounds;
};

template <> struct Desc<Ref<GameObject>> : TypeDesc {
    Kind kind() const override { return Kind::ObjectRef; }
    std::string name() const override { return "ref GameObject"; }
    Value get(const void* p) const override { return Value::of(static_cast<const Ref<GameObject>*>(p)->get()); }
    bool set(void* p, const Value& v) const override {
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
    Value get(const void* p) const override {
        return Value::of_component(static_cast<const Ref<T>*>(p)->get());
    }
    // An object sets the reference to its component of T; an object without one is refused.
    bool set(void* p, const Value& v) const override {
        T* c = nullptr;
        if (v.kind == Value::Kind::Component) c = dynamic_cast<T*>(v.component);
        else if (v.kind == Value::Kind::Object && v.object) c = v.object->get_component<T>();
        else if (v.kind != Value::Kind::None) return false;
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
        return a ? Value::of(a->name) : Value::none();
    }
    bool set(void*, const Value&) const override { return false; }
};

// An asset field that takes one kind of asset only.
struct KindedAssetDesc : Desc<AssetRef> {
    explicit KindedAssetDesc(std::string kind) : kind_(std::move(kind)) {}
    std::string name() const override { return kind_ + " asset"; }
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

template <class E> struct Desc<List<E>> : TypeDesc {
    Kind kind() const override { return Kind::List; }
    std::string name() const override { return "list<" + desc_of<E>()->name() + ">"; }
    const TypeDesc* element() const override { return desc_of<E>(); }
    int size(const void* p) const override { return static_cast<const List<E>*>(p)->size(); }
    void resize(void* p, int n) const override { static_cast<List<E>*>(p)->items().resize(static_cast<size_t>(n)); }
    void* at(void* p, int i) const override {
        auto& l = *static_cast<List<E>*>(p);
        return i >= 0 && i < l.size() ? &l.items()[static_cast<size_t>(i)] : nullptr;
    }
    Value get(const void* p) const override { return Value::of(static_cast<double>(size(p))); }
    bool set(void*, const Value&) const override { return false; }
    void bind_site(void* p, const RefSite& s) const override {
        auto& l = *static_cast<List<E>*>(p);
        l.bind_site(s);
        for (int i = 0; i < l.size(); ++i) element()->bind_site(at(p, i), {s.owner, s.field, i});
    }
    void forget(void* p, const World& w) const override {
        for (int i = 0; i < size(p); ++i) element()->forget(at(p, i), w);
    }
};

template <> struct Desc<Bindings> : TypeDesc {
    Kind kind() const override { return Kind::Bindings; }
    std::string name() const override { return "bindings"; }
    Value get(const void* p) const override {
        return Value::of(static_cast<double>(static_cast<const Bindings*>(p)->size()));
    }
    bool set(void*, const Value&) const override { return false; }
};

// Records nested in components: a struct with `static void describe_record(RecordInfo&)`.
template <Record R> struct Desc<R> : TypeDesc {
    Kind kind() const override { return Kind::Record; }
    std::string name() const override { return info().name; }
    const RecordInfo* record() const override { return &info(); }
    Value get(const void*) const override { return Value::of(info().name); }
    bool set(void*, const Value&) const override { return false; }
    void bind_site(void* p, const RefSite& s) const override {
        for (const FieldInfo& f : info().fields)
            if (f.address) f.type->bind_site(f.address(p), {s.owner, f.name.c_str(), -1});
    }
    void forget(void* p, const World& w) const override {
        for (const FieldInfo& f : info().fields)
            if (f.address) f.type->forget(f.address(p), w);
    }
    static const RecordInfo& info() {
        static const RecordInfo i = [] {
            RecordInfo r;
            R::describe_record(r);
            return r;
        }();
        return i;
    }
};

// Operation parameters: the values a binding, a delayed call or the runner may pass.
template <class A> struct Param;
template <class A>
    requires(std::is_arithmetic_v<A> || std::is_same_v<A, std::string> || std::is_same_v<A, Vector3> ||
             std::is_same_v<A, Color>)
struct Param<A> {
    static const TypeDesc* desc() { return desc_of<A>(); }
    static A from(const Value& v) {
        if constexpr (std::is_same_v<A, bool>) return v.kind == Value::Kind::Bool ? v.boolean : v.number != 0;
        else if constexpr (std::is_arithmetic_v<A>) return static_cast<A>(v.number);
        else if constexpr (std::is_same_v<A, std::string>) return v.text;
        else if constexpr (std::is_same_v<A, Vector3>) return v.vector;
        else return v.color;
    }
};
template <> struct Param<std::string_view> {
    static const TypeDesc* desc() { return desc_of<std::string>(); }
    static std::string_view from(const Value& v) { return v.text; }
};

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
    static GameObject* from(const Value& v) {
        if (v.kind == Value::Kind::Component && v.component) return &v.component->game_object();
        return v.object;
    }
};
template <> struct Param<Transform*> {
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
    static T* from(const Value& v) {
        if (v.kind == Value::Kind::Component) return dynamic_cast<T*>(v.component);
        return v.object ? v.object->get_component<T>() : nullptr;
    }
};

}  // namespace cm
