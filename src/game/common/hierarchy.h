#pragma once
// hierarchy.h: components of one type on an object and its descendants, as a scene walk finds them.
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"

namespace cm {

// Appends the T components of `root` and its descendants, depth first in hierarchy order,
// leaving out every object hidden by its own flag or a hidden ancestor below root. It reads the
// objects' own flags, not their activity in the hierarchy, so it also sees the children of an
// object whose awake() runs while the scene is being woken (children wake after their parent).
template <class T> void active_components_in_children(const GameObject& root, std::vector<T*>& out) {
    if (!root.active_self()) return;
    root.get_components(out);
    const Transform& t = root.transform();
    for (int i = 0; i < t.child_count(); ++i) active_components_in_children(t.child(i)->game_object(), out);
}

}  // namespace cm
