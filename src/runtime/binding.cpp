// binding.cpp: running a control's bound operations.
#include "engine/binding.h"

#include <array>

#include "engine/fault.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm {

// Runs the bindings in list order. A fault in one throws out of the loop, so those after it do not
// run. event_arg may be null.
void invoke_bindings(const Bindings& bindings, const Value* event_arg) {
    for (const Binding& b : bindings) {
        GameObject& target = b.target.checked();
        if (b.set_parent) {
            GameObject* parent = b.object_arg.get();
            target.transform().set_parent(parent ? &parent->transform() : nullptr, true);
            continue;
        }
        if (!b.type) {
            target.set_active(b.arg.boolean);
            continue;
        }
        // Looked up at each call, though load_bindings found it once: the component may have gone
        // since.
        Component* c = target.get_component(*b.type);
        if (!c) config_fault(&target.world(), "missing reference: " + b.type->name + " on '" + target.name() + "'");
        std::array<Value, 1> args;
        size_t n = 0;
        // The binding's own argument wins over the event's. A slider's new value reaches a
        // one-parameter operation only when the binding names no argument.
        if (b.has_object_arg)
            args[n++] = Value::of(b.object_arg.get());
        else if (b.has_arg)
            args[n++] = b.arg;
        else if (event_arg && b.op->params.size() == 1)
            args[n++] = *event_arg;
        b.op->call(*c, std::span<const Value>(args.data(), n));
    }
}

}  // namespace cm
