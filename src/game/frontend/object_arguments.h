#pragma once
// object_arguments.h: calls operations that take a scene object, for controls to bind to.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;
struct RecordInfo;

// One call: operation `op` of the `type` component on `target`, given `argument`.
struct ObjectCall {
    static void describe_record(RecordInfo& r);
    Ref<GameObject> target;
    std::string type;
    std::string op;
    Ref<GameObject> argument;
};

// Scene bindings carry only constants (numbers, texts, vectors, colours); a control that must
// hand an object to an operation binds Run of this component instead.
class ObjectArguments : public Component {
public:
    static void describe(TypeBuilder<ObjectArguments>& t);
    // Makes every call in order; a fault abandons the rest.
    void Run();

    List<ObjectCall> calls;
};

}  // namespace cm
