#pragma once
// handle.h: generation-checked ids of engine objects; a zero generation is null.
#include <cstdint>

namespace cm {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool is_null() const { return generation == 0; }
    bool operator==(const ObjectId&) const = default;
};

struct SequenceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool is_null() const { return generation == 0; }
    bool operator==(const SequenceId&) const = default;
};

}  // namespace cm
