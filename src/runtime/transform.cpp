// transform.cpp: hierarchy and world placement.
#include "engine/transform.h"

#include <algorithm>

#include "engine/game_object.h"

namespace cm {

Vector3 Transform::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vector3 p) {
    local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void Transform::set_rotation(Quaternion r) {
    local_rotation_ = parent_ ? parent_->rotation().inverse() * r : r;
}

void Transform::set_position_and_rotation(Vector3 p, Quaternion r) {
    set_position(p);
    set_rotation(r);
}

Vector3 Transform::lossy_scale() const {
    return parent_ ? scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

Vector3 Transform::transform_point(Vector3 local) const {
    return position() + rotation() * scale(lossy_scale(), local);
}

Vector3 Transform::inverse_transform_point(Vector3 world) const {
    Vector3 v = rotation().inverse() * (world - position());
    Vector3 s = lossy_scale();
    auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

void Transform::detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->is_child_of(*this)) return;
    Vector3 p;
    Quaternion r;
    if (keep_world) {
        p = position();
        r = rotation();
    }
    detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        set_position(p);
        set_rotation(r);
    }
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::child(int i) const {
    return i >= 0 && i < child_count() ? children_[static_cast<size_t>(i)] : nullptr;
}

int Transform::sibling_index() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::is_child_of(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->game_object().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* hit = c->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

}  // namespace cm
