#pragma once
// value.h: a field or argument value as the registry, the bindings and the runner pass it around.
#include <string>

#include "engine/math.h"

namespace cm {

class GameObject;
class Component;

struct Value {
    enum class Kind { None, Bool, Number, Text, Vector, Color, Object, Component };
    Kind kind = Kind::None;
    bool boolean = false;
    double number = 0;
    std::string text;
    Vector3 vector{};
    Color color{};
    GameObject* object = nullptr;
    Component* component = nullptr;

    static Value none() { return {}; }
    static Value of(bool b) {
        Value v;
        v.kind = Kind::Bool;
        v.boolean = b;
        return v;
    }
    static Value of(double n) {
        Value v;
        v.kind = Kind::Number;
        v.number = n;
        return v;
    }
    static Value of(std::string s) {
        Value v;
        v.kind = Kind::Text;
        v.text = std::move(s);
        return v;
    }
    static Value of(Vector3 x) {
        Value v;
        v.kind = Kind::Vector;
        v.vector = x;
        return v;
    }
    static Value of(Color c) {
        Value v;
        v.kind = Kind::Color;
        v.color = c;
        return v;
    }
    static Value of(GameObject* o) {
        Value v;
        v.kind = Kind::Object;
        v.object = o;
        return v;
    }
    static Value of_component(Component* c);

    // Numbers in shortest form, vectors and colours joined by commas, objects by their path.
    std::string to_string() const;
};

}  // namespace cm
