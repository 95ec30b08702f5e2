// field_loaders.cpp: reading field values of a scene file into components and records.
#include "runtime/field_loaders.h"

#include <simdjson.h>

#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "runtime/json_element.h"

namespace cm {

using simdjson::dom::element;

namespace detail {

bool load_number(const JsonView& j, LoadContext& ctx, double& out) {
    if (!j.is_number()) {
        ctx.fail("expected number, got " + std::string(j.kind_name()));
        return false;
    }
    out = j.get_number();
    return true;
}

std::string read_floats(const JsonView& j, float* out, int n, std::string_view what) {
    // Built only on failure: every position and rotation of a scene passes through here.
    auto expected = [&] { return "expected " + std::string(what) + " (" + std::to_string(n) + " numbers)"; };
    simdjson::dom::array a;
    if (elem(j).get_array().get(a) != simdjson::SUCCESS || a.size() != static_cast<size_t>(n))
        return expected() + ", got " + std::string(j.kind_name());
    for (element e : a) {
        double d;
        if (e.get_double().get(d) != simdjson::SUCCESS) return expected();
        *out++ = static_cast<float>(d);
    }
    return {};
}

bool load_floats(const JsonView& j, LoadContext& ctx, float* out, int n, std::string_view what) {
    std::string fault = read_floats(j, out, n, what);
    if (!fault.empty()) ctx.fail(fault);
    return fault.empty();
}

bool load_ref(const JsonView& j, LoadContext& ctx, GameObject*& out) {
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) {
        ctx.fail("expected object id, got " + std::string(j.kind_name()));
        return false;
    }
    out = ctx.object(j.get_string());
    if (!out) ctx.fail("unknown object id '" + std::string(j.get_string()) + "'");
    return out != nullptr;
}

namespace {

// A record's members: plain fields first, then properties, as for a component.
bool load_fields(void* self, const std::vector<FieldInfo>& fields, const JsonView& j, LoadContext& ctx,
                 std::string_view owner) {
    bool ok = true;
    bool has_properties = false;
    for (int pass = 0; pass < 2 && ok && (pass == 0 || has_properties); ++pass) {
        j.each_member([&](std::string_view key, const JsonView& v) {
            if (!ok) return;
            const FieldInfo* f = find_field(fields, key);
            if (f && !f->address) has_properties = true;
            ok = load_key(self, f, key, v, ctx, owner, pass);
        });
    }
    return ok;
}

}  // namespace

bool load_record(void* p, const RecordInfo& info, const JsonView& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected " + info.name + " record, got " + std::string(j.kind_name()));
        return false;
    }
    return load_fields(p, info.fields, j, ctx, info.name);
}

bool json_value(const JsonView& j, Value& out) {
    if (j.is_bool()) out = Value::of(j.get_bool());
    else if (j.is_number()) out = Value::of(j.get_number());
    else if (j.is_string()) out = Value::of(std::string(j.get_string()));
    else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float f[4] = {0, 0, 0, 1};
        int i = 0;
        bool ok = true;
        j.each([&](const JsonView& e) { ok = ok && e.is_number(); if (ok) f[i++] = static_cast<float>(e.get_number()); });
        if (!ok) return false;
        if (j.size() == 3) out = Value::of(Vector3{f[0], f[1], f[2]});
        else out = Value::of(Color{f[0], f[1], f[2], f[3]});
    } else return false;
    return true;
}

bool arg_fits(const TypeDesc& param, const Value& v) {
    using K = TypeDesc::Kind;
    switch (param.kind()) {
    case K::Bool: return v.kind == Value::Kind::Bool;
    case K::Int:
    case K::Float:
    case K::Enum: return v.kind == Value::Kind::Number;
    case K::String: return v.kind == Value::Kind::Text;
    case K::Vector: return v.kind == Value::Kind::Vector;
    case K::Color: return v.kind == Value::Kind::Color;
    default: return false;
    }
}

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
            if (ok && !o && target.is_null()) ctx.fail("binding without a target");
            ok = false;
            return;
        }
        binding.target = o;
        binding.target.bind_site(ctx.site);
        std::string_view op_name = op.get_string();
        bool has_type = b.member("type", type);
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
        binding.op = binding.type->op(op_name);
        if (!binding.op) {
            ok = false;
            ctx.fail("binding: " + binding.type->name + " has no operation '" + std::string(op_name) + "'");
            return;
        }
        bool takes_object = binding.op->params.size() == 1 &&
                            (binding.op->params[0]->kind() == TypeDesc::Kind::Object ||
                             binding.op->params[0]->kind() == TypeDesc::Kind::Component);
        if (takes_object && b.member("arg", arg)) {
            // An object argument is an object id (or null), held as a checked reference.
            GameObject* given = nullptr;
            if (!load_ref(arg, ctx, given)) {
                ok = false;
                return;
            }
            binding.has_object_arg = true;
            binding.object_arg = given;
        } else if (b.member("arg", arg)) {
            if (binding.op->params.size() != 1 || !json_value(arg, binding.arg) ||
                !arg_fits(*binding.op->params[0], binding.arg)) {
                ok = false;
                ctx.fail("binding: " + binding.type->name + "." + std::string(op_name) + " does not take that argument");
                return;
            }
            binding.has_arg = true;
        } else if (binding.op->params.size() > 1) {
            ok = false;
            ctx.fail("binding: " + binding.type->name + "." + std::string(op_name) + " needs arguments");
            return;
        }
        out.push_back(std::move(binding));
    });
    return ok;
}

bool load_key(void* self, const FieldInfo* f, std::string_view key, const JsonView& v, LoadContext& ctx,
              std::string_view owner, int pass) {
    RefSite saved = ctx.site;
    std::string_view saved_path = ctx.field_path;
    // A record's member is named from the field holding it: tuning.speed, stops[1].speed.
    std::string nested;
    if (!saved_path.empty())
        nested = std::string(saved_path) + (saved.index >= 0 ? "[" + std::to_string(saved.index) + "]" : "") + "." +
                 std::string(key);
    ctx.field_path = saved_path.empty() ? key : std::string_view(nested);
    ctx.site.index = -1;
    bool ok = true;
    if (!f) {
        if (pass == 0) {
            ok = false;
            ctx.fail("unknown field of " + std::string(owner));
        }
    } else if (f->address && pass == 0) {
        ctx.site.field = f->name.c_str();
        ok = f->type->load(f->address(self), v, ctx);
    } else if (!f->address && pass == 1) {
        // Load into a scratch value of the property's type, then set it.
        Value val;
        if (!json_value(v, val) || !f->set(self, val)) {
            ok = false;
            ctx.fail("expected " + f->type->name() + ", got " + std::string(v.kind_name()));
        }
    }
    ctx.site = saved;
    ctx.field_path = saved_path;
    return ok;
}

const FieldInfo* find_field(const std::vector<FieldInfo>& fields, std::string_view key) {
    for (auto& f : fields)
        if (f.name == key) return &f;
    return nullptr;
}

}  // namespace detail

}  // namespace cm
