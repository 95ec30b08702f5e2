// scene_files.cpp: reading scene, template and asset files (simdjson) into the world.
#include "runtime/scene_files.h"

#include <simdjson.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "runtime/id_table.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
static_assert(sizeof(element) <= sizeof(JsonView::raw));

JsonView view(element e) {
    JsonView v;
    std::memcpy(v.raw, &e, sizeof e);
    return v;
}

element elem(const JsonView& v) {
    element e;
    std::memcpy(&e, v.raw, sizeof e);
    return e;
}

}  // namespace

bool JsonView::is_null() const { return elem(*this).is_null(); }
bool JsonView::is_bool() const { return elem(*this).is_bool(); }
bool JsonView::is_number() const { return elem(*this).is_number(); }
bool JsonView::is_integer() const {
    element e = elem(*this);
    if (e.is_int64() || e.is_uint64()) return true;
    double d = 0;
    return e.get_double().get(d) == simdjson::SUCCESS && d == static_cast<double>(static_cast<int64_t>(d));
}
bool JsonView::is_string() const { return elem(*this).is_string(); }
bool JsonView::is_array() const { return elem(*this).is_array(); }
bool JsonView::is_object() const { return elem(*this).is_object(); }

std::string_view JsonView::kind_name() const {
    switch (elem(*this).type()) {
    case element_type::NULL_VALUE: return "null";
    case element_type::BOOL: return "boolean";
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: return "number";
    case element_type::STRING: return "string";
    case element_type::ARRAY: return "array";
    case element_type::OBJECT: return "object";
    }
    return "value";
}

bool JsonView::get_bool() const {
    bool b = false;
    return elem(*this).get_bool().get(b) == simdjson::SUCCESS && b;
}

double JsonView::get_number() const {
    element e = elem(*this);
    if (int64_t i; e.get_int64().get(i) == simdjson::SUCCESS) return static_cast<double>(i);
    double d = 0;
    return e.get_double().get(d) == simdjson::SUCCESS ? d : 0;
}

int64_t JsonView::get_integer() const { return static_cast<int64_t>(get_number()); }

std::string_view JsonView::get_string() const {
    std::string_view s;
    return elem(*this).get_string().get(s) == simdjson::SUCCESS ? s : std::string_view{};
}

size_t JsonView::size() const {
    element e = elem(*this);
    if (simdjson::dom::array a; e.get_array().get(a) == simdjson::SUCCESS) return a.size();
    if (simdjson::dom::object o; e.get_object().get(o) == simdjson::SUCCESS) return o.size();
    return 0;
}

bool JsonView::member(std::string_view key, JsonView& out) const {
    simdjson::dom::object o;
    if (elem(*this).get_object().get(o) != simdjson::SUCCESS) return false;
    element v;
    if (o.at_key(key).get(v) != simdjson::SUCCESS) return false;
    out = view(v);
    return true;
}

void JsonView::each_impl(void (*fn)(void*, const JsonView&), void* ctx) const {
    simdjson::dom::array a;
    if (elem(*this).get_array().get(a) != simdjson::SUCCESS) return;
    for (element e : a) fn(ctx, view(e));
}

void JsonView::each_member_impl(void (*fn)(void*, std::string_view, const JsonView&), void* ctx) const {
    simdjson::dom::object o;
    if (elem(*this).get_object().get(o) != simdjson::SUCCESS) return;
    for (auto field : o) fn(ctx, field.key, view(field.value));
}

namespace detail {

bool load_number(const JsonView& j, LoadContext& ctx, double& out) {
    if (!j.is_number()) {
        ctx.fail("expected number, got " + std::string(j.kind_name()));
        return false;
    }
    out = j.get_number();
    return true;
}

bool load_floats(const JsonView& j, LoadContext& ctx, float* out, int n, std::string_view what) {
    // Built only on failure: every position and rotation of a scene passes through here.
    auto expected = [&] { return "expected " + std::string(what) + " (" + std::to_string(n) + " numbers)"; };
    simdjson::dom::array a;
    if (elem(j).get_array().get(a) != simdjson::SUCCESS || a.size() != static_cast<size_t>(n)) {
        ctx.fail(expected() + ", got " + std::string(j.kind_name()));
        return false;
    }
    for (element e : a) {
        double d;
        if (e.get_double().get(d) != simdjson::SUCCESS) {
            ctx.fail(expected());
            return false;
        }
        *out++ = static_cast<float>(d);
    }
    return true;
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

bool load_fields(void* self, const std::vector<FieldInfo>& fields, const JsonView& j, LoadContext& ctx,
                 std::string_view owner, std::initializer_list<std::string_view> skip);

bool load_record(void* p, const RecordInfo& info, const JsonView& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected " + info.name + " record, got " + std::string(j.kind_name()));
        return false;
    }
    return load_fields(p, info.fields, j, ctx, info.name, {});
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

bool load_fields(void* self, const std::vector<FieldInfo>& fields, const JsonView& j, LoadContext& ctx,
                 std::string_view owner, std::initializer_list<std::string_view> skip) {
    bool ok = true;
    bool has_properties = false;
    // Plain fields first, then properties: a setter may depend on fields (a slider's range).
    for (int pass = 0; pass < 2 && ok && (pass == 0 || has_properties); ++pass) {
        j.each_member([&](std::string_view key, const JsonView& v) {
            if (!ok) return;
            for (auto s : skip)
                if (key == s) return;
            const FieldInfo* f = nullptr;
            for (auto& fi : fields)
                if (fi.name == key) {
                    f = &fi;
                    break;
                }
            if (f && !f->address) has_properties = true;
            RefSite saved = ctx.site;
            std::string_view saved_path = ctx.field_path;
            // A record's member is named from the field holding it: tuning.speed, stops[1].speed.
            std::string nested;
            if (!saved_path.empty())
                nested = std::string(saved_path) + (saved.index >= 0 ? "[" + std::to_string(saved.index) + "]" : "") +
                         "." + std::string(key);
            ctx.field_path = saved_path.empty() ? key : std::string_view(nested);
            ctx.site.index = -1;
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
                if (json_value(v, val) && f->set(self, val)) {
                } else {
                    ok = false;
                    ctx.fail("expected " + f->type->name() + ", got " + std::string(v.kind_name()));
                }
            }
            ctx.site = saved;
            ctx.field_path = saved_path;
        });
    }
    return ok;
}

}  // namespace detail

namespace {

// Reads one object tree of a file into the world, in two passes: objects, then fields.
class TreeLoader final : public LoadContext {
public:
    // Sizes from the file's last build, so the tables are made once.
    struct Sizes {
        size_t objects = 0;
        size_t components = 0;
    };
    TreeLoader(World& world, const SceneFiles& files, std::string file, Sizes expected)
        : world_(world), files_(files), file_(std::move(file)), ids_(expected.objects) {
        pending_.reserve(expected.components);
    }
    Sizes sizes() const { return {ids_.size(), pending_.size()}; }

    World& world() override { return world_; }
    GameObject* object(std::string_view id) override { return ids_.find(id); }
    AssetRef asset(std::string_view, std::string_view name) override { return files_.asset(name); }
    TemplateRef find_template(std::string_view name) override { return files_.find_template(name); }
    // Components of a file repeat a few types: look each name up in the registry once.
    const TypeInfo* type(std::string_view name) override {
        auto [it, added] = types_.try_emplace(name, nullptr);
        if (added) it->second = world_.registry().find(name);
        return it->second;
    }
    void fail(std::string_view what) override {
        if (!error_.empty()) return;
        error_ = file_ + ": object '" + std::string(object_id_) + "'";
        if (!component_.empty()) error_ += ", " + component_;
        if (!field_path.empty()) {
            error_ += (component_.empty() ? ", " : ".") + std::string(field_path);
            if (site.index >= 0) error_ += "[" + std::to_string(site.index) + "]";
        }
        error_ += ": " + std::string(what);
    }
    const std::string& error() const { return error_; }

    // Pass 1: objects and their components.
    GameObject* create(element e, Transform* parent);
    // Pass 2: every component's fields.
    bool fill();

private:
    // The members of an object, read in one pass; null where absent (the first of repeated keys).
    struct ObjectKeys {
        const element* id = nullptr;
        const element* name = nullptr;
        const element* tag = nullptr;
        const element* layer = nullptr;
        const element* active = nullptr;
        const element* placement[3] = {nullptr, nullptr, nullptr};
        const element* keep_alive = nullptr;
        const element* components = nullptr;
        const element* children = nullptr;
        std::string_view unknown;
        bool has_unknown = false;
        element values[11];
    };
    static void read_keys(simdjson::dom::object o, ObjectKeys& k);
    bool read_object_header(const ObjectKeys& k, GameObject& o);

    World& world_;
    const SceneFiles& files_;
    std::string file_;
    std::string error_;
    // Views into the parsed document, which outlives the loader.
    std::string_view object_id_;
    std::string component_;
    IdTable ids_;
    std::unordered_map<std::string_view, const TypeInfo*> types_;
    struct Pending {
        Component* component;
        element json;
        std::string_view object_id;
    };
    std::vector<Pending> pending_;
};

void TreeLoader::read_keys(simdjson::dom::object o, ObjectKeys& k) {
    size_t n = 0;
    auto keep = [&](const element*& slot, element v) {
        if (slot) return;
        k.values[n] = v;
        slot = &k.values[n++];
    };
    for (auto field : o) {
        std::string_view key = field.key;
        if (key == "id") keep(k.id, field.value);
        else if (key == "name") keep(k.name, field.value);
        else if (key == "tag") keep(k.tag, field.value);
        else if (key == "layer") keep(k.layer, field.value);
        else if (key == "active") keep(k.active, field.value);
        else if (key == "position") keep(k.placement[0], field.value);
        else if (key == "rotation") keep(k.placement[1], field.value);
        else if (key == "scale") keep(k.placement[2], field.value);
        else if (key == "keepAlive") keep(k.keep_alive, field.value);
        else if (key == "components") keep(k.components, field.value);
        else if (key == "children") keep(k.children, field.value);
        else if (!k.has_unknown) {
            k.has_unknown = true;
            k.unknown = key;
        }
    }
}

bool TreeLoader::read_object_header(const ObjectKeys& k, GameObject& o) {
    JsonView v;
    bool ok = true;
    auto reject = [&](std::string_view field, std::string_view what) {
        field_path = field;
        fail(what);
        field_path = {};
        ok = false;
    };
    if (k.tag) {
        v = view(*k.tag);
        if (v.is_string()) o.set_tag(std::string(v.get_string()));
        else reject("tag", "expected string, got " + std::string(v.kind_name()));
    }
    if (ok && k.layer) {
        v = view(*k.layer);
        if (v.is_integer() && v.get_integer() >= 0 && v.get_integer() <= 31) o.set_layer(static_cast<int>(v.get_integer()));
        else reject("layer", "expected int 0-31");
    }
    if (ok && k.active) {
        v = view(*k.active);
        if (!v.is_bool()) reject("active", "expected bool, got " + std::string(v.kind_name()));
        else if (!v.get_bool()) o.set_active(false);
    }
    Vector3 p;
    struct Placement {
        const char* key;
        const char* what;
        void (*apply)(Transform&, Vector3);
    };
    static constexpr Placement placements[] = {
        {"position", "vector3", [](Transform& t, Vector3 x) { t.set_local_position(x); }},
        {"rotation", "rotation", [](Transform& t, Vector3 x) { t.set_local_euler_angles(x); }},
        {"scale", "vector3", [](Transform& t, Vector3 x) { t.set_local_scale(x); }},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Placement& pl = placements[i];
        if (!ok || !k.placement[i]) continue;
        v = view(*k.placement[i]);
        field_path = pl.key;
        ok = detail::load_floats(v, *this, &p.x, 3, pl.what);
        field_path = {};
        if (ok) pl.apply(o.transform(), p);
    }
    if (ok && k.keep_alive) {
        v = view(*k.keep_alive);
        if (!v.is_bool()) reject("keepAlive", "expected bool, got " + std::string(v.kind_name()));
        else if (v.get_bool()) world_.keep_alive(o);
    }
    if (ok && k.has_unknown) reject(k.unknown, "unknown object field");
    return ok;
}

GameObject* TreeLoader::create(element e, Transform* parent) {
    if (!error_.empty()) return nullptr;
    JsonView j = view(e);
    JsonView v;
    if (!j.is_object()) {
        object_id_ = "?";
        fail("expected object, got " + std::string(j.kind_name()));
        return nullptr;
    }
    ObjectKeys k;
    read_keys(e.get_object().value_unsafe(), k);
    std::string_view id = k.id && k.id->is_string() ? view(*k.id).get_string() : std::string_view();
    std::string_view name = k.name && k.name->is_string() ? view(*k.name).get_string() : id;
    object_id_ = id.empty() ? name : id;
    if (name.empty()) {
        fail("an object needs an id or a name");
        return nullptr;
    }
    GameObject** slot = nullptr;
    if (!id.empty() && !(slot = ids_.add(id))) {
        fail("duplicate object id");
        return nullptr;
    }
    GameObject& o = world_.create_object(std::string(name), parent);
    if (slot) *slot = &o;
    if (!read_object_header(k, o)) return nullptr;
    if (k.components) {
        v = view(*k.components);
        if (!v.is_array()) {
            field_path = "components";
            fail("expected array");
            field_path = {};
            return nullptr;
        }
        bool ok = true;
        v.each([&](const JsonView& c) {
            if (!ok) return;
            JsonView t;
            if (!c.is_object() || !c.member("type", t) || !t.is_string()) {
                fail("a component needs a \"type\"");
                ok = false;
                return;
            }
            const TypeInfo* info = type(t.get_string());
            if (!info) {
                fail("unknown component type '" + std::string(t.get_string()) + "'");
                ok = false;
                return;
            }
            pending_.push_back({&o.add_component(*info), elem(c), object_id_});
        });
        if (!ok) return nullptr;
    }
    if (k.children) {
        v = view(*k.children);
        if (!v.is_array()) {
            field_path = "children";
            fail("expected array");
            field_path = {};
            return nullptr;
        }
        bool ok = true;
        std::string_view self = object_id_;
        v.each([&](const JsonView& c) {
            if (ok && !create(elem(c), &o.transform())) ok = false;
        });
        object_id_ = self;
        if (!ok) return nullptr;
    }
    return &o;
}

bool TreeLoader::fill() {
    for (auto& p : pending_) {
        object_id_ = p.object_id;
        component_ = p.component->type().name;
        site = {p.component, nullptr, -1};
        if (!detail::load_fields(p.component, p.component->type().fields, view(p.json), *this, component_, {"type"}))
            return false;
    }
    component_.clear();
    return error_.empty();
}

bool read_file(const std::string& path, simdjson::padded_string& out, std::string& error) {
    if (simdjson::padded_string::load(path).get(out) != simdjson::SUCCESS) {
        error = path + ": cannot read the file";
        return false;
    }
    return true;
}

}  // namespace

struct SceneFiles::Impl {
    // A scene's file is parsed at its first build and its document kept: later loads only build.
    struct Scene {
        simdjson::padded_string text;
        std::unique_ptr<simdjson::dom::parser> parser;
        element root;
        TreeLoader::Sizes sizes;
    };
    std::string dir;
    std::vector<Scene> scenes;
    std::string template_path;
    simdjson::padded_string template_text;
    simdjson::dom::parser template_parser;
    simdjson::dom::element template_root;
    std::vector<element> template_objects;
};

SceneFiles::SceneFiles() : impl_(std::make_unique<Impl>()) {}
SceneFiles::~SceneFiles() = default;

namespace {

bool parse(simdjson::dom::parser& parser, const simdjson::padded_string& text, const std::string& file,
           element& root, std::string& error) {
    auto r = parser.parse(text);
    if (r.error() != simdjson::SUCCESS) {
        error = file + ": not valid JSON (" + std::string(simdjson::error_message(r.error())) + ")";
        return false;
    }
    root = r.value_unsafe();
    if (!root.is_object()) {
        error = file + ": expected a JSON object at the top";
        return false;
    }
    return true;
}

}  // namespace

bool SceneFiles::open(const std::string& dir, const Registry& registry, std::string& error) {
    registry_ = &registry;
    impl_->dir = dir;
    std::string build_path = dir + "/build.json";
    simdjson::padded_string build_text;
    if (!read_file(build_path, build_text, error)) return false;
    simdjson::dom::parser parser;
    element root;
    if (!parse(parser, build_text, build_path, root, error)) return false;
    simdjson::dom::array scenes;
    if (root["scenes"].get_array().get(scenes) != simdjson::SUCCESS) {
        error = build_path + ": expected \"scenes\": [file, ...]";
        return false;
    }
    for (element s : scenes) {
        std::string_view name;
        if (s.get_string().get(name) != simdjson::SUCCESS) {
            error = build_path + ": scenes: expected file names";
            return false;
        }
        scenes_.push_back(dir + "/" + std::string(name));
        impl_->scenes.emplace_back();
        if (!read_file(scenes_.back(), impl_->scenes.back().text, error)) return false;
    }
    std::string_view assets_name, templates_name;
    if (root["assets"].get_string().get(assets_name) == simdjson::SUCCESS) {
        std::string path = dir + "/" + std::string(assets_name);
        simdjson::padded_string text;
        // A parser of its own: reparsing with build.json's would invalidate root before "templates" is read.
        simdjson::dom::parser asset_parser;
        element a;
        if (!read_file(path, text, error) || !parse(asset_parser, text, path, a, error)) return false;
        simdjson::dom::array list;
        if (a["assets"].get_array().get(list) != simdjson::SUCCESS) {
            error = path + ": expected \"assets\": [...]";
            return false;
        }
        for (element e : list) {
            auto asset = std::make_unique<Asset>();
            std::string_view kind, name;
            if (e["kind"].get_string().get(kind) != simdjson::SUCCESS ||
                e["name"].get_string().get(name) != simdjson::SUCCESS) {
                error = path + ": every asset needs a \"kind\" and a \"name\"";
                return false;
            }
            asset->kind = std::string(kind);
            asset->name = std::string(name);
            simdjson::dom::object o = e.get_object().value_unsafe();
            for (auto f : o) {
                double d;
                if (f.value.get_double().get(d) == simdjson::SUCCESS) asset->numbers[std::string(f.key)] = d;
            }
            if (this->asset(asset->name)) {
                error = path + ": asset '" + asset->name + "' is listed twice";
                return false;
            }
            assets_.push_back(std::move(asset));
        }
    }
    if (root["templates"].get_string().get(templates_name) == simdjson::SUCCESS) {
        std::string path = dir + "/" + std::string(templates_name);
        impl_->template_path = path;
        if (!read_file(path, impl_->template_text, error) ||
            !parse(impl_->template_parser, impl_->template_text, path, impl_->template_root, error))
            return false;
        simdjson::dom::array list;
        if (impl_->template_root["templates"].get_array().get(list) != simdjson::SUCCESS) {
            error = path + ": expected \"templates\": [{name, object}, ...]";
            return false;
        }
        for (element e : list) {
            std::string_view name;
            element obj;
            if (e["name"].get_string().get(name) != simdjson::SUCCESS || e["object"].get(obj) != simdjson::SUCCESS) {
                error = path + ": every template needs a \"name\" and an \"object\"";
                return false;
            }
            auto t = std::make_unique<Template>();
            t->name = std::string(name);
            t->index = static_cast<int>(templates_.size());
            templates_.push_back(std::move(t));
            impl_->template_objects.push_back(obj);
        }
    }
    return true;
}

bool SceneFiles::build_scene(World& world, int index) {
    const std::string& file = scenes_[static_cast<size_t>(index)];
    Impl::Scene& scene = impl_->scenes[static_cast<size_t>(index)];
    if (!scene.parser) {
        auto parser = std::make_unique<simdjson::dom::parser>();
        if (!parse(*parser, scene.text, file, scene.root, last_error_)) return false;
        scene.parser = std::move(parser);
        scene.text = simdjson::padded_string();
    }
    element root = scene.root;
    simdjson::dom::array objects;
    if (root["objects"].get_array().get(objects) != simdjson::SUCCESS) {
        last_error_ = file + ": expected \"objects\": [...]";
        return false;
    }
    TreeLoader loader(world, *this, file, scene.sizes);
    for (element e : objects)
        if (!loader.create(e, nullptr)) break;
    if (loader.error().empty()) loader.fill();
    scene.sizes = loader.sizes();
    if (!loader.error().empty()) {
        last_error_ = loader.error();
        world.log().error("scene load: " + last_error_);
        return false;
    }
    return true;
}

bool SceneFiles::validate(std::string& error) {
    World scratch(*registry_, SavedState::open(":memory:", scratch_log_));
    scratch.set_content(this);
    scratch.state().building = true;
    for (int i = 0; i < scene_count(); ++i) {
        if (!build_scene(scratch, i)) {
            error = last_error_;
            return false;
        }
    }
    for (auto& t : templates_) {
        if (!build_template(scratch, *t)) {
            error = last_error_;
            return false;
        }
    }
    return true;
}

GameObject* SceneFiles::build_template(World& world, const Template& t) {
    TreeLoader loader(world, *this, impl_->template_path + ": template '" + t.name + "'", {});
    GameObject* root = loader.create(impl_->template_objects[static_cast<size_t>(t.index)], nullptr);
    if (root && loader.fill()) return root;
    last_error_ = loader.error();
    world.log().error("instantiate: " + last_error_);
    if (root) world.destroy_immediate(*root);
    return nullptr;
}

AssetRef SceneFiles::asset(std::string_view name) const {
    for (auto& a : assets_)
        if (a->name == name) return a.get();
    return nullptr;
}

TemplateRef SceneFiles::find_template(std::string_view name) const {
    for (auto& t : templates_)
        if (t->name == name) return t.get();
    return nullptr;
}

}  // namespace cm
