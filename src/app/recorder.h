#pragma once
// recorder.h: writes what the game does as trace lines (JSON) or as a readable console account.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/world.h"

namespace cm {

class Recorder final : public WorldObserver {
public:
    // trace: a JSON-lines file, or null for the console account on out.
    Recorder(World& world, std::FILE* trace, std::FILE* out);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void on_scene(int build_index) override;
    void on_active(const GameObject& o, bool value) override;
    void on_text(const GameObject& o, std::string_view value) override;
    void on_store(std::string_view key, StoredType type, std::string_view value) override;
    void on_timescale(float value) override;
    void on_url(std::string_view url) override;
    void on_quit() override;
    void on_event(std::string_view ev, std::span<const std::pair<std::string_view, Value>> fields) override;
    void on_log(LogLevel level, std::string_view text);
    void on_expect(int line, bool ok, std::string_view message);
    // Hands what was written to the trace file to the system; false (errno kept) once a write failed.
    bool flush();
    int trace_errno() const { return trace_errno_; }

private:
    using Field = std::pair<std::string_view, Value>;
    void write(std::string_view ev, std::span<const Field> fields, std::string_view console);
    void flush_repeats();

    World& world_;
    std::FILE* trace_;
    std::FILE* out_;
    int log_token_ = 0;
    std::string last_console_;
    int repeats_ = 0;
    int trace_errno_ = 0;
};

}  // namespace cm
