#pragma once
// mixer.h: the world's audio sources mixed into stereo samples, one frame's worth per call, on
// the game's clock: the same build and script give the same samples.
#include <array>
#include <cstdint>
#include <span>

#include "engine/audio.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace cm {
class World;
}

namespace cm::audio {

struct Clip;
class ClipBank;

class Mixer {
public:
    static constexpr int kRate = 48000;
    static constexpr int kMaxVoices = 32;  // heard at once; the rest keep time in silence

    explicit Mixer(const ClipBank& clips) : clips_(clips) {}

    // Samples per channel that frame number `frame` (from 1) covers at fps; the sum over frames
    // never drifts from the clock.
    static int samples_for_frame(int64_t frame, int fps);

    // The frame the world just ran, into out: interleaved left and right.
    void mix(World& world, std::span<float> out);

    // Voices mixed in the last call.
    int audible_voices() const { return audible_; }

private:
    enum class Kind : uint8_t { Free, Clip, OneShot, Point };
    struct Voice {
        Kind kind = Kind::Free;
        const AudioSource* source = nullptr;  // read only while the frame's walk finds it
        ObjectId object{};
        uint64_t serial = 0;
        const audio::Clip* clip = nullptr;
        double cursor = 0;  // in samples of the clip
        bool loop = false;
        bool seen = false;  // found in this frame's walk
        bool done = false;  // ran out while its source still plays it
        float pitch = 1;
        float volume = 1;
        float scale = 1;  // a one-shot's own volume
        bool follows_settings = false;
        AudioChannel channel = AudioChannel::Sound;
        int priority = 128;
        float spatial = 0, min_distance = 1, max_distance = 100;
        Vector3 position{};
        float gain[2] = {0, 0};    // at the end of the last block
        float target[2] = {0, 0};  // at the end of this one
    };
    static constexpr int kSlots = 96;

    struct Listener {
        bool placed = false;
        Vector3 position{}, right{1, 0, 0};
    };

    void read_channels(World& world);
    void walk_sources(World& world);
    void take_source(const GameObject& object, const AudioSource& source);
    void take_point_sounds(World& world);
    Voice* find(const AudioSource& source, ObjectId object, Kind kind, uint64_t serial);
    Voice* start(Kind kind, const audio::Clip* clip);
    void set_target(Voice& v, const Listener& listener) const;
    void choose_audible();
    void render(Voice& v, std::span<float> out);
    void limit(std::span<float> out);

    const ClipBank& clips_;
    std::array<Voice, kSlots> voices_{};
    std::array<int, kSlots> order_{};
    float channel_gain_[2] = {1, 1};  // by AudioChannel
    uint64_t channels_read_at_ = 0;   // the store's write count when they were read (0: never)
    uint64_t last_stamp_ = 0;         // one-shots stamped up to here were seen
    uint64_t last_point_ = 0;
    float limiter_ = 1;
    int audible_ = 0;
    Listener listener_;
};

}  // namespace cm::audio
