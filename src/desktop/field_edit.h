#pragma once
// field_edit.h: the inspector's writes into registered fields and object attributes, through the
// same parse and set path as the runner's set-field, so a refused value leaves the old one.
#include <string>
#include <string_view>

#include "app/ref_path.h"

namespace cm::desktop {

// Attribute name (active, name, tag, layer, position, rotation) of object o.
Target attribute_of(GameObject& o, std::string_view name);

// Text as a script writes it ("3", "1,2,3", "r,g,b,a", an object's path, "none") set into t;
// false with error set, t unchanged, when it does not parse or t refuses it.
bool set_from_text(World& world, const Target& t, std::string_view text, std::string& error);

// A widget's value set into t; false with error set, t unchanged, when t refuses it.
bool set_value(const Target& t, const Value& v, std::string& error);

}  // namespace cm::desktop
