// field_loaders.cpp: reading field values of a scene file into components and records.
#include "runtime/field_loaders.h"

#include <simdjson.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <span>

#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "runtime/json_element.h"
#include "runtime/load_context.h"

namespace cm {

using simdjson::dom::element;

namespace detail {

// Reads exactly n numbers into out, which must have room for them. Returns an empty string on
// success and the message otherwise; on failure some of out may already be written.
std::string read_floats(const JsonView& j, float* out, int n, std::string_view what) {
    // Built only on failure: every position and rotation of a scene passes through here.
    auto expected = [&] { return "expected " + std::string(what) + " (" + std::to_string(n) + " numbers)"; };
    simdjson::dom::array a;
    if (elem(j).get_array().get(a) != simdjson::SUCCESS || a.size() != static_cast<size_t>(n))
        return expected() + ", got " + std::string(j.kind_name());
    for (element e : a) {
        double d;
        if (e.get_double().get(d) != simdjson::SUCCESS) return expected();
        // Tested after narrowing: 1e39 is a finite double but becomes infinity as a float.
        if (!std::isfinite(static_cast<float>(d))) return expected() + ", got a number past a float's range";
        *out++ = static_cast<float>(d);
    }
    return {};
}

namespace {

// Reports and returns false, so that a loader can fail in a single return statement.
bool fail(LoadContext& ctx, std::string what) {
    ctx.fail(what);
    return false;
}

// A null is a valid reference to nothing and gives true with out null; false means the failure has
// already been reported. Callers that need an object must therefore test out as well.
bool load_ref(const JsonView& j, LoadContext& ctx, GameObject*& out) {
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return fail(ctx, "expected object id, got " + std::string(j.kind_name()));
    out = ctx.object(j.get_string());
    if (!out) ctx.fail("unknown object id '" + std::string(j.get_string()) + "'");
    return out != nullptr;
}

// Whole numbers as written, others in shortest form.
std::string number_text(double d) {
    // Fifteen digits show 0.1 as 0.1 and 5 as 5. The longest such text, with sign and exponent,
    // fits the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// A scene's number for an int, float or enum field, as a Value within the field's range.
bool read_number(const TypeDesc& t, const JsonView& j, LoadContext& ctx, Value& out) {
    using K = TypeDesc::Kind;
    // Int and enum fields take only integers, while a float field takes either form.
    bool whole = t.kind() != K::Float;
    if (!j.is_number() || (whole && !j.is_integer())) {
        const char* expected = t.kind() == K::Enum ? "expected enum value" : whole ? "expected int" : "expected number";
        return fail(ctx, std::string(expected) + ", got " + std::string(j.kind_name()));
    }
    out = Value::of(j.get_number());
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused too.
    if (t.kind() == K::Float && !(std::fabs(out.number) <= FLT_MAX))
        return fail(ctx, number_text(out.number) + " is past a float's range");
    const Range* r = t.range();
    if (r && !r->holds(out.number)) {
        std::string bounds = number_text(r->min) + ".." + number_text(r->max);
        return fail(ctx, number_text(out.number) + " is out of range " + bounds);
    }
    return true;
}

// A loaded number, or each number of a loaded vector, within its field's scene range.
bool in_scene_range(const Range& r, const Value& v, int floats, LoadContext& ctx) {
    // Only the first floats numbers of a vector are looked at. A field of two numbers is checked
    // on x and y, so a z it does not have cannot fail a range that starts at 1.
    const double parts[] = {v.vector.x, v.vector.y, v.vector.z};
    const std::span<const double> numbers = v.kind == Value::Kind::Vector
                                                ? std::span(parts, static_cast<size_t>(std::clamp(floats, 0, 3)))
                                                : std::span(&v.number, 1);
    for (double x : numbers) {
        if (r.holds(x)) continue;
        // A vector's numbers are floats: as many digits as a float has.
        char shown[32];
        // A float 0.1 widened to double would show as 0.100000001490116 with the fifteen digits of
        // number_text.
        std::snprintf(shown, sizeof shown, "%.7g", x);
        const std::string value = v.kind == Value::Kind::Vector ? shown : number_text(x);
        return fail(ctx, value + " is out of range " + number_text(r.min) + ".." + number_text(r.max));
    }
    return true;
}

// The scene's value for a leaf field as the Value its descriptor sets.
bool read_leaf(const TypeDesc& t, const JsonView& j, LoadContext& ctx, Value& out) {
    using K = TypeDesc::Kind;
    switch (t.kind()) {
    case K::Bool:
        if (!j.is_bool()) return fail(ctx, "expected bool, got " + std::string(j.kind_name()));
        out = Value::of(j.get_bool());
        return true;
    case K::Int:
    case K::Float:
    case K::Enum: return read_number(t, j, ctx, out);
    case K::String:
        if (!j.is_string()) return fail(ctx, "expected string, got " + std::string(j.kind_name()));
        out = Value::of(std::string(j.get_string()));
        return true;
    case K::Vector:
    case K::Rotation:
    case K::Color: {
        // Room for the longest case, a color. A vector or rotation takes the first three, and a
        // number the type does not have stays 0.
        float f[4] = {0, 0, 0, 0};
        std::string fault = read_floats(j, f, t.floats(), t.name());
        if (!fault.empty()) return fail(ctx, fault);
        out = t.kind() == K::Color ? Value::of(Color{f[0], f[1], f[2], f[3]}) : Value::of(Vector3{f[0], f[1], f[2]});
        return true;
    }
    default: return fail(ctx, "not a value a scene can set (" + t.name() + ")");
    }
}

// Sizes the list to the array first, then loads each entry in place, so the entries do not move
// while they are being filled.
bool load_list(const TypeDesc& t, void* p, const JsonView& j, LoadContext& ctx) {
    if (!j.is_array()) return fail(ctx, "expected array, got " + std::string(j.kind_name()));
    t.resize(p, static_cast<int>(j.size()));
    RefSite site = ctx.site;
    bool ok = true;
    int i = 0;
    j.each([&](const JsonView& e) {
        // each has no early exit, so after a failure the remaining entries are passed over and
        // only the first fault is reported.
        if (!ok) return;
        // Names the entry for messages and for the path of a record inside it. The saved site is
        // put back after the loop, so the field itself is later bound without an index.
        ctx.site.index = i;
        ok = load_value(*t.element(), t.at(p, i++), e, ctx);
    });
    ctx.site = site;
    return ok;
}

// The scene names the object, not the component: set finds the component of the field's type on it
// and fails if there is none.
bool load_component_ref(const TypeDesc& t, void* p, const JsonView& j, LoadContext& ctx) {
    GameObject* o = nullptr;
    if (!load_ref(j, ctx, o)) return false;
    if (!t.set(p, o ? Value::of(o) : Value::none()))
        return fail(ctx, "object '" + std::string(j.get_string()) + "' has no component of the field's type");
    return true;
}

// The field ends up null on every failure, so a wrong asset is never left in it.
bool load_asset(const TypeDesc& t, void* p, const JsonView& j, LoadContext& ctx) {
    auto& a = *static_cast<AssetRef*>(p);
    if (j.is_null()) return (a = nullptr), true;
    if (!j.is_string()) return fail(ctx, "expected asset name, got " + std::string(j.kind_name()));
    const std::string_view kind = t.asset_kind();
    a = ctx.asset(kind, j.get_string());
    if (!a) return fail(ctx, "unknown asset '" + std::string(j.get_string()) + "'");
    // An empty kind on the field's type accepts an asset of any kind.
    if (kind.empty() || a->kind == kind) return true;
    // The message is built before the field is cleared, because it reads the asset through it.
    const std::string wrong = "asset '" + a->name + "' is a " + a->kind + ", expected a " + std::string(kind);
    a = nullptr;
    return fail(ctx, wrong);
}

bool load_template(void* p, const JsonView& j, LoadContext& ctx) {
    auto& t = *static_cast<TemplateRef*>(p);
    if (j.is_null()) return (t = nullptr), true;
    if (!j.is_string()) return fail(ctx, "expected template name, got " + std::string(j.kind_name()));
    t = ctx.find_template(j.get_string());
    return t || fail(ctx, "unknown template '" + std::string(j.get_string()) + "'");
}

bool load_record(void* p, const RecordInfo& info, const JsonView& j, LoadContext& ctx);
bool load_bindings(Bindings& out, const JsonView& j, LoadContext& ctx);

}  // namespace

// Loads one value of any kind into the storage at p, which must be of the type t describes. Lists
// and records come back here for their parts, so they may nest. A false result has been reported
// through ctx.
bool load_value(const TypeDesc& t, void* p, const JsonView& j, LoadContext& ctx) {
    using K = TypeDesc::Kind;
    switch (t.kind()) {
    case K::ObjectRef: {
        GameObject* o = nullptr;
        return load_ref(j, ctx, o) && t.set(p, Value::of(o));
    }
    case K::ComponentRef: return load_component_ref(t, p, j, ctx);
    case K::Asset: return load_asset(t, p, j, ctx);
    case K::Template: return load_template(p, j, ctx);
    case K::List: return load_list(t, p, j, ctx);
    case K::Record: return load_record(p, *t.record(), j, ctx);
    case K::Bindings: return load_bindings(*static_cast<Bindings*>(p), j, ctx);
    default: {
        Value v;
        if (!read_leaf(t, j, ctx, v)) return false;
        return t.set(p, v) || fail(ctx, "not a value a scene can set (" + t.name() + ")");
    }
    }
}

namespace {

// A record's members: plain fields first, then properties, as for a component.
bool load_fields(void* self, const std::vector<FieldInfo>& fields, const JsonView& j, LoadContext& ctx,
                 std::string_view owner) {
    // The second pass runs only if the first met a property, so a record of plain fields is walked
    // once. After a failure there is no second pass.
    bool ok = true;
    bool has_properties = false;
    for (int pass = 0; pass < 2 && ok && (pass == 0 || has_properties); ++pass) {
        j.each_member([&](std::string_view key, const JsonView& v) {
            if (!ok) return;
            const FieldInfo* f = find_field(fields, key);
            // Noted before load_key, which does nothing with a property in the first pass.
            if (f && !f->address) has_properties = true;
            ok = load_key(self, f, key, v, ctx, owner, pass);
        });
    }
    return ok;
}

bool load_record(void* p, const RecordInfo& info, const JsonView& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected " + info.name + " record, got " + std::string(j.kind_name()));
        return false;
    }
    return load_fields(p, info.fields, j, ctx, info.name);
}

}  // namespace

// Picks the kind from the JSON alone: three numbers make a vector, four a color. Null, objects and
// arrays of other lengths give false, with no report, so the caller words the message.
bool json_value(const JsonView& j, Value& out) {
    if (j.is_bool())
        out = Value::of(j.get_bool());
    else if (j.is_number())
        out = Value::of(j.get_number());
    else if (j.is_string())
        out = Value::of(std::string(j.get_string()));
    else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float f[4] = {0, 0, 0, 1};
        int i = 0;
        bool ok = true;
        j.each([&](const JsonView& e) {
            ok = ok && e.is_number();
            // The index stays within f, as only arrays of three or four get here.
            if (ok) f[i++] = static_cast<float>(e.get_number());
        });
        if (!ok) return false;
        if (j.size() == 3)
            out = Value::of(Vector3{f[0], f[1], f[2]});
        else
            out = Value::of(Color{f[0], f[1], f[2], f[3]});
    } else
        return false;
    return true;
}

// json_value does not know the parameter's type, so the match is made here. Three numbers suit a
// vector parameter but not a color one, and kinds not listed, such as a rotation, take no literal
// argument.
bool arg_fits(const TypeDesc& param, const Value& v) {
    using K = TypeDesc::Kind;
    switch (param.kind()) {
    case K::Bool: return v.kind == Value::Kind::Bool;
    case K::Int:
    case K::Float:
    case K::Enum: return v.kind == Value::Kind::Number && (!param.range() || param.range()->holds(v.number));
    case K::String: return v.kind == Value::Kind::Text;
    case K::Vector: return v.kind == Value::Kind::Vector;
    case K::Color: return v.kind == Value::Kind::Color;
    default: return false;
    }
}

namespace {

// Replaces the list in out. Each entry is checked in full here, against its target's components
// and their operations, so mistakes show at load and not when the event fires.
bool load_bindings(Bindings& out, const JsonView& j, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.fail("expected array of bindings, got " + std::string(j.kind_name()));
        return false;
    }
    out.clear();
    bool ok = true;
    j.each([&](const JsonView& b) {
        if (!ok) return;
        JsonView target, type, op, arg;
        if (!b.is_object() || !b.member("target", target) || !b.member("op", op) || !op.is_string()) {
            ok = false;
            ctx.fail("expected binding {target, type, op, arg}");
            return;
        }
        Binding binding;
        GameObject* o = nullptr;
        if (!load_ref(target, ctx, o) || !o) {
            // For a null target load_ref succeeds without a report, so the message is given here;
            // an unknown id has already been reported.
            if (ok && !o && target.is_null()) ctx.fail("binding without a target");
            ok = false;
            return;
        }
        binding.target = o;
        // ctx.site names the field that holds the bindings, so a target found missing later is
        // reported under that field.
        binding.target.bind_site(ctx.site);
        std::string_view op_name = op.get_string();
        bool has_type = b.member("type", type);
        // A binding without a type acts on the object itself. It leaves type null, which is how
        // invoke_bindings knows to call set_active.
        if (!has_type || (type.is_string() && type.get_string() == "GameObject")) {
            if (op_name != "SetActive" || !b.member("arg", arg) || !arg.is_bool()) {
                ok = false;
                ctx.fail("a binding without a component type must be SetActive with a bool arg");
                return;
            }
            binding.has_arg = true;
            binding.arg = Value::of(arg.get_bool());
            out.push_back(std::move(binding));
            return;
        }
        if (type.is_string() && type.get_string() == "Transform") {
            // Transform.SetParent(parent or null), keeping the world placement.
            GameObject* parent = nullptr;
            if (op_name != "SetParent" || !b.member("arg", arg) || !load_ref(arg, ctx, parent)) {
                if (ok) ctx.fail("a Transform binding must be SetParent with an object id or null");
                ok = false;
                return;
            }
            // invoke_bindings tests this flag first; a null object_arg then means moving the
            // target to the top level.
            binding.set_parent = true;
            binding.object_arg = parent;
            out.push_back(std::move(binding));
            return;
        }
        binding.type = type.is_string() ? ctx.type(type.get_string()) : nullptr;
        if (!binding.type) {
            ok = false;
            ctx.fail("binding: unknown type '" + std::string(type.is_string() ? type.get_string() : "?") + "'");
            return;
        }
        if (!o->get_component(*binding.type)) {
            ok = false;
            ctx.fail("binding: object '" + std::string(target.get_string()) + "' has no " + binding.type->name);
            return;
        }
        // The operation is found once here and kept, so running the binding needs no lookup by
        // name.
        binding.op = binding.type->op(op_name);
        if (!binding.op) {
            ok = false;
            ctx.fail("binding: " + binding.type->name + " has no operation '" + std::string(op_name) + "'");
            return;
        }
        // Object and component parameters are set apart because their argument is an id in a
        // string, which json_value would read as plain text.
        bool takes_object =
            binding.op->params.size() == 1 && (binding.op->params[0]->kind() == TypeDesc::Kind::Object ||
                                               binding.op->params[0]->kind() == TypeDesc::Kind::Component);
        if (takes_object && b.member("arg", arg)) {
            // An object argument is an object id (or null), held as a checked reference.
            GameObject* given = nullptr;
            if (!load_ref(arg, ctx, given)) {
                ok = false;
                return;
            }
            // The flag is set even for a null object, so that invoke_bindings passes the null on
            // and does not fall back to the event's value.
            binding.has_object_arg = true;
            binding.object_arg = given;
        } else if (b.member("arg", arg)) {
            if (binding.op->params.size() != 1 || !json_value(arg, binding.arg) ||
                !arg_fits(*binding.op->params[0], binding.arg)) {
                ok = false;
                ctx.fail("binding: " + binding.type->name + "." + std::string(op_name) +
                         " does not take that argument");
                return;
            }
            binding.has_arg = true;
        } else if (binding.op->params.size() > 1) {
            // Only operations with two or more parameters are refused. One with a single parameter
            // may come without an argument, since invoke_bindings can fill it from the event, as
            // with a slider's onValueChanged.
            ok = false;
            ctx.fail("binding: " + binding.type->name + "." + std::string(op_name) + " needs arguments");
            return;
        }
        out.push_back(std::move(binding));
    });
    return ok;
}

}  // namespace

// Loads one key of a component or record. It is called for each key in both passes: pass 0 reports
// bad keys and loads plain fields, pass 1 sets properties, whose setters may depend on those
// fields. A key that belongs to the other pass gives true and is left alone.
bool load_key(void* self, const FieldInfo* f, std::string_view key, const JsonView& v, LoadContext& ctx,
              std::string_view owner, int pass) {
    // Both are put back at the end, so the caller can go on to its next key, and records may nest.
    RefSite saved = ctx.site;
    std::string_view saved_path = ctx.field_path;
    // A record's member is named from the field holding it: tuning.speed, stops[1].speed.
    std::string nested;
    if (!saved_path.empty())
        nested = std::string(saved_path) + (saved.index >= 0 ? "[" + std::to_string(saved.index) + "]" : "") + "." +
                 std::string(key);
    // May be a view into nested, a local, so it must be replaced before this function returns.
    ctx.field_path = saved_path.empty() ? key : std::string_view(nested);
    // The entry number, if there was one, is already part of the path; left in place it would be
    // attached to this member too.
    ctx.site.index = -1;
    bool ok = true;
    if (!f) {
        if (pass == 0) {
            ok = false;
            ctx.fail("unknown field of " + std::string(owner));
        }
    } else if (f->read_only) {
        if (pass == 0) {
            ok = false;
            ctx.fail("read-only field of " + std::string(owner));
        }
    } else if (f->address && pass == 0) {
        // The site keeps this pointer, so the field descriptions must outlive the references bound
        // to it.
        ctx.site.field = f->name.c_str();
        void* p = f->address(self);
        ok = load_value(*f->type, p, v, ctx);
        // The range is checked on the value read back from the field, so an out-of-range number
        // has been stored by the time the load fails.
        if (ok && f->scene_range) ok = in_scene_range(*f->scene_range, f->type->get(p), f->type->floats(), ctx);
        // Gives the references inside the field their name, which is what site_text prints when
        // one turns out to be missing.
        f->type->bind_site(p, ctx.site);
    } else if (!f->address && pass == 1) {
        // Load into a scratch value of the property's type, then set it.
        Value val;
        // A property has no storage to load into, so the value is read by its JSON form alone, and
        // the setter decides whether it fits.
        if (!json_value(v, val) || !f->set(self, val)) {
            ok = false;
            ctx.fail("expected " + f->type->name() + ", got " + std::string(v.kind_name()));
        }
    }
    ctx.site = saved;
    ctx.field_path = saved_path;
    return ok;
}

// A plain search in order, giving null for an unknown key. The pointer is into fields and lasts
// only as long as that vector is unchanged.
const FieldInfo* find_field(const std::vector<FieldInfo>& fields, std::string_view key) {
    for (auto& f : fields)
        if (f.name == key) return &f;
    return nullptr;
}

}  // namespace detail

}  // namespace cm
