#pragma once
// reflect.h: type descriptors for field types and the builder each component's describe() uses.
#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/assets.h"
#include "engine/binding.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/registry.h"
#include "engine/sequence.h"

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
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct Desc<Ref<T>> : TypeDesc {
    Kind kind() const override { return Kind::ComponentRef; }
    std::string name() const override { return "ref component"; }
    std::type_index target() const override { return typeid(T); }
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

// A value read through a member or a getter, never set.
template <class S, class M> FieldInfo read_only_field(std::string name, M S::*m) {
    using V = std::decay_t<std::invoke_result_t<M S::*, S&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.type = desc_of<V>();
    f.read_only = true;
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

// Fields and operations of one component class, registered from its static describe().
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(std::string name, M C::*m) {
        info_.fields.push_back(detail::member_field<T>(std::move(name), static_cast<M T::*>(m)));
        return *this;
    }

    // A number field that scenes and the runner may only set within range.
    template <class C, class M>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(std::string name, M C::*m, Range range) {
        field(std::move(name), m);
        detail::limit<M>(info_.fields.back(), range);
        return *this;
    }

    // A value shown through the registry (a member or a getter) that nothing outside sets.
    template <class C, class M>
        requires std::is_base_of_v<C, T>
    TypeBuilder& readonly(std::string name, M C::*m) {
        FieldInfo f = detail::read_only_field<C>(std::move(name), m);
        auto get = std::move(f.get);
        f.get = [get](void* self) { return get(static_cast<C*>(static_cast<T*>(static_cast<Component*>(self)))); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value reached through a getter and a setter (the setter may have effects).
    template <class C, class G, class S>
        requires std::is_base_of_v<C, T>
    TypeBuilder& property(std::string name, G (C::*get)() const, void (C::*set)(S)) {
        using V = std::decay_t<G>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = desc_of<V>();
        f.get = [get](void* self) {
            V v = (static_cast<T*>(static_cast<Component*>(self))->*get)();
            return desc_of<V>()->get(&v);
        };
        f.set = [set](void* self, const Value& val) {
            V v{};
            if (!desc_of<V>()->set(&v, val)) return false;
            (static_cast<T*>(static_cast<Component*>(self))->*set)(v);
            return true;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class V> TypeBuilder& static_field(std::string name, V* address) {
        info_.statics.push_back({std::move(name), desc_of<V>(), address});
        return *this;
    }

    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(std::string name, R (C::*fn)(A...)) {
        OpInfo o;
        o.name = std::move(name);
        o.params = {Param<std::decay_t<A>>::desc()...};
        o.call = [fn](Component& c, std::span<const Value> args) {
            detail::call_op<C>(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    // A class-level operation; fn may take the World& first when it needs the world.
    template <class R, class... A> TypeBuilder& static_op(std::string name, R (*fn)(World&, A...)) {
        return add_static<R, A...>(std::move(name), [fn](World& w, std::span<const Value> args) {
            detail::call_static<A...>([&](auto&&... v) { fn(w, std::forward<decltype(v)>(v)...); }, args,
                                      std::index_sequence_for<A...>{});
        });
    }
    template <class R, class... A> TypeBuilder& static_op(std::string name, R (*fn)(A...)) {
        return add_static<R, A...>(std::move(name), [fn](World&, std::span<const Value> args) {
            detail::call_static<A...>(fn, args, std::index_sequence_for<A...>{});
        });
    }

private:
    template <class R, class... A, class F> TypeBuilder& add_static(std::string name, F call) {
        static_assert(!std::is_same_v<R, Sequence>, "a sequence needs a component to run on");
        info_.static_ops.push_back({std::move(name), {Param<std::decay_t<A>>::desc()...}, std::move(call)});
        return *this;
    }

    TypeInfo& info_;
};

// Field table of a record type, filled from its describe_record().
template <class R, class M> void record_field(RecordInfo& info, std::string name, M R::*m) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = desc_of<M>();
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
    info->construct = [](void* storage) -> Component* { return new (storage) T(); };
    TypeBuilder<T> builder(*info);
    builder.property("enabled", &Component::enabled, &Component::set_enabled);
    T::describe(builder);
    return registry.add(std::move(info));
}

}  // namespace cm
