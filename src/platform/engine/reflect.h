#pragma once
// reflect.h: type descriptors for field types and the builder each component's describe() uses.
#include <concepts>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/assets.h"
#include "engine/binding.h"
#include "engine/component.h"
#include "engine/json_view.h"
#include "engine/load_context.h"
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

namespace detail {

bool load_number(const JsonView& j, LoadContext& ctx, double& out);
bool load_floats(const JsonView& j, LoadContext& ctx, float* out, int n, std::string_view what);
bool load_ref(const JsonView& j, LoadContext& ctx, GameObject*& out);
bool load_record(void* p, const RecordInfo& info, const JsonView& j, LoadContext& ctx);
bool load_bindings(Bindings& out, const JsonView& j, LoadContext& ctx);

}  // namespace detail

template <> struct Desc<bool> : TypeDesc {
    Kind kind() const override { return Kind::Bool; }
    std::string name() const override { return "bool"; }
    Value get(const void* p) const override { return Value::of(*static_cast<const bool*>(p)); }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Bool) return false;
        *static_cast<bool*>(p) = v.boolean;
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        if (!j.is_bool()) {
            ctx.fail("expected bool, got " + std::string(j.kind_name()));
            return false;
        }
        *static_cast<bool*>(p) = j.get_bool();
        return true;
    }
};

template <class N> struct NumberDesc : TypeDesc {
    Kind kind() const override { return std::is_integral_v<N> ? Kind::Int : Kind::Float; }
    std::string name() const override { return std::is_integral_v<N> ? "int" : "float"; }
    Value get(const void* p) const override { return Value::of(static_cast<double>(*static_cast<const N*>(p))); }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Number) return false;
        *static_cast<N*>(p) = static_cast<N>(v.number);
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        double d = 0;
        if (!detail::load_number(j, ctx, d)) return false;
        if constexpr (std::is_integral_v<N>) {
            if (!j.is_integer() || d < -2147483648.0 || d > 2147483647.0) {
                ctx.fail("expected int, got " + std::string(j.kind_name()));
                return false;
            }
        }
        *static_cast<N*>(p) = static_cast<N>(d);
        return true;
    }
};
template <> struct Desc<int> : NumberDesc<int> {};
template <> struct Desc<float> : NumberDesc<float> {};
template <> struct Desc<double> : NumberDesc<double> {};

template <> struct Desc<std::string> : TypeDesc {
    Kind kind() const override { return Kind::String; }
    std::string name() const override { return "string"; }
    Value get(const void* p) const override { return Value::of(*static_cast<const std::string*>(p)); }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Text) return false;
        *static_cast<std::string*>(p) = v.text;
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        if (!j.is_string()) {
            ctx.fail("expected string, got " + std::string(j.kind_name()));
            return false;
        }
        *static_cast<std::string*>(p) = std::string(j.get_string());
        return true;
    }
};

template <> struct Desc<Vector3> : TypeDesc {
    Kind kind() const override { return Kind::Vector; }
    std::string name() const override { return "vector3"; }
    Value get(const void* p) const override { return Value::of(*static_cast<const Vector3*>(p)); }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Vector) return false;
        *static_cast<Vector3*>(p) = v.vector;
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        return detail::load_floats(j, ctx, &static_cast<Vector3*>(p)->x, 3, "vector3");
    }
};

template <> struct Desc<Vector2> : TypeDesc {
    Kind kind() const override { return Kind::Vector; }
    std::string name() const override { return "vector2"; }
    Value get(const void* p) const override {
        auto v = *static_cast<const Vector2*>(p);
        return Value::of(Vector3{v.x, v.y, 0});
    }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Vector) return false;
        *static_cast<Vector2*>(p) = {v.vector.x, v.vector.y};
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        return detail::load_floats(j, ctx, &static_cast<Vector2*>(p)->x, 2, "vector2");
    }
};

// Rotations are written and read as Euler degrees.
template <> struct Desc<Quaternion> : TypeDesc {
    Kind kind() const override { return Kind::Rotation; }
    std::string name() const override { return "rotation"; }
    Value get(const void* p) const override {
        return Value::of(static_cast<const Quaternion*>(p)->euler_angles());
    }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Vector) return false;
        *static_cast<Quaternion*>(p) = Quaternion::euler(v.vector);
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        Vector3 e;
        if (!detail::load_floats(j, ctx, &e.x, 3, "rotation")) return false;
        *static_cast<Quaternion*>(p) = Quaternion::euler(e);
        return true;
    }
};

template <> struct Desc<Color> : TypeDesc {
    Kind kind() const override { return Kind::Color; }
    std::string name() const override { return "color"; }
    Value get(const void* p) const override { return Value::of(*static_cast<const Color*>(p)); }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Color) return false;
        *static_cast<Color*>(p) = v.color;
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        return detail::load_floats(j, ctx, &static_cast<Color*>(p)->r, 4, "color");
    }
};

// Enums load and read as their integer value.
template <class E>
    requires std::is_enum_v<E>
struct Desc<E> : TypeDesc {
    Kind kind() const override { return Kind::Enum; }
    std::string name() const override { return "enum"; }
    Value get(const void* p) const override { return Value::of(static_cast<double>(*static_cast<const E*>(p))); }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Number) return false;
        *static_cast<E*>(p) = static_cast<E>(static_cast<int>(v.number));
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        int i = 0;
        if (!desc_of<int>()->load(&i, j, ctx)) return false;
        *static_cast<E*>(p) = static_cast<E>(i);
        return true;
    }
};

template <> struct Desc<Ref<GameObject>> : TypeDesc {
    Kind kind() const override { return Kind::ObjectRef; }
    std::string name() const override { return "ref GameObject"; }
    Value get(const void* p) const override { return Value::of(static_cast<const Ref<GameObject>*>(p)->get()); }
    bool set(void* p, const Value& v) const override {
        if (v.kind != Value::Kind::Object && v.kind != Value::Kind::None) return false;
        auto& r = *static_cast<Ref<GameObject>*>(p);
        auto site = r.site();
        r = v.object;
        r.bind_site(site);
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        GameObject* o = nullptr;
        if (!detail::load_ref(j, ctx, o)) return false;
        auto& r = *static_cast<Ref<GameObject>*>(p);
        r = o;
        r.bind_site(ctx.site);
        return true;
    }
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
    bool set(void* p, const Value& v) const override {
        T* c = nullptr;
        if (v.kind == Value::Kind::Component) c = dynamic_cast<T*>(v.component);
        else if (v.kind == Value::Kind::Object && v.object) c = v.object->get_component<T>();
        else if (v.kind != Value::Kind::None) return false;
        if (v.kind != Value::Kind::None && !c) return false;
        auto& r = *static_cast<Ref<T>*>(p);
        auto site = r.site();
        r = c;
        r.bind_site(site);
        return true;
    }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        GameObject* o = nullptr;
        if (!detail::load_ref(j, ctx, o)) return false;
        T* c = nullptr;
        if (o) {
            c = o->get_component<T>();
            if (!c) {
                ctx.fail("object '" + std::string(j.get_string()) + "' has no component of the field's type");
                return false;
            }
        }
        auto& r = *static_cast<Ref<T>*>(p);
        r = c;
        r.bind_site(ctx.site);
        return true;
    }
};

template <> struct Desc<AssetRef> : TypeDesc {
    Kind kind() const override { return Kind::Asset; }
    std::string name() const override { return "asset"; }
    Value get(const void* p) const override {
        auto a = *static_cast<const AssetRef*>(p);
        return a ? Value::of(a->name) : Value::none();
    }
    bool set(void*, const Value&) const override { return false; }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        auto& a = *static_cast<AssetRef*>(p);
        if (j.is_null()) return (a = nullptr), true;
        if (!j.is_string()) return ctx.fail("expected asset name, got " + std::string(j.kind_name())), false;
        a = ctx.asset("", j.get_string());
        if (!a) return ctx.fail("unknown asset '" + std::string(j.get_string()) + "'"), false;
        return true;
    }
};

template <> struct Desc<TemplateRef> : TypeDesc {
    Kind kind() const override { return Kind::Template; }
    std::string name() const override { return "template"; }
    Value get(const void* p) const override {
        auto t = *static_cast<const TemplateRef*>(p);
        return t ? Value::of(t->name) : Value::none();
    }
    bool set(void*, const Value&) const override { return false; }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        auto& t = *static_cast<TemplateRef*>(p);
        if (j.is_null()) return (t = nullptr), true;
        if (!j.is_string()) return ctx.fail("expected template name, got " + std::string(j.kind_name())), false;
        t = ctx.find_template(j.get_string());
        if (!t) return ctx.fail("unknown template '" + std::string(j.get_string()) + "'"), false;
        return true;
    }
};

template <class E> struct Desc<List<E>> : TypeDesc {
    Kind kind() const override { return Kind::List; }
    std::string name() const override { return "list<" + desc_of<E>()->name() + ">"; }
    const TypeDesc* element() const override { return desc_of<E>(); }
    int size(const void* p) const override { return static_cast<const List<E>*>(p)->size(); }
    void* at(void* p, int i) const override {
        auto& l = *static_cast<List<E>*>(p);
        return i >= 0 && i < l.size() ? &l.items()[static_cast<size_t>(i)] : nullptr;
    }
    Value get(const void* p) const override { return Value::of(static_cast<double>(size(p))); }
    bool set(void*, const Value&) const override { return false; }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        if (!j.is_array()) return ctx.fail("expected array, got " + std::string(j.kind_name())), false;
        auto& l = *static_cast<List<E>*>(p);
        l.clear();
        l.items().reserve(j.size());
        RefSite site = ctx.site;
        l.bind_site(site);
        bool ok = true;
        int i = 0;
        j.each([&](const JsonView& e) {
            if (!ok) return;
            ctx.site.index = i++;
            l.push_back(E{});
            ok = element()->load(&l.items().back(), e, ctx);
        });
        ctx.site = site;
        return ok;
    }
};

template <> struct Desc<Bindings> : TypeDesc {
    Kind kind() const override { return Kind::Bindings; }
    std::string name() const override { return "bindings"; }
    Value get(const void* p) const override {
        return Value::of(static_cast<double>(static_cast<const Bindings*>(p)->size()));
    }
    bool set(void*, const Value&) const override { return false; }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        return detail::load_bindings(*static_cast<Bindings*>(p), j, ctx);
    }
};

// Records nested in components: a struct with `static void describe_record(RecordInfo&)`.
template <Record R> struct Desc<R> : TypeDesc {
    Kind kind() const override { return Kind::Record; }
    std::string name() const override { return info().name; }
    const RecordInfo* record() const override { return &info(); }
    Value get(const void*) const override { return Value::of(info().name); }
    bool set(void*, const Value&) const override { return false; }
    bool load(void* p, const JsonView& j, LoadContext& ctx) const override {
        return detail::load_record(p, info(), j, ctx);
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
    bool load(void*, const JsonView&, LoadContext& ctx) const override {
        return ctx.fail("an object parameter takes no constant"), false;
    }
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
