#pragma once
// transform.h: an object's placement in the hierarchy: local and world position, rotation, scale.
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace cm {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& game_object() const { return *owner_; }

    Vector3 local_position() const { return local_position_; }
    void set_local_position(Vector3 p) { change(local_position_, p); }
    Quaternion local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quaternion r) { change(local_rotation_, r); }
    Vector3 local_scale() const { return local_scale_; }
    void set_local_scale(Vector3 s) { change(local_scale_, s); }

    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion r);
    Vector3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vector3 e) { set_rotation(Quaternion::euler(e)); }
    Vector3 lossy_scale() const;
    // World position, rotation and lossy scale in one walk up the parents.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    Pose world_pose() const;
    void set_position_and_rotation(Vector3 p, Quaternion r);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 transform_point(Vector3 local) const;
    Vector3 inverse_transform_point(Vector3 world) const;
    void translate(Vector3 world_offset) { set_position(position() + world_offset); }
    void rotate(Vector3 local_euler_degrees) {
        change(local_rotation_, local_rotation_ * Quaternion::euler(local_euler_degrees));
    }

    Transform* parent() const { return parent_; }
    // keep_world: the object keeps its world position, rotation and, where the new parent's
    // scale allows, its world scale (else its local values stay). Its activity follows the new
    // parent, with the calls a hide or show would make.
    void set_parent(Transform* parent, bool keep_world = true);
    Transform* root();
    int child_count() const { return static_cast<int>(children_.size() - front_ - holes_); }
    // Room for n children, for a loader that knows how many come.
    void reserve_children(size_t n) { children_.reserve(n); }
    Transform* child(int i) const;
    int sibling_index() const;
    bool is_child_of(const Transform& other) const;
    // Slash-separated names below this transform ("Panel/Button"); null when absent.
    Transform* find(std::string_view path) const;

private:
    friend class GameObject;
    friend class World;
    // Every change of a local value goes through here, so the physics hears of moves it watches.
    template <class V> void change(V& value, V to) {
        // Bitwise, so a write of -0 over 0 still lands.
        if (std::memcmp(&value, &to, sizeof(V)) == 0) return;
        value = to;
        if (watched_ > 0 && !moved_) note_moved();
    }
    void note_moved();
    void detach();
    void compact_children() const;
    // Calls f(child) for each child, those added meanwhile too, until f returns false. The list
    // keeps its slots meanwhile, so a child that f detaches or moves makes it skip no sibling.
    template <class F> void walk_children(F&& f);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    // Children in order (child(i), sibling_index() and scene order show it, so no swap-and-pop).
    // A detach leaves a hole (null) rather than shifting the siblings after it, so tearing down
    // a parent of n children is O(n) in whatever order they go; holes are squeezed out in one
    // pass the next time an index is asked for. A detach at either end leaves none: the back
    // pops, the front moves front_. slot_ is this one's place in its parent's list. Mutable:
    // compacting changes no observable order. walkers_: walks under way, which hold the slots.
    mutable std::vector<Transform*> children_;
    mutable size_t front_ = 0;
    mutable size_t holes_ = 0;
    mutable size_t slot_ = 0;
    int walkers_ = 0;
    // Physics participants (colliders, bodies) on it and below it; while there are any, its
    // first change since the physics last looked is reported to the physics.
    uint32_t watched_ = 0;
    bool moved_ = false;
    Vector3 local_position_{};
    Quaternion local_rotation_{};
    Vector3 local_scale_ = Vector3::one();
};

template <class F> void Transform::walk_children(F&& f) {
    ++walkers_;
    for (size_t k = front_; k < children_.size(); ++k)
        if (Transform* c = children_[k]; c && !f(*c)) break;
    --walkers_;
}

}  // namespace cm
