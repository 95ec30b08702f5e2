// component.cpp: enabling, sequences and delayed calls of a component.
#include "engine/component.h"

#include "engine/registry.h"
#include "runtime/world_state.h"

namespace cm {

// Before the component has awoken, or while its object is inactive in the hierarchy, only the flag
// changes. The flag is stored before the world is told, so code run by enable or disable already
// reads the new value.
void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->active_in_hierarchy() || !engine_.awoken) return;
    WorldState& s = WorldState::of(world());
    if (enabled)
        s.enable(*this);
    else
        s.disable(*this);
}

SequenceId Component::start_sequence(Sequence seq) {
    return WorldState::of(world()).scheduler.start(*this, std::move(seq));
}

void Component::stop_all_sequences() { WorldState::of(world()).scheduler.stop_all(*this); }

void Component::stop_sequence(SequenceId id) { WorldState::of(world()).scheduler.stop_one(*this, id); }

// A name that is unknown or takes parameters is logged and dropped, not thrown, so the caller
// carries on with nothing scheduled.
void Component::invoke(std::string_view operation, double seconds) {
    const OpInfo* op = type_->op(operation);
    if (!op || !op->params.empty()) {
        world().log().error("delayed call: " + type_->name + " on '" + object_->name() + "' has no operation '" +
                            std::string(operation) + "' without arguments");
        return;
    }
    WorldState::of(world()).scheduler.invoke(*this, *op, seconds);
}

void Component::cancel_invoke() { WorldState::of(world()).scheduler.cancel_invokes(*this); }

}  // namespace cm
