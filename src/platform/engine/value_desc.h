/*
 * Turns typed C++ values into Value and back behind one type-erased interface. desc_of hands out
 * the shared descriptor for a type; its get and set take a void pointer, cast it to that type and,
 * for plain types, pass the work to the matching Leaf. Enums have a descriptor of their own that
 * needs no Leaf. A set checks the range first where there is one, then the Value's kind, and
 * returns false with the target untouched when either fails.
 */
#pragma once
// value_desc.h: how plain values (numbers, flags, text, vectors, colours, enums) read and write as a Value.
#include <concepts>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/binding.h"
#include "engine/registry.h"

namespace cm {

template <class T> struct Desc;
// One descriptor per type, built on first use and kept until the program ends, so callers may
// store the raw pointer without owning it. Desc has no general definition, so asking for an
// unsupported type fails to compile.
template <class T> const TypeDesc* desc_of() {
    static const Desc<T> d;
    return &d;
}

// The expression only has to compile: a type qualifies by having an accessible member called
// describe_record, and nothing is called.
template <class T>
concept Record = requires(T t) { T::describe_record; };

// What sets one plain value type apart: its kind and name, and how it reads from and into a Value.
template <class T> struct Leaf;
template <> struct Leaf<bool> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Bool;
    static constexpr const char* name = "bool";
    static Value get(bool b) { return Value::of(b); }
    // The comma expression assigns only after the kind has matched, then yields true; the other
    // leaves use the same pattern.
    static bool set(bool& out, const Value& v) { return v.kind == Value::Kind::Bool && (out = v.boolean, true); }
};
template <> struct Leaf<Flag> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Bool;
    static constexpr const char* name = "bool";
    static Value get(Flag f) { return Value::of(f.value); }
    static bool set(Flag& out, const Value& v) { return Leaf<bool>::set(out.value, v); }
};
template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
struct Leaf<N> {
    static constexpr TypeDesc::Kind kind = std::is_integral_v<N> ? TypeDesc::Kind::Int : TypeDesc::Kind::Float;
    static constexpr const char* name = std::is_integral_v<N> ? "int" : "float";
    static Value get(N n) { return Value::of(static_cast<double>(n)); }
    // The cast drops fractions, so 2.7 stored into an int becomes 2. No bounds are checked here;
    // Desc::set does that before calling.
    static bool set(N& out, const Value& v) {
        return v.kind == Value::Kind::Number && (out = static_cast<N>(v.number), true);
    }
};
template <> struct Leaf<std::string> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::String;
    static constexpr const char* name = "string";
    static Value get(const std::string& s) { return Value::of(s); }
    static bool set(std::string& out, const Value& v) { return v.kind == Value::Kind::Text && (out = v.text, true); }
};
template <> struct Leaf<Vector3> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Vector;
    static constexpr const char* name = "vector3";
    static constexpr int floats = 3;
    static Value get(Vector3 x) { return Value::of(x); }
    static bool set(Vector3& out, const Value& v) { return v.kind == Value::Kind::Vector && (out = v.vector, true); }
};
template <> struct Leaf<Vector2> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Vector;
    static constexpr const char* name = "vector2";
    static constexpr int floats = 2;
    // Value has only a three-part vector, so z goes out as 0 and is ignored on the way back in.
    static Value get(Vector2 x) { return Value::of(Vector3{x.x, x.y, 0}); }
    static bool set(Vector2& out, const Value& v) {
        return v.kind == Value::Kind::Vector && (out = {v.vector.x, v.vector.y}, true);
    }
};
// Rotations are written and read as Euler degrees.
template <> struct Leaf<Quaternion> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Rotation;
    static constexpr const char* name = "rotation";
    // Three, not four, because the numbers exchanged are the Euler angles rather than the
    // quaternion's own parts.
    static constexpr int floats = 3;
    static Value get(const Quaternion& q) { return Value::of(q.euler_angles()); }
    static bool set(Quaternion& out, const Value& v) {
        return v.kind == Value::Kind::Vector && (out = Quaternion::euler(v.vector), true);
    }
};
template <> struct Leaf<Color> {
    static constexpr TypeDesc::Kind kind = TypeDesc::Kind::Color;
    static constexpr const char* name = "color";
    static constexpr int floats = 4;
    static Value get(Color c) { return Value::of(c); }
    static bool set(Color& out, const Value& v) { return v.kind == Value::Kind::Color && (out = v.color, true); }
};

template <class T>
concept LeafValue = requires { Leaf<T>::kind; };

// An int type's whole span, an enum's values; null for other types.
template <class T> const Range* default_range() {
    // For uint8_t this gives 0 to 255. Floating-point types fall through to null, which means no
    // limit.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        static constexpr Range r{static_cast<double>(std::numeric_limits<T>::lowest()),
                                 static_cast<double>(std::numeric_limits<T>::max())};
        return &r;
    } else if constexpr (std::is_enum_v<T>) {
        return &EnumRange<T>::range;
    } else {
        return nullptr;
    }
}

template <LeafValue T> struct Desc<T> : TypeDesc {
    Kind kind() const override { return Leaf<T>::kind; }
    std::string name() const override { return Leaf<T>::name; }
    Value get(const void* p) const override { return Leaf<T>::get(*static_cast<const T*>(p)); }
    bool set(void* p, const Value& v) const override {
        // The virtual call lets RangedDesc narrow the bounds while reusing this set. Checking
        // before the Leaf's cast matters, since converting a double that the integer type can't
        // hold is undefined.
        const Range* r = range();
        if (r && v.kind == Value::Kind::Number && !r->holds(v.number)) return false;
        return Leaf<T>::set(*static_cast<T*>(p), v);
    }
    const Range* range() const override { return default_range<T>(); }
    int floats() const override {
        // Leaves that declare no floats, such as plain numbers, report 0.
        if constexpr (requires { Leaf<T>::floats; })
            return Leaf<T>::floats;
        else
            return 0;
    }
};

// Enums read and write as their integer value, only within their range.
template <class E>
    requires std::is_enum_v<E>
struct Desc<E> : TypeDesc {
    Kind kind() const override { return Kind::Enum; }
    std::string name() const override { return "enum"; }
    Value get(const void* p) const override { return Value::of(static_cast<double>(*static_cast<const E*>(p))); }
    bool set(void* p, const Value& v) const override {
        // The last test rejects fractions: 1.5 casts to 1, which differs, so nothing is written.
        // The range test comes first so that out-of-range numbers are turned away before the cast
        // to int.
        if (v.kind != Value::Kind::Number || !range()->holds(v.number) || v.number != static_cast<int>(v.number))
            return false;
        *static_cast<E*>(p) = static_cast<E>(static_cast<int>(v.number));
        return true;
    }
    const Range* range() const override { return default_range<E>(); }
};

// A number field registered with narrower bounds than its type's.
template <class N> struct RangedDesc final : Desc<N> {
    explicit RangedDesc(Range r) : bounds(r) {}
    // Points into this object, so the pointer is good only while the descriptor lives.
    const Range* range() const override { return &bounds; }
    Range bounds;
};

}  // namespace cm
