// log.cpp: log fan-out and the capture sink.
#include "engine/log.h"

#include <algorithm>

namespace cm {

// Passes each log line to the registered sinks in the order they were added; LogCapture is one
// that keeps the lines for queries. Its sink holds a pointer to the capture, so the destructor
// removes it by token, and the log must outlive the capture.
std::string_view level_name(LogLevel level) {
    switch (level) {
    case LogLevel::Normal: return "normal";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "normal";
}

int Log::add_sink(Sink sink) {
    sinks_.emplace_back(next_token_, std::move(sink));
    return next_token_++;
}

void Log::remove_sink(int token) {
    std::erase_if(sinks_, [token](const auto& s) { return s.first == token; });
}

void Log::write(LogLevel level, std::string_view text) const {
    for (const auto& [token, sink] : sinks_) sink(level, text);
}

LogCapture::LogCapture(Log& log)
    : log_(log), token_(log.add_sink([this](LogLevel l, std::string_view t) {
          // Copied, since the view may not outlive the call.
          lines_.push_back({l, std::string(t)});
      })) {}

LogCapture::~LogCapture() { log_.remove_sink(token_); }

// Compares whole lines: "disk" does not match "disk full".
bool LogCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace cm
