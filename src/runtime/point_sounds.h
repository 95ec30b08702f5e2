#pragma once
// point_sounds.h: sounds played at world points, kept for the mixer in a ring of the latest, and
// the world's count of sounds started, by which the mixer tells a new one-shot from one it heard.
#include <array>
#include <cstdint>

#include "engine/assets.h"
#include "engine/math.h"

namespace cm {

class PointSounds {
public:
    struct Entry {
        AssetRef clip = nullptr;
        Vector3 position{};
        float volume = 1;
        bool placed = true;   // heard from its position; else alike everywhere (the interface's)
        uint64_t serial = 0;  // from 1; the mixer starts those newer than it has seen
    };
    static constexpr int kSlots = 64;

    void push(AssetRef clip, Vector3 position, float volume, bool placed) {
        Entry& e = ring_[next_ % kSlots];
        e = {clip, position, volume, placed, ++next_};
    }
    uint64_t latest() const { return next_; }
    uint64_t next_stamp() { return ++stamps_; }
    uint64_t last_stamp() const { return stamps_; }
    // The entry of that serial; it is overwritten once kSlots newer ones came.
    const Entry& at(uint64_t serial) const { return ring_[(serial - 1) % kSlots]; }

private:
    std::array<Entry, kSlots> ring_{};
    uint64_t next_ = 0;
    uint64_t stamps_ = 0;
};

}  // namespace cm
