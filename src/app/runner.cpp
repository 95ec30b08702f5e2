// runner.cpp: executing scenario commands between frames and checking expectations.
#include "app/runner.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/ads_knobs.h"
#include "app/ref_path.h"
#include "engine/fault.h"
#include "engine/ui.h"

namespace cm {
namespace {

class Runner {
public:
    Runner(Game& game, Recorder& recorder, int fps, std::FILE* err)
        : game_(game), world_(game.world()), recorder_(recorder), fps_(fps), err_(err),
          log_token_(world_.log().add_sink([this](LogLevel, std::string_view t) { log_.emplace_back(t); })) {}
    ~Runner() { world_.log().remove_sink(log_token_); }

    // 0, 1 or 2 as run_scenario returns.
    int run(const std::vector<ScriptLine>& lines);

private:
    // A command's outcome: fine, an expectation or action that failed, or an unusable line.
    enum class Outcome { Ok, Failed, Unusable };
    Outcome execute(const ScriptLine& l);
    Outcome expect(const ScriptLine& l, bool ok, const std::string& seen);
    Outcome unusable(const ScriptLine& l, const std::string& why);
    Outcome failed(const ScriptLine& l, const std::string& why);
    void run_frames(int64_t n);
    void advance(double seconds);
    bool number(const std::string& s, double& out);
    Outcome act(const ScriptLine& l);

    Game& game_;
    World& world_;
    Recorder& recorder_;
    int fps_;
    std::FILE* err_;
    int log_token_;
    std::vector<std::string> log_;
    size_t log_cursor_ = 0;
    int64_t frames_ = 0;
    double target_time_ = 0;
    bool any_failed_ = false;
};

bool Runner::number(const std::string& s, double& out) { return parse_number(s, out) && std::isfinite(out); }

void Runner::run_frames(int64_t n) {
    for (int64_t i = 0; i < n && !world_.app().quit_requested(); ++i) {
        world_.step(1.0 / fps_);
        ++frames_;
    }
    target_time_ = static_cast<double>(frames_) / fps_;
}

void Runner::advance(double seconds) {
    // Frames are counted from the start so repeated advances never drift.
    double target = target_time_ + seconds;
    int64_t last = static_cast<int64_t>(std::floor(target * fps_ + 1e-6));
    run_frames(last - frames_);
    target_time_ = target;
}

Runner::Outcome Runner::unusable(const ScriptLine& l, const std::string& why) {
    std::fprintf(err_, "line %d: %s\n", l.number, why.c_str());
    return Outcome::Unusable;
}

Runner::Outcome Runner::failed(const ScriptLine& l, const std::string& why) {
    std::fprintf(err_, "line %d: %s failed: %s\n", l.number, l.command.c_str(), why.c_str());
    any_failed_ = true;
    return Outcome::Failed;
}

Runner::Outcome Runner::expect(const ScriptLine& l, bool ok, const std::string& seen) {
    std::string message = ok ? "ok" : seen;
    recorder_.on_expect(l.number, ok, message);
    if (ok) return Outcome::Ok;
    std::fprintf(err_, "line %d: %s", l.number, l.command.c_str());
    for (auto& a : l.args) std::fprintf(err_, " %s", a.c_str());
    std::fprintf(err_, ": %s\n", seen.c_str());
    any_failed_ = true;
    return Outcome::Failed;
}

Runner::Outcome Runner::act(const ScriptLine& l) {
    const std::string& c = l.command;
    const auto& a = l.args;
    std::string error;
    Target t;
    auto component_at = [&](auto* tag) -> decltype(tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        if (!resolve_ref(world_, a[0], t, error)) return nullptr;
        if (t.kind == Target::Kind::Component) return dynamic_cast<T*>(t.component);
        if (t.kind == Target::Kind::Object) return t.object->get_component<T>();
        Value v = t.get();
        return v.object ? v.object->get_component<T>() : nullptr;
    };
    auto guarded = [&](auto&& f) {
        try {
            f();
        } catch (const ConfigFault&) {
        }
    };
    if (c == "click") {
        auto* b = component_at(static_cast<Button*>(nullptr));
        if (!b) return failed(l, error.empty() ? "no Button at " + a[0] : error);
        guarded([&] { b->click(); });
    } else if (c == "slide") {
        auto* s = component_at(static_cast<Slider*>(nullptr));
        double v;
        if (!number(a[1], v)) return unusable(l, "slide needs a number");
        if (!s) return failed(l, error.empty() ? "no Slider at " + a[0] : error);
        if (s->interactable && s->is_active_and_enabled()) guarded([&] { s->set_value(static_cast<float>(v)); });
    } else if (c == "type") {
        auto* f = component_at(static_cast<InputField*>(nullptr));
        if (!f) return failed(l, error.empty() ? "no InputField at " + a[0] : error);
        if (f->is_active_and_enabled()) guarded([&] { f->type(a[1]); });
    } else if (c == "pointer") {
        static constexpr std::pair<std::string_view, PointerEvent> kinds[] = {
            {"enter", PointerEvent::Enter}, {"exit", PointerEvent::Exit}, {"down", PointerEvent::Down}, {"up", PointerEvent::Up}};
        const PointerEvent* e = nullptr;
        for (auto& k : kinds)
            if (k.first == a[0]) e = &k.second;
        if (!e) return unusable(l, "pointer takes enter, exit, down or up");
        if (!resolve_ref(world_, a[1], t, error)) return failed(l, error);
        GameObject* o = t.as_object();
        EventTrigger* trig = o ? o->get_component<EventTrigger>() : nullptr;
        if (!trig) return failed(l, "no EventTrigger at " + a[1]);
        guarded([&] { trig->raise(*e); });
    } else if (c == "move") {
        if (!resolve_ref(world_, a[0], t, error)) return failed(l, error);
        GameObject* o = t.as_object();
        if (!o) return failed(l, a[0] + " is not an object");
        Vector3 p;
        if (a.size() == 4) {
            double x, y, z;
            if (!number(a[1], x) || !number(a[2], y) || !number(a[3], z)) return unusable(l, "move REF X Y Z");
            p = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        } else if (a.size() == 2) {
            Target to;
            if (!resolve_ref(world_, a[1], to, error)) return failed(l, error);
            GameObject* d = to.as_object();
            if (!d) return failed(l, a[1] + " is not an object");
            p = d->transform().position();
        } else {
            return unusable(l, "move REF X Y Z, or move REF TO_REF");
        }
        o->transform().set_position(p);
    } else if (c == "set-active") {
        if (a[1] != "true" && a[1] != "false") return unusable(l, "set-active takes true or false");
        if (!resolve_ref(world_, a[0], t, error)) return failed(l, error);
        GameObject* o = t.as_object();
        if (!o) return failed(l, a[0] + " is not an object");
        guarded([&] { o->set_active(a[1] == "true"); });
    } else if (c == "set-field" || c == "static") {
        if (!resolve_ref(world_, a[0], t, error)) return failed(l, error);
        if (c == "static" && t.kind != Target::Kind::Static) return unusable(l, a[0] + " is not a static");
        Value v;
        if (!parse_value(world_, t.value_kind(), a[1], v, error)) return unusable(l, error);
        bool ok = false;
        guarded([&] { ok = t.set(v); });
        if (!ok) return failed(l, "cannot set " + a[0] + " to " + a[1]);
    } else if (c == "call") {
        std::string_view ref = a[0];
        size_t dot = ref.rfind('.');
        if (dot == std::string_view::npos) return unusable(l, "call Type.Op [ARGS]");
        const TypeInfo* type = world_.registry().find(ref.substr(0, dot));
        if (!type) return unusable(l, "unknown type '" + std::string(ref.substr(0, dot)) + "'");
        const OpInfo* op = type->op(ref.substr(dot + 1));
        if (!op) return unusable(l, type->name + " has no operation '" + std::string(ref.substr(dot + 1)) + "'");
        if (a.size() - 1 != op->params.size())
            return unusable(l, op->name + " takes " + std::to_string(op->params.size()) + " arguments");
        std::vector<Value> args(op->params.size());
        for (size_t i = 0; i < args.size(); ++i)
            if (!parse_value(world_, op->params[i]->kind(), a[i + 1], args[i], error)) return unusable(l, error);
        Component* comp = first_component(world_, *type);
        if (!comp) return failed(l, "no live " + type->name);
        guarded([&] { op->call(*comp, args); });
    } else if (c == "axis") {
        double v;
        if (!number(a[1], v)) return unusable(l, "axis NAME V");
        world_.input().set_axis(a[0], static_cast<float>(v));
    } else if (c == "button") {
        if (a[1] != "0" && a[1] != "1") return unusable(l, "button NAME 0|1");
        world_.input().set_button(a[0], a[1] == "1");
    } else if (c == "app") {
        if (a[0] != "foreground" && a[0] != "background") return unusable(l, "app foreground|background");
        world_.application_pause(a[0] == "background");
    } else if (c == "ads") {
        if (!AdsKnobs::set(world_, a[0], a[1], error)) return unusable(l, error);
    }
    return Outcome::Ok;
}

Runner::Outcome Runner::execute(const ScriptLine& l) {
    const std::string& c = l.command;
    const auto& a = l.args;
    std::string error;
    double d = 0;
    SavedState& store = world_.store();
    if (c == "store-int" || c == "store-float") {
        if (!number(a[1], d)) return unusable(l, c + " KEY NUMBER");
        if (c == "store-int") {
            if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return unusable(l, "store-int takes a 32-bit integer");
            store.set_int(a[0], static_cast<int>(d));
        } else {
            store.set_float(a[0], static_cast<float>(d));
        }
    } else if (c == "store-string") {
        store.set_string(a[0], a[1]);
    } else if (c == "load-scene") {
        if (!number(a[0], d) || d != std::floor(d) || d < 0 || d >= world_.content()->scene_count())
            return unusable(l, "load-scene takes a build index from 0 to " + std::to_string(world_.content()->scene_count() - 1));
        world_.load_scene(static_cast<int>(d));
    } else if (c == "advance") {
        if (!number(a[0], d) || d < 0) return unusable(l, "advance takes seconds >= 0");
        advance(d);
    } else if (c == "frames") {
        if (!number(a[0], d) || d < 0 || d != std::floor(d)) return unusable(l, "frames takes a whole number");
        run_frames(static_cast<int64_t>(d));
    } else if (c == "expect-log") {
        for (size_t i = log_cursor_; i < log_.size(); ++i)
            if (log_[i] == a[0]) {
                log_cursor_ = i + 1;
                return expect(l, true, {});
            }
        return expect(l, false, "not logged since the last match");
    } else if (c == "expect-active") {
        if (a[1] != "true" && a[1] != "false") return unusable(l, "expect-active REF true|false");
        Target t;
        if (!resolve_ref(world_, a[0], t, error)) return expect(l, false, error);
        GameObject* o = t.as_object();
        if (!o) return expect(l, false, a[0] + " is not an object");
        bool active = o->active_in_hierarchy();
        return expect(l, active == (a[1] == "true"), std::string("active in hierarchy is ") + (active ? "true" : "false"));
    } else if (c == "expect-text") {
        Target t;
        if (!resolve_ref(world_, a[0], t, error)) return expect(l, false, error);
        GameObject* o = t.as_object();
        const std::string* text = nullptr;
        if (Text* label = o ? o->get_component<Text>() : nullptr) text = &label->text();
        else if (InputField* field = o ? o->get_component<InputField>() : nullptr) text = &field->text();
        if (!text) return expect(l, false, a[0] + " has no Text");
        return expect(l, *text == a[1], "text is \"" + *text + "\"");
    } else if (c == "expect-int" || c == "expect-float") {
        if (!number(a[1], d)) return unusable(l, c + " KEY NUMBER");
        std::optional<StoredType> type = store.type_of(a[0]);
        if (!type) return expect(l, false, a[0] + " is missing");
        if (*type != (c == "expect-int" ? StoredType::Int : StoredType::Float))
            return expect(l, false, a[0] + " holds another type");
        double seen = c == "expect-int" ? store.get_int(a[0], 0) : store.get_float(a[0], 0);
        return expect(l, value_matches(Value::of(seen), a[1]), a[0] + " is " + Value::of(seen).to_string());
    } else if (c == "expect-string") {
        if (!store.has_key(a[0])) return expect(l, false, a[0] + " is missing");
        std::string seen = store.get_string(a[0], "\x01");
        return expect(l, seen == a[1], a[0] + " is \"" + seen + "\"");
    } else if (c == "expect-missing") {
        return expect(l, !store.has_key(a[0]), a[0] + " exists");
    } else if (c == "expect-field") {
        Target t;
        if (!resolve_ref(world_, a[0], t, error)) return expect(l, false, error);
        Value v = t.get();
        return expect(l, value_matches(v, a[1]), "value is " + v.to_string());
    } else if (c == "expect-scene") {
        if (!number(a[0], d)) return unusable(l, "expect-scene INDEX");
        return expect(l, world_.active_scene() == static_cast<int>(d), "active scene is " + std::to_string(world_.active_scene()));
    } else if (c == "expect-timescale") {
        if (!number(a[0], d)) return unusable(l, "expect-timescale V");
        Value v = Value::of(static_cast<double>(world_.time_scale()));
        return expect(l, value_matches(v, a[0]), "time scale is " + v.to_string());
    } else {
        return act(l);
    }
    return Outcome::Ok;
}

int Runner::run(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& l : lines) {
        if (world_.app().quit_requested()) break;
        if (execute(l) == Outcome::Unusable) return 2;
        if (!game_.content().last_error().empty() && !world_.scene_loaded()) {
            std::fprintf(err_, "%s\n", game_.content().last_error().c_str());
            return 2;
        }
    }
    return any_failed_ ? 1 : 0;
}

}  // namespace

int run_scenario(const RunOptions& options, std::FILE* out, std::FILE* err) {
    std::ifstream in(options.script_path);
    if (!in) {
        std::fprintf(err, "cannot read script %s\n", options.script_path.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptLine> lines;
    std::string error;
    if (!parse_script(text.str(), lines, error)) {
        std::fprintf(err, "%s: %s\n", options.script_path.c_str(), error.c_str());
        return 2;
    }
    if (options.fps <= 0 || options.fps > 1000) {
        std::fprintf(err, "--fps must be between 1 and 1000\n");
        return 2;
    }
    std::FILE* trace = nullptr;
    if (!options.trace_path.empty()) {
        trace = std::fopen(options.trace_path.c_str(), "w");
        if (!trace) {
            std::fprintf(err, "cannot write trace %s\n", options.trace_path.c_str());
            return 2;
        }
    }
    Game game;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<Runner> runner;
    // Both attach before the saved state opens, so expect-log can match a damaged-file report.
    bool ok = game.open({options.content_dir, options.save_path}, error, [&](World& w) {
        recorder = std::make_unique<Recorder>(w, trace, out);
        runner = std::make_unique<Runner>(game, *recorder, options.fps, err);
    });
    int status = 2;
    if (!ok) std::fprintf(err, "%s\n", error.c_str());
    else status = runner->run(lines);
    runner.reset();
    recorder.reset();
    if (trace) std::fclose(trace);
    return status;
}

}  // namespace cm
