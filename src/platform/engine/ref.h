#pragma once
// ref.h: checked references to scene objects and components, and checked arrays of scene data.
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace cm {

class World;

// Where a reference or array lives, so a fault can name component, field and index.
struct RefSite {
    const Component* owner = nullptr;
    const char* field = nullptr;
    int index = -1;
};

GameObject* resolve_object(const World* world, ObjectId id);
[[noreturn]] void missing_reference(const World* world, const RefSite& site, std::string_view target);
[[noreturn]] void index_out_of_range(const RefSite& site, int index, int size);

// A reference to a GameObject or a component; reads as missing once its object is destroyed or,
// held in a registered static, once its world ends.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { assign(p); }
    // A reference that is no registered field, named for fault messages as owner's `what`.
    Ref(T* p, const Component& owner, const char* what) : site_{&owner, what, -1} { assign(p); }
    Ref& operator=(T* p) {
        assign(p);
        return *this;
    }

    // Null when unset or destroyed.
    T* get() const {
        static_assert(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>);
        GameObject* o = world_ ? resolve_object(world_, id_) : nullptr;
        if (!o) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return o;
        else
            return ptr_;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    // Checked access: a missing target is a configuration fault.
    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    T& checked() const {
        if (T* p = get()) return *p;
        missing_reference(world_, site_, target_name());
    }

    void bind_site(RefSite site) { site_ = site; }
    const RefSite& site() const { return site_; }
    // Called as world ends: a reference into it must not keep its address.
    void forget(const World& world) {
        if (world_ == &world) assign(nullptr);
    }

private:
    static std::string_view target_name() {
        if constexpr (std::is_same_v<T, GameObject>)
            return "GameObject";
        else
            return "component";
    }
    void assign(T* p) {
        if (!p) {
            world_ = nullptr;
            id_ = {};
            ptr_ = nullptr;
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            world_ = &p->world();
            id_ = p->id();
        } else {
            world_ = &p->world();
            id_ = p->game_object().id();
        }
        ptr_ = p;
    }

    const World* world_ = nullptr;
    ObjectId id_{};
    T* ptr_ = nullptr;
    RefSite site_{};
};

// An array from scene data whose index is checked: out of range is a configuration fault.
template <class T> class List {
public:
    List() = default;
    List(std::initializer_list<T> items) : items_(items) {}

    T& operator[](int i) {
        check(i);
        return items_[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const {
        check(i);
        return items_[static_cast<size_t>(i)];
    }
    int size() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void push_back(T v) { items_.push_back(std::move(v)); }
    void clear() { items_.clear(); }
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }

    void bind_site(RefSite site) { site_ = site; }
    const RefSite& site() const { return site_; }

private:
    void check(int i) const {
        if (i < 0 || i >= size()) index_out_of_range(site_, i, size());
    }
    std::vector<T> items_;
    RefSite site_{};
};

// A bool that can live in a List (std::vector<bool> hands out no references to its elements).
struct Flag {
    bool value = false;
};

}  // namespace cm
