#pragma once
// type_builder.h: what a component's describe() registers its fields, properties and operations with.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/component.h"
#include "engine/member_entries.h"
#include "engine/registry.h"
#include "engine/type_desc.h"

namespace cm {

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

    // A number or vector field whose scene values (each of its numbers) must lie within range; set
    // at run time it may hold others, which its readers hold to what they can use.
    template <class C, class M>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(std::string name, M C::*m, SceneRange range) {
        field(std::move(name), m);
        info_.fields.back().scene_range = range.bounds;
        return *this;
    }

    // A value shown through the registry (a member or a getter) that nothing outside sets.
    template <class C, class M>
        requires std::is_base_of_v<C, T>
    TypeBuilder& readonly(std::string name, M C::*m) {
        FieldInfo f = detail::read_only_field<C>(std::move(name), m);
        auto as_c = [](void* self) -> void* { return static_cast<C*>(static_cast<T*>(static_cast<Component*>(self))); };
        if (f.address) f.address = [a = std::move(f.address), as_c](void* self) { return a(as_c(self)); };
        f.get = [get = std::move(f.get), as_c](void* self) { return get(as_c(self)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An asset field that scenes may only point at assets of that kind.
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& asset_field(std::string name, AssetRef C::*m, std::string kind) {
        field(std::move(name), m);
        auto d = std::make_shared<const KindedAssetDesc>(std::move(kind));
        info_.fields.back().type = d.get();
        info_.fields.back().own_type = std::move(d);
        return *this;
    }

    // A value computed from the component (get(const T&) returns V) that nothing outside sets.
    template <class V, class F> TypeBuilder& computed(std::string name, F get) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = desc_of<V>();
        f.read_only = true;
        f.get = [get](void* self) {
            const V v = get(*static_cast<const T*>(static_cast<Component*>(self)));
            return desc_of<V>()->get(&v);
        };
        f.set = [](void*, const Value&) { return false; };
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

}  // namespace cm
