// object_arguments.cpp: operations with an object argument, looked up by name when run.
#include "game/frontend/object_arguments.h"

#include "engine/fault.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

// Runs a configured list of calls whose component type and operation are given as text. For each
// record, Run resolves the target, the type, the component on that target and then the operation,
// checks the operation's signature, and passes the argument object. Names are resolved again on
// every run, so a wrong one shows up when its call is reached, after earlier calls have taken
// effect.
void ObjectCall::describe_record(RecordInfo& r) {
    r.name = "ObjectCall";
    record_field(r, "target", &ObjectCall::target);
    record_field(r, "type", &ObjectCall::type);
    record_field(r, "op", &ObjectCall::op);
    record_field(r, "argument", &ObjectCall::argument);
}

void ObjectArguments::Run() {
    using Kind = TypeDesc::Kind;
    for (ObjectCall& call : calls) {
        GameObject& target = call.target.checked();
        const TypeInfo* type = world().registry().find(call.type);
        Component* component = type ? target.get_component(*type) : nullptr;
        // The next step dereferences type, so this relies on config_fault not returning.
        if (!component) config_fault(&world(), "ObjectArguments: no " + call.type + " on '" + target.name() + "'");
        const OpInfo* op = type->op(call.op);
        // The null test comes first because the parameter checks read through op. Exactly one
        // parameter is accepted, of object or component kind; in both cases the value passed is
        // made from the GameObject.
        if (!op || op->params.size() != 1 ||
            (op->params[0]->kind() != Kind::Object && op->params[0]->kind() != Kind::Component))
            config_fault(&world(), "ObjectArguments: " + call.type + " has no operation '" + call.op +
                                       "' taking an object");
        const Value arg = Value::of(&call.argument.checked());
        op->call(*component, std::span<const Value>(&arg, 1));
    }
}

void ObjectArguments::describe(TypeBuilder<ObjectArguments>& t) {
    t.field("calls", &ObjectArguments::calls).op("Run", &ObjectArguments::Run);
}

}  // namespace cm
