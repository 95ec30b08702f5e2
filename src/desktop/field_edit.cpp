// field_edit.cpp: inspector edits through the registry's set path.
#include "desktop/field_edit.h"

#include "engine/fault.h"

namespace cm::desktop {

Target attribute_of(GameObject& o, std::string_view name) {
    Target t = Target::of(&o);
    t.kind = Target::Kind::Attribute;
    t.attribute = name;
    return t;
}

bool set_from_text(World& world, const Target& t, std::string_view text, std::string& error) {
    Value v;
    return parse_value(world, t.slot(), text, v, error) && set_value(t, v, error);
}

bool set_value(const Target& t, const Value& v, std::string& error) {
    if (t.read_only) return error = "read-only", false;
    bool ok = false;
    // A setter that faults has logged why; the edit is then refused like any other.
    try {
        ok = t.set(v);
    } catch (const ConfigFault&) {}
    if (!ok) error = "cannot set to " + v.to_string();
    return ok;
}

}  // namespace cm::desktop
