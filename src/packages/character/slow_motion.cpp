// slow_motion.cpp: the framework's slow motion, timed on real time.
#include <algorithm>

#include "character_combat.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

void SlowMotion::start(World& world, float factor, float length) {
    auto* slow = world.find_object_of_type<SlowMotion>(false);
    if (!slow) slow = &world.create_object("SlowMotion").add_component<SlowMotion>();
    slow->Begin(factor, length);
}

void SlowMotion::Begin(float new_factor, float length) {
    stop_all_sequences();
    factor = std::max(new_factor, 0.0f);
    timeLeft = std::max(length, 0.0f);
    isActive = true;
    world().set_time_scale(factor);
    start_sequence(run());
}

// Counts real frame time, so the slow motion lasts its length whatever the time scale. At the
// end the time scale goes back to 1 only if it is still this slow motion's: a pause (or anything
// else) that set it meanwhile keeps its own.
Sequence SlowMotion::run() {
    while (timeLeft > 0) {
        co_await next_frame();
        timeLeft = std::max(timeLeft - world().unscaled_delta_time(), 0.0f);
    }
    isActive = false;
    if (world().time_scale() == factor) world().set_time_scale(1);
}

void SlowMotion::describe(TypeBuilder<SlowMotion>& t) {
    t.field("isActive", &SlowMotion::isActive)
        .field("factor", &SlowMotion::factor)
        .field("timeLeft", &SlowMotion::timeLeft)
        .op("Begin", &SlowMotion::Begin)
        .static_op("Start", &SlowMotion::start);
}

}  // namespace cm
