// value.cpp: values as text.
#include "engine/value.h"

#include <charconv>

#include "engine/component.h"
#include "engine/game_object.h"

namespace cm {
namespace {

// Turns a Value into text and wraps a component as one. Numbers take the shortest form that reads
// back to the same double; vectors and colors go through the same routine, part by part, with
// commas between.
std::string number_text(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string joined(std::initializer_list<float> xs) {
    std::string s;
    for (float x : xs) {
        if (!s.empty()) s += ',';
        s += number_text(x);
    }
    return s;
}

}  // namespace

Value Value::of_component(Component* c) {
    Value v;
    v.kind = Kind::Component;
    v.component = c;
    // The owner is stored beside the component because to_string() prints a component as its
    // object's path. A null component gives "none".
    v.object = c ? &c->game_object() : nullptr;
    return v;
}

std::string Value::to_string() const {
    switch (kind) {
    case Kind::None: return "none";
    case Kind::Bool: return boolean ? "true" : "false";
    case Kind::Number: return number_text(number);
    case Kind::Text: return text;
    case Kind::Vector: return joined({vector.x, vector.y, vector.z});
    case Kind::Color: return joined({color.r, color.g, color.b, color.a});
    case Kind::Object:
    case Kind::Component: return object ? object->path() : "none";
    }
    return "none";
}

}  // namespace cm
