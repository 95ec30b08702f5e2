#pragma once
// analytics.h: the analytics SDK as the game uses it: events of one text parameter, and the
// handler's flag that says whether analytics has been initialised.
#include <string_view>

namespace cm {

class World;

class Analytics {
public:
    // The analytics of this world; nullptr when it has none (or it is gone).
    static Analytics* of(const World& world);

    // The analytics handler has finished initialising; events sent before are the caller's to drop.
    virtual bool initialized() const = 0;
    virtual void log_event(std::string_view name, std::string_view parameter, std::string_view value) = 0;

protected:
    ~Analytics() = default;
};

}  // namespace cm
