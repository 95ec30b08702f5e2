#pragma once
// checked.h: a component an object must have; its absence is a configuration fault.
#include <string>

#include "engine/component.h"
#include "engine/fault.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm {

// The fault names T as it is registered.
template <class T> T& require(GameObject& o) {
    if (T* c = o.get_component<T>()) return *c;
    const TypeInfo* type = o.world().registry().template find<T>();
    config_fault(&o.world(),
                 "missing reference: " + (type ? type->name : std::string("component")) + " on '" + o.name() + "'");
}

}  // namespace cm
