// analytics_sink.cpp: analytics events to the trace and to an optional JSON-lines file.
#include "packages/analytics/analytics_sink.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
Analytics* Analytics::of(const World& world) { return AnalyticsSink::of(world); }

AnalyticsSink* AnalyticsSink::of(const World& world) { return world.find_object_of_type<AnalyticsSink>(); }

void AnalyticsSink::log_event(std::string_view name, std::string_view parameter, std::string_view value) {
    std::pair<std::string_view, Value> fields[] = {{"name", Value::of(std::string(name))},
                                                   {"param", Value::of(std::string(parameter))},
                                                   {"value", Value::of(std::string(value))}};
    // The trace gets the event whether or not a file is open.
    world().emit("analytics", fields);
    if (!file_.is_open()) return;
    nlohmann::json j = {{"rt", world().real_time()}, {"name", name}, {"param", parameter}, {"value", value}};
    // Text that is not valid UTF-8 gets replacement characters instead of making dump throw. Line
    // breaks inside values are escaped, so each event stays on one line.
    file_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushing after each event brings a write failure to light at once instead of at some later
    // event.
    file_.flush();
    if (file_) return;
    write_error_ = "cannot write analytics " + path_ + ": " + std::strerror(errno);
    // After a failure the file stays closed and events go to the trace only, until write_to opens
    // one again.
    file_.close();
}

bool AnalyticsSink::write_to(const std::string& path, std::string& error) {
    // Opened in append mode and into a local stream, so earlier contents are kept and a failed
    // open leaves the current file in use.
    std::ofstream f(path, std::ios::app);
    if (!f) {
        error = "cannot write analytics to " + path;
        return false;
    }
    file_ = std::move(f);
    path_ = path;
    write_error_.clear();
    return true;
}

void AnalyticsSink::describe(TypeBuilder<AnalyticsSink>& t) { t.field("isInitialized", &AnalyticsSink::isInitialized); }

AnalyticsSink& attach_analytics(World& world) {
    GameObject& o = world.create_object("Analytics");
    auto& sink = o.add_component<AnalyticsSink>();
    world.keep_alive(o);
    return sink;
}

}  // namespace cm
