// ref_path.cpp: walking a REF through objects, components and registered fields.
#include "app/ref_path.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/component.h"

namespace cm {
namespace {

// Resolves a textual REF to a Target, and reads, writes and compares the value found there.
// resolve_ref picks a starting point, then step_into and index_into move one Target along, segment
// by segment. To assign from text, Target::slot says what the place accepts, parse_value builds a
// matching Value and Target::set stores it; value_matches compares a value read back with expected
// text. The parsing and resolving functions report failure as false plus a message in error. A
// Target holds raw pointers, so it must not be used after the objects it leads to are gone.
struct Segment {
    std::string name;
    int index = -1;  // a trailing [i]
};

// Cuts at dots: "Shop.items[2].name" gives Shop, items with index 2, and name. A trailing or
// doubled dot yields a segment with an empty name, which is left for the later lookup to refuse.
bool split(std::string_view ref, std::vector<Segment>& out, std::string& error) {
    size_t i = 0;
    while (i <= ref.size()) {
        size_t dot = ref.find('.', i);
        std::string_view part = ref.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
        Segment s;
        size_t bracket = part.find('[');
        s.name = std::string(part.substr(0, bracket));
        if (bracket != std::string_view::npos) {
            // The comma expression sets the message and then returns false; the same idiom is used
            // for errors throughout.
            if (part.back() != ']') return error = "malformed index in '" + std::string(ref) + "'", false;
            std::string_view n = part.substr(bracket + 1, part.size() - bracket - 2);
            auto r = std::from_chars(n.data(), n.data() + n.size(), s.index);
            // The digits must fill the brackets, so "a[]" and "a[1][2]" are both malformed.
            // Refusing negatives keeps -1 free to mean "no index".
            if (r.ec != std::errc() || r.ptr != n.data() + n.size() || s.index < 0)
                return error = "malformed index in '" + std::string(ref) + "'", false;
        }
        out.push_back(std::move(s));
        if (dot == std::string_view::npos) break;
        i = dot + 1;
    }
    return true;
}

// Moves t to the member that s names. References are followed first and then handled by the Object
// or Component branch further down, with the same segment; a record's field is settled at once and
// returns early.
bool step_into(Target& t, const Segment& s, std::string& error) {
    // Follow a ref to what it points at before naming its members; a read-only ref leads to an
    // object whose own fields say whether they may be set.
    if (t.kind == Target::Kind::Field || t.kind == Target::Kind::Static || t.kind == Target::Kind::Property) {
        const TypeDesc::Kind k = t.type->kind();
        if (k == TypeDesc::Kind::ObjectRef || k == TypeDesc::Kind::ComponentRef) {
            const Value v = t.get();
            // The object is tested for component references too, so a null reference stops here
            // before Target::of dereferences anything.
            if (!v.object) return error = "missing reference before '." + s.name + "'", false;
            t = k == TypeDesc::Kind::ObjectRef ? Target::of(v.object) : Target::of(v.component);
        } else if (const RecordInfo* r = t.type->record(); r && t.kind != Target::Kind::Property) {
            // A record lies inside its holder's memory, so its field is found from t.address.
            // Properties are kept out because their address is the holder, not the record.
            const FieldInfo* f = r->field(s.name);
            if (!f) return error = r->name + " has no field '" + s.name + "'", false;
            const bool read_only = t.read_only;
            t = Target::of_field(*f, t.address, t.component);
            // A field inside a read-only record stays read-only even if its own description would
            // allow writing.
            t.read_only = t.read_only || read_only;
            return true;
        } else {
            return error = "'" + s.name + "': a " + t.type->name() + " has no members", false;
        }
    }
    if (t.kind == Target::Kind::Object) {
        // These names are tried before component types, so on an object they always mean the
        // attribute.
        static constexpr std::string_view attrs[] = {"active", "name", "tag", "layer", "position", "rotation"};
        for (auto a : attrs)
            if (a == s.name) {
                // t.object stays set, since get and set reach the attribute through it.
                t.kind = Target::Kind::Attribute;
                t.attribute = s.name;
                return true;
            }
        const TypeInfo* type = t.object->world().registry().find(s.name);
        Component* c = type ? t.object->get_component(*type) : nullptr;
        if (!c) return error = "object '" + t.object->path() + "' has no '" + s.name + "'", false;
        t = Target::of(c);
        return true;
    }
    if (t.kind == Target::Kind::Component) {
        const FieldInfo* f = t.component->type().field(s.name);
        if (!f) return error = t.component->type().name + " has no field '" + s.name + "'", false;
        t = Target::of_field(*f, t.component, t.component);
        return true;
    }
    // Attributes end up here: they are read as whole values, so "Player.position.x" is refused.
    return error = "'" + s.name + "' cannot follow a value", false;
}

// Replaces a list target with one of its elements. Callers pass only indices of 0 or more, so just
// the upper end is checked against the current size.
bool index_into(Target& t, int index, std::string& error) {
    // A property's address is its owner, so there is no list in memory from which element could
    // locate an entry.
    if (t.kind == Target::Kind::Property && t.type->kind() == TypeDesc::Kind::List)
        return error = "a list read through a getter takes no index", false;
    if (t.kind != Target::Kind::Field && t.kind != Target::Kind::Static)
        return error = "only a list takes an index", false;
    if (t.type->kind() != TypeDesc::Kind::List) return error = "a " + t.type->name() + " takes no index", false;
    int n = t.type->size(t.address);
    if (index >= n)
        return error = "index " + std::to_string(index) + " out of range (size " + std::to_string(n) + ")", false;
    t = t.element(index);
    return true;
}

}  // namespace

// Prefers the first component on an active object and falls back to the first on an inactive one.
// Objects waiting to be destroyed are skipped, and the result is null when nothing is left.
Component* first_component(World& world, const TypeInfo& type) {
    Component* fallback = nullptr;
    for (GameObject* o : world.objects()) {
        if (o->destroy_pending()) continue;
        if (Component* c = o->get_component(type)) {
            if (o->active_in_hierarchy()) return c;
            if (!fallback) fallback = c;
        }
    }
    return fallback;
}

// Tries the start in a fixed order: object path, static field, live component of a type, object by
// bare name. out is written only on success, so a caller's Target survives a failed lookup.
bool resolve_ref(World& world, std::string_view ref, Target& out, std::string& error) {
    std::vector<Segment> segs;
    if (ref.empty()) return error = "empty REF", false;
    // An object path may hold dots in names only after its last slash is passed.
    size_t slash = ref.rfind('/');
    std::string_view head_path;
    if (slash != std::string_view::npos) {
        size_t dot = ref.find('.', slash);
        // "Canvas/PausePanel.active" splits into the path "Canvas/PausePanel" and the rest
        // "active". With no dot after the last slash the rest is empty, and the object itself is
        // the answer.
        head_path = ref.substr(0, dot);
        ref = dot == std::string_view::npos ? std::string_view{} : ref.substr(dot + 1);
    }
    if (!ref.empty() && !split(ref, segs, error)) return false;
    Target t;
    // Counts the segments the starting point used up: 0 for a path, 1 for a type or object name, 2
    // for a type with its static field.
    size_t next = 0;
    if (!head_path.empty()) {
        GameObject* o = world.find(head_path);
        if (!o) return error = "no object '" + std::string(head_path) + "'", false;
        t = Target::of(o);
    } else {
        // segs cannot be empty here: without a path the non-empty ref went through split, which
        // yields at least one segment.
        const Segment& head = segs[0];
        next = 1;
        const TypeInfo* type = world.registry().find(head.name);
        // Statics are tried before components, so LevelSelection.levelno resolves even when no
        // such component is live.
        if (type && segs.size() > 1 && head.index < 0) {
            if (const StaticInfo* st = type->static_field(segs[1].name)) {
                t.kind = Target::Kind::Static;
                t.address = st->address;
                t.type = st->type;
                next = 2;
                if (segs[1].index >= 0 && !index_into(t, segs[1].index, error)) return false;
            }
        }
        // A registered type wins over an object of the same name.
        if (next == 1 && type) {
            Component* c = first_component(world, *type);
            if (!c) return error = "no live " + type->name, false;
            t = Target::of(c);
        } else if (next == 1) {
            GameObject* o = world.find(head.name);
            if (!o) return error = "no object or type '" + head.name + "'", false;
            t = Target::of(o);
        }
        if (next == 1 && head.index >= 0) return error = "'" + head.name + "' takes no index", false;
    }
    // The index applies to the member just reached, so "items[2]" first steps to items and then to
    // its element.
    for (size_t i = next; i < segs.size(); ++i) {
        if (!step_into(t, segs[i], error)) return false;
        if (segs[i].index >= 0 && !index_into(t, segs[i].index, error)) return false;
    }
    out = std::move(t);
    return true;
}

Target Target::of(GameObject* o) {
    Target t;
    t.object = o;
    return t;
}

// c must not be null, as its object is read at once.
Target Target::of(Component* c) {
    Target t;
    t.kind = Kind::Component;
    t.component = c;
    t.object = &c->game_object();
    return t;
}

// self is the memory the field belongs to and owner the component around it; they differ for a
// field inside a record. Without an address function the field works through accessors, so address
// keeps self for get and set to pass on. The Target points at f, which must therefore outlive it.
Target Target::of_field(const FieldInfo& f, void* self, Component* owner) {
    Target t;
    t.component = owner;
    if (f.address) {
        t.kind = Kind::Field;
        t.address = f.address(self);
    } else {
        t.kind = Kind::Property;
        t.property = &f;
        t.address = self;
    }
    t.type = f.type;
    t.read_only = f.read_only;
    return t;
}

// from_chars takes no leading plus, so one is dropped first. The whole text must be used up, and
// "inf" and "nan" are refused by the finite check. d may have changed even when the result is
// false: "3x" leaves 3 in it.
bool parse_number(std::string_view s, double& d) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(d);
}

// The int limit 2147483647 prints in full, where nine significant digits would give
// 2.14748365e+09. The largest float is whole too, but exceeds 1e15 and prints as 3.40282347e+38.
std::string number_text(double d) {
    char buf[32];
    // Whole bounds such as an int's limits read exactly; others in float precision.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", d);
    else
        std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}

ValueSlot ValueSlot::of(TypeDesc::Kind kind) {
    using K = TypeDesc::Kind;
    ValueSlot s;
    s.kind = kind;
    if (kind == K::Int || kind == K::Enum) {
        s.min = std::numeric_limits<int>::min();
        s.max = std::numeric_limits<int>::max();
    } else if (kind == K::Float || kind == K::Vector || kind == K::Rotation || kind == K::Color) {
        // The lower bound is the negated maximum because numeric_limits<float>::min() is the
        // smallest positive normal value, not the most negative one.
        s.min = -std::numeric_limits<float>::max();
        s.max = std::numeric_limits<float>::max();
    }
    return s;
}

// Keeps a pointer to type, which ref_value later uses to find a fitting component, so the slot
// must not outlive the type.
ValueSlot ValueSlot::of(const TypeDesc& type) {
    ValueSlot s = of(type.kind());
    s.target = type.target();
    s.type = &type;
    return s;
}

// Does no range check; index_into has done it. The element is a plain Field even in a static list,
// as its address is all that get and set need, and it inherits the list's read-only flag.
Target Target::element(int i) const {
    Target e;
    e.kind = Kind::Field;
    e.component = component;
    e.address = type->at(address, i);
    e.type = type->element();
    e.read_only = read_only;
    return e;
}

Value Target::get() const {
    switch (kind) {
    case Kind::Object: return Value::of(object);
    case Kind::Component: return Value::of_component(component);
    case Kind::Field:
    case Kind::Static: return type->get(address);
    case Kind::Property: return property->get(address);
    case Kind::Attribute:
        if (attribute == "active") return Value::of(object->active_self());
        if (attribute == "name") return Value::of(object->name());
        if (attribute == "tag") return Value::of(object->tag());
        if (attribute == "layer") return Value::of(static_cast<double>(object->layer()));
        if (attribute == "position") return Value::of(object->transform().position());
        // Rotation is the only attribute name left at this point, given the names step_into
        // accepts.
        return Value::of(object->transform().euler_angles());
    }
    return {};
}

// Returns false when nothing could be assigned. An object or component as such is no place to
// store into; only a field that refers to one is.
bool Target::set(const Value& v) const {
    if (read_only) return false;
    switch (kind) {
    case Kind::Object:
    case Kind::Component: return false;
    case Kind::Field:
    case Kind::Static: return type->set(address, v);
    case Kind::Property: return property->set(address, v);
    case Kind::Attribute:
        // Name and value kind are tested together, so text offered for position matches no branch
        // and returns false with the object unchanged.
        if (attribute == "active" && v.kind == Value::Kind::Bool)
            object->set_active(v.boolean);
        else if (attribute == "name" && v.kind == Value::Kind::Text)
            object->set_name(v.text);
        else if (attribute == "tag" && v.kind == Value::Kind::Text)
            object->set_tag(v.text);
        else if (attribute == "layer" && v.kind == Value::Kind::Number && v.number >= 0 && v.number <= 31)
            object->set_layer(static_cast<int>(v.number));
        else if (attribute == "position" && v.kind == Value::Kind::Vector)
            object->transform().set_position(v.vector);
        else if (attribute == "rotation" && v.kind == Value::Kind::Vector)
            object->transform().set_euler_angles(v.vector);
        else
            return false;
        return true;
    }
    return false;
}

ValueSlot Target::slot() const {
    using K = TypeDesc::Kind;
    if (kind == Kind::Attribute) {
        if (attribute == "active") return ValueSlot::of(K::Bool);
        if (attribute == "layer") {
            // The same 0 to 31 that set accepts, so parse_value can name the range in its message.
            ValueSlot s = ValueSlot::of(K::Int);
            s.min = 0;
            s.max = 31;
            return s;
        }
        if (attribute == "position" || attribute == "rotation") return ValueSlot::of(K::Vector);
        return ValueSlot::of(K::String);
    }
    // Object and component targets have no type, and their slot then accepts a REF to either.
    return type ? ValueSlot::of(*type) : ValueSlot::of(K::Object);
}

namespace {

// Exactly n numbers; those beyond a float's range have no float value to become.
bool parse_floats(std::string_view s, float* out, int n) {
    // Larger values are refused before the cast, since a double beyond this has no finite float to
    // become.
    constexpr double kMax = std::numeric_limits<float>::max();
    for (int i = 0; i < n; ++i) {
        const size_t comma = s.find(',');
        const bool last = i == n - 1;
        // A comma must follow each number except the last: with n = 3, "1,2" fails at the second
        // number and "1,2,3,4" at the third. Earlier entries of out are already written by then.
        if (last != (comma == std::string_view::npos)) return false;
        double d;
        if (!parse_number(s.substr(0, comma), d) || std::fabs(d) > kMax) return false;
        out[i] = static_cast<float>(d);
        if (!last) s.remove_prefix(comma + 1);
    }
    return true;
}

// The object text names, or its component of the wanted type.
bool ref_value(World& world, const ValueSlot& slot, std::string_view text, Value& out, std::string& error) {
    using K = TypeDesc::Kind;
    if (text == "none" || text == "null") {
        out = Value::none();
        return true;
    }
    Target t;
    if (!resolve_ref(world, text, t, error)) return false;
    Value v = t.kind == Target::Kind::Object ? Value::of(t.object) : t.get();
    // A REF that leads to a null reference is refused; only the words none and null stand for an
    // empty value.
    if ((v.kind != Value::Kind::Object && v.kind != Value::Kind::Component) || !v.object)
        return error = "'" + std::string(text) + "' is not an object", false;
    // An object slot takes the owning object even when the REF led to a component.
    if (slot.kind == K::ObjectRef || slot.kind == K::Object) {
        out = Value::of(v.object);
        return true;
    }
    // A slot naming no type leaves the choice to what takes the value.
    if (!slot.type) {
        out = v;
        return true;
    }
    // By kinship: a Weapon REF, or an object holding one, for an Item.
    Component* c = slot.type->kin_of(v);
    if (!c) {
        const TypeInfo* wanted = world.registry().find(slot.target);
        return error = "object '" + v.object->path() + "' has no " + (wanted ? wanted->name : "component of that type"),
               false;
    }
    out = Value::of_component(c);
    return true;
}

}  // namespace

// Turns script text into a Value the slot can take. out is left alone on failure, and error then
// says what was expected.
bool parse_value(World& world, const ValueSlot& slot, std::string_view text, Value& out, std::string& error) {
    using K = TypeDesc::Kind;
    switch (slot.kind) {
    case K::Bool:
        if (text != "true" && text != "false")
            return error = "expected true or false, got '" + std::string(text) + "'", false;
        out = Value::of(text == "true");
        return true;
    case K::Int:
    case K::Float:
    case K::Enum: {
        bool whole = slot.kind != K::Float;
        double d;
        // "2.0" and "1e3" pass as whole numbers while "2.5" does not. The parse comes first
        // because d has no value until it succeeds.
        if (!parse_number(text, d) || d < slot.min || d > slot.max || (whole && d != std::floor(d)))
            return error = std::string(whole ? "expected a whole number" : "expected a number") + " from " +
                           number_text(slot.min) + " to " + number_text(slot.max) + ", got '" + std::string(text) + "'",
                   false;
        out = Value::of(d);
        return true;
    }
    case K::String:
    case K::Asset:
    case K::Template: out = Value::of(std::string(text)); return true;
    case K::Vector:
    case K::Rotation: {
        Vector3 v;
        // Writes three floats starting at v.x, which relies on x, y and z lying next to each other
        // in that order; the colour case does the same from r.
        if (!parse_floats(text, &v.x, 3))
            return error = "expected x,y,z (each within a float's range), got '" + std::string(text) + "'", false;
        out = Value::of(v);
        return true;
    }
    case K::Color: {
        Color c;
        if (!parse_floats(text, &c.r, 4))
            return error = "expected r,g,b,a (each within a float's range), got '" + std::string(text) + "'", false;
        out = Value::of(c);
        return true;
    }
    case K::ObjectRef:
    case K::ComponentRef:
    case K::Object:
    case K::Component: return ref_value(world, slot, text, out, error);
    default: return error = "a value of this kind cannot be written", false;
    }
}

// Text that cannot be read as the actual value's kind counts as a mismatch, not as an error.
bool value_matches(const Value& actual, std::string_view expected) {
    auto close = [](double a, double b) {
        // The tolerance is absolute near zero and relative for larger values: 1000 matches
        // 1000.005, since 0.005 is under 0.01, but 0 does not match 0.00002.
        double diff = std::fabs(a - b);
        return diff <= 1e-5 || diff <= 1e-5 * std::max(std::fabs(a), std::fabs(b));
    };
    switch (actual.kind) {
    case Value::Kind::Number: {
        double d;
        return parse_number(expected, d) && close(actual.number, d);
    }
    case Value::Kind::Bool: return expected == (actual.boolean ? "true" : "false");
    case Value::Kind::Vector: {
        Vector3 v;
        // Components are compared as plain numbers, so an angle of 0 does not match 360.
        return parse_floats(expected, &v.x, 3) && close(actual.vector.x, v.x) && close(actual.vector.y, v.y) &&
               close(actual.vector.z, v.z);
    }
    case Value::Kind::Color: {
        Color c;
        return parse_floats(expected, &c.r, 4) && close(actual.color.r, c.r) && close(actual.color.g, c.g) &&
               close(actual.color.b, c.b) && close(actual.color.a, c.a);
    }
    case Value::Kind::Object:
    case Value::Kind::Component:
        if (!actual.object) return expected == "none" || expected == "null";
        // Either the full path or the bare name will do. A component is judged by its object
        // alone, so its type plays no part.
        return expected == actual.object->path() || expected == actual.object->name();
    case Value::Kind::None: return expected == "none" || expected == "null";
    case Value::Kind::Text: return expected == actual.text;
    }
    return false;
}

}  // namespace cm
