// recorder.cpp: trace lines (nlohmann-json) and the console account.
#include "app/recorder.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>

#include "runtime/host.h"

namespace cm {
namespace {

// Turns what happens in the world into lines, either JSON objects in a trace file or readable text
// on the console. The on_ handlers prepare both the fields and the console wording, and write
// picks the form: the trace wins when there is one. The constructor hooks the recorder into the
// world's log and host, and the destructor unhooks it, so the world must outlive the recorder.
// Console output carries state between calls to fold repeated lines, while trace output remembers
// the first write error.
nlohmann::json to_json(const Value& v) {
    switch (v.kind) {
    case Value::Kind::None: return nullptr;
    case Value::Kind::Bool: return v.boolean;
    case Value::Kind::Number:
        // Whole numbers go out as JSON integers, so 3.0 is written as 3 while 2.5 keeps its
        // fraction.
        if (v.number == static_cast<double>(static_cast<int64_t>(v.number)) && std::abs(v.number) < 9e15)
            return static_cast<int64_t>(v.number);
        return v.number;
    default: return v.to_string();
    }
}

}  // namespace

Recorder::Recorder(World& world, std::FILE* trace, std::FILE* out) : world_(world), trace_(trace), out_(out) {
    // The sink captures this, so the token is kept for the destructor to remove it before the
    // recorder is gone.
    log_token_ = world_.log().add_sink([this](LogLevel l, std::string_view t) { on_log(l, t); });
    host(world_).set_observer(this);
}

Recorder::~Recorder() {
    // A count still pending would otherwise be lost. It is printed with the world's time, so the
    // world must still exist here.
    if (out_ && !trace_) flush_repeats();
    world_.log().remove_sink(log_token_);
    host(world_).set_observer(nullptr);
}

void Recorder::write(std::string_view ev, std::span<const Field> fields, std::string_view console) {
    if (trace_) {
        nlohmann::json j;
        j["frame"] = world_.frame_count();
        j["rt"] = world_.real_time();
        j["gt"] = world_.time();
        j["ev"] = ev;
        // The json object sorts its keys, so the order of insertion does not show in the output
        // line.
        for (const auto& [k, v] : fields) j[std::string(k)] = to_json(v);
        // Indent -1 keeps the object on one line, and the replace handler substitutes invalid
        // UTF-8 where dump would otherwise throw.
        std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Only the first errno is kept; later lines are still attempted.
        if (std::fprintf(trace_, "%s\n", line.c_str()) < 0 && !trace_errno_) trace_errno_ = errno;
    } else if (out_) {
        // A line said every frame (a check in an update) folds into one count.
        if (console == last_console_) {
            // The same text three times in a row prints once, followed later by "2 more times".
            ++repeats_;
            return;
        }
        // This must come before the new line is printed, since the count speaks of "the line
        // above".
        flush_repeats();
        last_console_.assign(console);
        std::fprintf(out_, "[%9.3f] %.*s\n", world_.time(), static_cast<int>(console.size()), console.data());
    }
}

bool Recorder::flush() {
    if (trace_ && std::fflush(trace_) != 0 && !trace_errno_) trace_errno_ = errno;
    return trace_errno_ == 0;
}

void Recorder::flush_repeats() {
    if (repeats_ > 0) std::fprintf(out_, "[%9.3f] (the line above %d more times)\n", world_.time(), repeats_);
    repeats_ = 0;
}

void Recorder::on_scene(int index) {
    Field f[] = {{"index", Value::of(static_cast<double>(index))}};
    write("scene", f, "scene " + std::to_string(index) + " loaded");
}

void Recorder::on_active(const GameObject& o, bool value) {
    Field f[] = {{"path", Value::of(o.path())}, {"value", Value::of(value)}};
    write("active", f, (value ? "show " : "hide ") + o.path());
}

void Recorder::on_text(const GameObject& o, std::string_view value) {
    Field f[] = {{"path", Value::of(o.path())}, {"value", Value::of(std::string(value))}};
    write("text", f, "text " + o.path() + " = \"" + std::string(value) + "\"");
}

void Recorder::on_store(std::string_view key, StoredType type, std::string_view value) {
    // Non-string values must be numeric text, because std::stod throws on anything else.
    Value v = type == StoredType::String ? Value::of(std::string(value)) : Value::of(std::stod(std::string(value)));
    Field f[] = {
        {"key", Value::of(std::string(key))}, {"type", Value::of(std::string(stored_type_name(type)))}, {"value", v}};
    write("store", f, "saved " + std::string(key) + " = " + std::string(value));
}

void Recorder::on_timescale(float value) {
    Field f[] = {{"value", Value::of(static_cast<double>(value))}};
    write("timescale", f, "time scale " + Value::of(static_cast<double>(value)).to_string());
}

void Recorder::on_url(std::string_view url) {
    Field f[] = {{"url", Value::of(std::string(url))}};
    write("url", f, "open " + std::string(url));
}

void Recorder::on_quit() { write("quit", {}, "quit"); }

void Recorder::on_event(std::string_view ev, std::span<const Field> fields) {
    std::string console(ev);
    for (const auto& [k, v] : fields) console += " " + std::string(k) + "=" + v.to_string();
    write(ev, fields, console);
}

void Recorder::on_log(LogLevel level, std::string_view text) {
    Field f[] = {{"level", Value::of(std::string(level_name(level)))}, {"text", Value::of(std::string(text))}};
    std::string console = level == LogLevel::Normal ? "log: " : std::string(level_name(level)) + ": ";
    write("log", f, console + std::string(text));
}

void Recorder::on_expect(int line, bool ok, std::string_view message) {
    Field f[] = {{"line", Value::of(static_cast<double>(line))},
                 {"ok", Value::of(ok)},
                 {"message", Value::of(std::string(message))}};
    // Without a trace nothing is written; the check also keeps the empty console text from being
    // printed as a blank line.
    if (trace_) write("expect", f, {});
}

}  // namespace cm
