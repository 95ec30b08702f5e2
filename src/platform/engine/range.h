#pragma once
// range.h: the bounds a number field keeps, and the values each enum a field holds may take.

namespace cm {

// Inclusive bounds of a number field or of an enum's values.
struct Range {
    double min = 0;
    double max = 0;
    bool holds(double v) const { return v >= min && v <= max; }
};

// Bounds only scene files are held to (see TypeBuilder::field).
struct SceneRange {
    Range bounds;
};

// Every enum a field or parameter holds specialises this, usually as EnumUpTo<its last value>,
// so that neither a scene nor the runner can store another value.
template <class E> struct EnumRange;
template <auto Last> struct EnumUpTo {
    static constexpr Range range{0, static_cast<double>(Last)};
};

}  // namespace cm
