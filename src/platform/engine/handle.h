#pragma once
// handle.h: generation-checked ids of engine objects; a zero generation is null.
#include <bit>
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
    // One comparison of both halves: a resume checks its sequence with this.
    bool operator==(const SequenceId& o) const { return std::bit_cast<uint64_t>(*this) == std::bit_cast<uint64_t>(o); }
};

}  // namespace cm
