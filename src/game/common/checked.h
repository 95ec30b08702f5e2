#pragma once
// checked.h: a component an object must have; its absence is a configuration fault.
#include <string>
#include <typeinfo>

#include "engine/fault.h"
#include "engine/game_object.h"
#include "engine/component.h"

namespace cm {

template <class T> T& require(GameObject& o, const char* what) {
    if (T* c = o.get_component<T>()) return *c;
    config_fault(&o.world(), "missing reference: " + std::string(what) + " on '" + o.name() + "'");
}

}  // namespace cm
