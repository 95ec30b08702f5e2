#pragma once
// transform.h: an object's placement in the hierarchy: local and world position, rotation, scale.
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
    void set_local_position(Vector3 p) { local_position_ = p; }
    Quaternion local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quaternion r) { local_rotation_ = r; }
    Vector3 local_scale() const { return local_scale_; }
    void set_local_scale(Vector3 s) { local_scale_ = s; }

    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion r);
    Vector3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vector3 e) { set_rotation(Quaternion::euler(e)); }
    Vector3 lossy_scale() const;
    void set_position_and_rotation(Vector3 p, Quaternion r);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 transform_point(Vector3 local) const;
    Vector3 inverse_transform_point(Vector3 world) const;
    void translate(Vector3 world_offset) { set_position(position() + world_offset); }
    void rotate(Vector3 local_euler_degrees) {
        local_rotation_ = local_rotation_ * Quaternion::euler(local_euler_degrees);
    }

    Transform* parent() const { return parent_; }
    // keep_world: the object keeps its world placement (else its local values stay).
    void set_parent(Transform* parent, bool keep_world = true);
    Transform* root();
    int child_count() const { return static_cast<int>(children_.size()); }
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
    void detach();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 local_position_{};
    Quaternion local_rotation_{};
    Vector3 local_scale_ = Vector3::one();
};

}  // namespace cm
