#pragma once
// binding.h: a control's event bound in scene data to an operation of a component, by name.
#include <vector>

#include "engine/ref.h"
#include "engine/value.h"

namespace cm {

struct OpInfo;
struct TypeInfo;

struct Binding {
    Ref<GameObject> target;
    const TypeInfo* type = nullptr;  // null: the object's own SetActive (or SetParent)
    bool set_parent = false;         // Transform.SetParent(object_arg), keeping world placement
    bool has_object_arg = false;     // the operation's one argument is object_arg (or its component)
    Ref<GameObject> object_arg;
    const OpInfo* op = nullptr;
    bool has_arg = false;
    Value arg;
};

using Bindings = std::vector<Binding>;

// Runs each binding in order; event_arg goes to operations that take one argument and have no
// constant of their own. A configuration fault abandons the rest of the list.
void invoke_bindings(const Bindings& bindings, const Value* event_arg);

}  // namespace cm
