// scene_files.cpp: the content folder: build list, scene and template files (simdjson), asset table.
#include "runtime/scene_files.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/world.h"
#include "runtime/scene_plan.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

using simdjson::dom::element;

// simdjson reads a little past the end of its input, so the file goes into a padded_string, which
// has room for that. On failure error names the path.
bool read_file(const std::string& path, simdjson::padded_string& out, std::string& error) {
    if (simdjson::padded_string::load(path).get(out) != simdjson::SUCCESS) {
        error = path + ": cannot read the file";
        return false;
    }
    return true;
}

}  // namespace

// A file is read into a plan at its first build; later builds only build. The parsers stay
// where they are: the plans point into their documents.
struct SceneFiles::Impl {
    // One scene of the build list. open fills text; plan_scene parses it with this scene's own
    // parser, sets plan and drops text. Once plan is set, parser must not parse again, since the
    // plan's elements and views lie in its document.
    struct Scene {
        simdjson::padded_string text;  // until the plan is made
        simdjson::dom::parser parser;
        std::unique_ptr<ScenePlan> plan;
    };
    std::string dir;
    // Runs parallel to scenes_: entry i belongs to the path at i. Held by pointer, so growth of
    // the list moves no parser.
    std::vector<std::unique_ptr<Scene>> scenes;
    std::string template_path;
    simdjson::padded_string template_text;
    simdjson::dom::parser template_parser;
    simdjson::dom::element template_root;
    // template_objects[i] and template_plans[i] belong to the template whose index is i. open
    // fills the first; a plan stays null until its template is built for the first time.
    std::vector<element> template_objects;
    std::vector<std::unique_ptr<ScenePlan>> template_plans;
};

SceneFiles::SceneFiles() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete: unique_ptr needs the full type to delete it.
SceneFiles::~SceneFiles() = default;

namespace {

// Records where a second parser gives up on a file; builds nothing.
struct SyntaxPlace final : nlohmann::json_sax<nlohmann::json> {
    size_t byte = 0;  // bytes read when it gave up, the one at fault included
    // The value handlers return true to keep the parser going, so that it runs on to the fault.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse and makes sax_parse return false, too.
    bool parse_error(size_t position, const std::string&, const nlohmann::json::exception&) override {
        byte = position;
        return false;
    }
};

// Where the text stops being JSON, as "line L, column C: ", for a file simdjson rejected (it
// says only what is wrong). The second parser only runs on that failure.
std::string syntax_place(const simdjson::padded_string& text) {
    SyntaxPlace place;
    // There is no place to give when the second parser accepts the text or names no byte; the
    // second test also keeps byte - 1 below from wrapping round.
    if (nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &place) || place.byte == 0) return {};
    // The text up to the byte at fault, without it. For "{", a newline, two spaces and "x", the
    // fault is byte 5: before has 4 bytes with the newline at 1, so line is 1 + 1 = 2 and column
    // is 4 - 2 + 1 = 3. Columns count bytes, so a non-ASCII character takes up several.
    std::string_view before(text.data(), std::min(text.size(), place.byte - 1));
    size_t line_start = before.rfind('\n');
    size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    size_t column = before.size() - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// The first key given twice in one object, and where that object is ("objects[2].components[0]").
bool duplicate_key(element e, std::string& path, std::string& key) {
    // The path is put together on the way back, each level adding its step in front. A repeat in
    // the first component of object 2 goes from empty to "[0]", ".components[0]",
    // "[2].components[0]" and ".objects[2].components[0]", whose leading dot parse takes off.
    if (simdjson::dom::array a; e.get_array().get(a) == simdjson::SUCCESS) {
        size_t i = 0;
        for (element v : a) {
            if (duplicate_key(v, path, key)) {
                path = "[" + std::to_string(i) + "]" + path;
                return true;
            }
            ++i;
        }
        return false;
    }
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) return false;
    // Sorting brings equal keys together. An object's own keys are checked before its values, so
    // an outer repeat is reported ahead of a nested one; of several in one object, the first in
    // sorted order is named.
    std::vector<std::string_view> keys;
    keys.reserve(o.size());
    for (auto f : o) keys.push_back(f.key);
    std::sort(keys.begin(), keys.end());
    if (auto d = std::adjacent_find(keys.begin(), keys.end()); d != keys.end()) {
        key = std::string(*d);
        return true;
    }
    for (auto f : o) {
        if (duplicate_key(f.value, path, key)) {
            path = "." + std::string(f.key) + path;
            return true;
        }
    }
    return false;
}

// root points into parser's document and holds until parser parses again or is destroyed. Repeated
// keys are refused because a lookup such as root["scenes"] takes the first match and would pass
// over a second in silence.
bool parse(simdjson::dom::parser& parser, const simdjson::padded_string& text, const std::string& file, element& root,
           std::string& error) {
    auto r = parser.parse(text);
    if (r.error() != simdjson::SUCCESS) {
        error = file + ": " + syntax_place(text) + "not valid JSON (" + simdjson::error_message(r.error()) + ")";
        return false;
    }
    root = r.value_unsafe();
    if (!root.is_object()) {
        error = file + ": expected a JSON object at the top";
        return false;
    }
    std::string path, key;
    if (duplicate_key(root, path, key)) {
        // path is empty when the repeat is in the top object itself; the message then leaves out
        // the " in " part.
        if (!path.empty() && path[0] == '.') path.erase(0, 1);
        error = file + ": duplicate key '" + key + "'" + (path.empty() ? "" : " in " + path);
        return false;
    }
    return true;
}

// "entry 2 ('Beep')": an entry of a list, by position and by name when it has one.
std::string entry(std::string_view what, size_t index, element e) {
    std::string_view name;
    std::string s = std::string(what) + " " + std::to_string(index);
    // For an entry that is no object, or has no string name, the lookup fails and the position
    // stands alone. Positions count from 0.
    if (e["name"].get_string().get(name) == simdjson::SUCCESS) s += " ('" + std::string(name) + "')";
    return s;
}

// The file a build list key names: absent is fine, anything but a string is a fault.
bool file_key(element root, const char* key, const std::string& build_path, std::string_view& out, std::string& error) {
    element v;
    // out is left alone when the key is absent, so the caller's empty view means there is no such
    // file to read.
    if (root[key].get(v) != simdjson::SUCCESS) return true;
    if (v.get_string().get(out) == simdjson::SUCCESS) return true;
    error = build_path + ": \"" + key + "\": expected a file name";
    return false;
}

}  // namespace

// Scene texts are read here but not parsed, and templates are not planned, so faults inside them
// show at the first build or in validate. registry is kept by address and must outlive the later
// builds. Entries are appended as they are read and stay when a later one fails.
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
    if (scenes.size() == 0) {
        error = build_path + ": scenes: the list is empty";
        return false;
    }
    for (element s : scenes) {
        std::string_view name;
        if (s.get_string().get(name) != simdjson::SUCCESS) {
            error = build_path + ": scenes: expected file names";
            return false;
        }
        // Both lists grow together, so one build index serves for either.
        scenes_.push_back(dir + "/" + std::string(name));
        impl_->scenes.push_back(std::make_unique<Impl::Scene>());
        if (!read_file(scenes_.back(), impl_->scenes.back()->text, error)) return false;
    }
    std::string_view assets_name, templates_name;
    if (!file_key(root, "assets", build_path, assets_name, error) ||
        !file_key(root, "templates", build_path, templates_name, error))
        return false;
    if (!assets_name.empty()) {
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
        size_t index = 0;
        for (element e : list) {
            auto asset = std::make_unique<Asset>();
            std::string_view kind, name;
            if (e["kind"].get_string().get(kind) != simdjson::SUCCESS ||
                e["name"].get_string().get(name) != simdjson::SUCCESS) {
                error = path + ": " + entry("asset", index, e) + ": every asset needs a \"kind\" and a \"name\"";
                return false;
            }
            ++index;
            asset->kind = std::string(kind);
            asset->name = std::string(name);
            // The lookups above succeed on nothing but an object, so the value can be taken
            // unchecked. Members that read as numbers go into numbers, integers converted to
            // double; the rest, kind and name among them, are passed over.
            simdjson::dom::object o = e.get_object().value_unsafe();
            for (auto f : o) {
                double d;
                if (f.value.get_double().get(d) == simdjson::SUCCESS) asset->numbers[std::string(f.key)] = d;
            }
            // this-> is needed, as the local asset hides the method. The lookup goes by name
            // alone, so assets of different kinds cannot share a name either.
            if (this->asset(asset->name)) {
                error = path + ": asset '" + asset->name + "' is listed twice";
                return false;
            }
            // The list holds pointers, so the refs that asset() hands out stay good while it
            // grows.
            assets_.push_back(std::move(asset));
        }
    }
    if (!templates_name.empty()) {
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
                error = path + ": " + entry("template", templates_.size(), e) +
                        ": every template needs a \"name\" and an \"object\"";
                return false;
            }
            if (find_template(name)) {
                error = path + ": template '" + std::string(name) + "' is listed twice";
                return false;
            }
            auto t = std::make_unique<Template>();
            t->name = std::string(name);
            // Taken before the push, so it is the template's place in templates_, template_objects
            // and template_plans alike. The three must grow together.
            t->index = static_cast<int>(templates_.size());
            templates_.push_back(std::move(t));
            impl_->template_objects.push_back(obj);
            impl_->template_plans.emplace_back();
        }
    }
    return true;
}

// On failure the plan stays null and the text is kept, so a later build parses it again and
// reports the fault again.
bool SceneFiles::plan_scene(int index) {
    const std::string& file = scenes_[static_cast<size_t>(index)];
    Impl::Scene& scene = *impl_->scenes[static_cast<size_t>(index)];
    element root;
    if (!parse(scene.parser, scene.text, file, root, last_error_)) return false;
    simdjson::dom::array objects;
    if (root["objects"].get_array().get(objects) != simdjson::SUCCESS) {
        last_error_ = file + ": expected \"objects\": [...]";
        return false;
    }
    // Made on the side and handed over when whole, so build_scene never meets a half-read plan.
    // All root objects go into this one plan, which lets components of one tree refer to objects
    // of another.
    auto plan = std::make_unique<ScenePlan>();
    plan->file = file;
    for (element e : objects)
        if (!plan_tree(*plan, e, *registry_, last_error_)) return false;
    scene.plan = std::move(plan);
    // simdjson copies strings into the parser's document, so the plan does not need the file's
    // text any more.
    scene.text = simdjson::padded_string();
    return true;
}

// index must be from 0 to scene_count() - 1; it is not checked. plan_scene puts its message into
// last_error_ itself, while build_plan's is copied there, so one log call serves both.
bool SceneFiles::build_scene(World& world, int index) {
    Impl::Scene& scene = *impl_->scenes[static_cast<size_t>(index)];
    std::string error;
    if (scene.plan || plan_scene(index)) {
        if (build_plan(*scene.plan, world, *this, error)) return true;
        last_error_ = error;
    }
    world.log().error("scene load: " + last_error_);
    return false;
}

// Call it after open. Everything is really built, since field values are loaded during a build and
// not while planning. The plans made on the way are kept, so later builds into other worlds skip
// that work.
bool SceneFiles::validate(std::string& error) {
    HostWorld scratch(*registry_, HostStore::open(":memory:", scratch_log_));
    scratch.set_content(this);
    WorldState::of(scratch).building = true;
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

// t must come from this SceneFiles, as its index picks the plan. When planning fails the slot
// stays null, and the next call tries again.
GameObject* SceneFiles::build_template(World& world, const Template& t) {
    auto& plan = impl_->template_plans[static_cast<size_t>(t.index)];
    std::string error;
    GameObject* root = nullptr;
    if (!plan) {
        auto p = std::make_unique<ScenePlan>();
        p->file = impl_->template_path + ": template '" + t.name + "'";
        if (plan_tree(*p, impl_->template_objects[static_cast<size_t>(t.index)], *registry_, error))
            plan = std::move(p);
    }
    // build_plan sets root as soon as the first object exists. A failure after that leaves a
    // partly filled tree, which is destroyed below, so the caller gets a whole tree or null.
    if (plan && build_plan(*plan, world, *this, error, &root)) return root;
    last_error_ = error;
    world.log().error("instantiate: " + last_error_);
    if (root) world.destroy_immediate(*root);
    return nullptr;
}

// Compares names one by one; null when there is none, which open relies on to find repeats.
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
