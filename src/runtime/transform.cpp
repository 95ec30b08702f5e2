// transform.cpp: hierarchy and world placement.
#include "engine/transform.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/world.h"
#include "runtime/world_state.h"

namespace cm {

// Each level folds its local values into its parent's pose, so a depth of d costs d steps (asking
// the parent for its position, rotation and scale separately made it d squared).
Transform::Pose Transform::world_pose() const {
    if (!parent_) return {local_position_, local_rotation_, local_scale_};
    Pose p = parent_->world_pose();
    p.position = p.position + p.rotation * scale(p.scale, local_position_);
    p.rotation = p.rotation * local_rotation_;
    p.scale = scale(p.scale, local_scale_);
    return p;
}

Vector3 Transform::position() const { return parent_ ? parent_->transform_point(local_position_) : local_position_; }

// On an axis the parent scales to 0, the local value becomes 0.
void Transform::set_position(Vector3 p) { change(local_position_, parent_ ? parent_->inverse_transform_point(p) : p); }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_; }

// World rotation is parent * local, so the parent's inverse goes on the left; quaternion products
// do not commute.
void Transform::set_rotation(Quaternion r) { change(local_rotation_, parent_ ? parent_->rotation().inverse() * r : r); }

void Transform::set_position_and_rotation(Vector3 p, Quaternion r) {
    set_position(p);
    set_rotation(r);
}

Vector3 Transform::lossy_scale() const { return parent_ ? scale(parent_->lossy_scale(), local_scale_) : local_scale_; }

Vector3 Transform::transform_point(Vector3 local) const {
    const Pose p = world_pose();
    return p.position + p.rotation * scale(p.scale, local);
}

// Undoes transform_point in reverse order: position, rotation, scale. With position 10, no
// rotation and scale 2, world 14 gives 4, then 2.
Vector3 Transform::inverse_transform_point(Vector3 world) const {
    Vector3 v = rotation().inverse() * (world - position());
    Vector3 s = lossy_scale();
    auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

// set_parent() calls this only while moved_ is false, so a move already noted is not handed to
// physics again from there.
void Transform::note_moved() {
    moved_ = true;
    WorldState::of(owner_->world()).physics.moved(*this);
}

// Siblings keep their slots: a child leaving the middle leaves a null, counted in holes_, while
// one leaving an end trims the list so both ends stay live. From [A, B, C, D], B leaving makes one
// hole; A leaving next moves front_ to 1, then past the hole to 2, with holes_ back at 0.
void Transform::detach() {
    if (!parent_) return;
    Transform& p = *parent_;
    // watched_ counts a whole subtree, so each ancestor loses all of this one's share.
    for (Transform* a = parent_; a; a = a->parent_) a->watched_ -= watched_;
    auto& list = p.children_;
    list[slot_] = nullptr;
    if (slot_ + 1 == list.size()) {
        list.pop_back();
        while (list.size() > p.front_ && !list.back()) {
            list.pop_back();
            --p.holes_;
        }
    } else if (slot_ == p.front_) {
        ++p.front_;
        // Stops inside the list: the last slot is live, as this child was not the last.
        while (!list[p.front_]) {
            ++p.front_;
            --p.holes_;
        }
    } else {
        ++p.holes_;
    }
    if (p.front_ == list.size()) {
        list.clear();
        p.front_ = 0;
    }
    parent_ = nullptr;
}

// Closes the gaps in order and renumbers slot_. Does nothing while a walk is under way, as moving
// children would shift the slots it stands on.
void Transform::compact_children() const {
    if ((holes_ == 0 && front_ == 0) || walkers_ > 0) return;
    size_t out = 0;
    for (size_t k = front_; k < children_.size(); ++k) {
        Transform* c = children_[k];
        if (!c) continue;
        c->slot_ = out;
        children_[out++] = c;
    }
    children_.resize(out);
    front_ = holes_ = 0;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    // A parent from this transform's own subtree would close a loop, and the walks up parent_
    // would not end.
    if (parent && parent->is_child_of(*this)) return;
    Vector3 p, s;
    Quaternion r;
    // Read before detach(): all three depend on the old parent.
    if (keep_world) {
        p = position();
        r = rotation();
        s = lossy_scale();
    }
    detach();
    parent_ = parent;
    if (parent_) {
        // Children that leave at the front and join at the back would grow the list without end.
        // With 10 slots and front_ at 6, the 4 left move down first.
        if (parent_->front_ > parent_->children_.size() / 2) parent_->compact_children();
        slot_ = parent_->children_.size();
        parent_->children_.push_back(this);
        for (Transform* a = parent_; a; a = a->parent_) a->watched_ += watched_;
    }
    if (keep_world) {
        set_position(p);
        set_rotation(r);
        // Per axis, as lossy_scale is; an axis the parent flattens to 0 keeps its local scale.
        Vector3 ps = parent_ ? parent_->lossy_scale() : Vector3::one();
        auto keep = [](float world, float parent, float local) { return parent != 0 ? world / parent : local; };
        // A world scale of 6 under a parent of 2 becomes a local 3.
        change(local_scale_,
               {keep(s.x, ps.x, local_scale_.x), keep(s.y, ps.y, local_scale_.y), keep(s.z, ps.z, local_scale_.z)});
    }
    // A new parent moves it even where its local values stay.
    if (watched_ > 0 && !moved_) note_moved();
    // Last, so hooks it runs see the new parent and the final placement.
    WorldState::of(owner_->world()).reparented(*owner_);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::child(int i) const {
    if (i < 0 || i >= child_count()) return nullptr;
    if (holes_ > 0) compact_children();
    if (holes_ == 0) return children_[front_ + static_cast<size_t>(i)];
    // Asked while a walk holds the slots.
    for (size_t k = front_; k < children_.size(); ++k)
        if (children_[k] && i-- == 0) return children_[k];
    return nullptr;
}

// Position among live siblings; a root gives 0. With [A, null, C] held by a walk, C is 2 slots in,
// less 1 hole: 1.
int Transform::sibling_index() const {
    if (!parent_) return 0;
    const Transform& p = *parent_;
    if (p.holes_ > 0) p.compact_children();
    auto first = p.children_.begin() + static_cast<std::ptrdiff_t>(p.front_);
    auto here = p.children_.begin() + static_cast<std::ptrdiff_t>(slot_);
    // Holes stay only while a walk holds the slots.
    return static_cast<int>((here - first) - (p.holes_ > 0 ? std::count(first, here, nullptr) : 0));
}

// True for the transform itself too.
bool Transform::is_child_of(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Siblings may share a name: when the rest of the path fails under one, the next is tried.
Transform* Transform::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (!c || c->game_object().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* hit = c->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

}  // namespace cm
