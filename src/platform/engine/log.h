#pragma once
// log.h: the diagnostic log: three levels, fanned out to any number of sinks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

enum class LogLevel { Normal, Warning, Error };

// "normal", "warning" or "error", as the trace writes it.
std::string_view level_name(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Returns a token for remove_sink.
    int add_sink(Sink sink);
    void remove_sink(int token);

    void write(LogLevel level, std::string_view text) const;
    void info(std::string_view text) const { write(LogLevel::Normal, text); }
    void warning(std::string_view text) const { write(LogLevel::Warning, text); }
    void error(std::string_view text) const { write(LogLevel::Error, text); }

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int next_token_ = 1;
};

// Keeps every line written while it lives; for tests and the runner's expect-log.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    Log& log_;
    int token_;
    std::vector<Line> lines_;
};

}  // namespace cm
