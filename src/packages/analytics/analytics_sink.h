#pragma once
// analytics_sink.h: the analytics stand-in: events go to the trace and, when asked, to a JSON-lines file.
#include <fstream>
#include <string>
#include <string_view>

#include "analytics.h"
#include "engine/component.h"

namespace cm {

template <class T> class TypeBuilder;

class AnalyticsSink : public Component, public Analytics {
public:
    static void describe(TypeBuilder<AnalyticsSink>& t);
    static AnalyticsSink* of(const World& world);

    bool initialized() const override { return isInitialized; }
    void log_event(std::string_view name, std::string_view parameter, std::string_view value) override;
    // Appends every later event to path as one JSON object per line; false with a message when it cannot.
    bool write_to(const std::string& path, std::string& error);
    // Why an event could not be written to that file (a full disk); empty while every one was.
    const std::string& write_error() const { return write_error_; }

    // The analytics handler's flag: set from the start of the process unless the runner clears it.
    bool isInitialized = true;

private:
    std::ofstream file_;
    std::string path_;
    std::string write_error_;
};

// Creates the world's analytics on its own kept-alive object.
AnalyticsSink& attach_analytics(World& world);

}  // namespace cm
