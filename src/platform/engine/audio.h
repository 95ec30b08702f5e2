#pragma once
// audio.h: audio sources playing clips from the asset table, heard through the mixer.
#include <array>
#include <cstdint>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/range.h"

namespace cm {

template <class T> class TypeBuilder;

// The mixer's two channels; each has the volume of its setting.
enum class AudioChannel { Sound, Music };
template <> struct EnumRange<AudioChannel> : EnumUpTo<AudioChannel::Music> {};

class AudioSource : public Component {
public:
    // A one-shot as the mixer sees it: serials count up from 1, one per play_one_shot.
    struct OneShot {
        AssetRef clip = nullptr;
        float volume = 1;
        uint32_t serial = 0;
        uint64_t stamp = 0;  // the world's count of sounds started, this one included
    };
    static constexpr int kOneShotSlots = 4;

    static void describe(TypeBuilder<AudioSource>&);
    void play();
    // Plays shot once beside `clip`, which stays as it is; stop() ends it too.
    void play_one_shot(AssetRef shot, float volume_scale = 1);
    // The clip of the last one-shot play; null before the first.
    AssetRef one_shot_clip() const { return one_shot_; }
    void stop();
    // A clip without loop stops by itself after its length; a one-shot always does (at once without one).
    bool is_playing() const;
    void set_playing(bool playing) { playing ? play() : stop(); }
    void on_enable() override;
    void on_disable() override;

    // A sound at a world point that outlives whatever made it (a shot, an impact, a step).
    static void play_clip_at_point(World& world, AssetRef clip, Vector3 position, float volume = 1);
    // The same, heard alike everywhere (the interface's clicks).
    static void play_clip(World& world, AssetRef clip, float volume = 1);

    // For the mixer: each play() and stop() counts, so a restart is heard as one.
    uint32_t play_serial() const { return play_serial_; }
    // Whether the looping or timed clip is on (one-shots aside).
    bool clip_playing() const;
    const std::array<OneShot, kOneShotSlots>& one_shots() const { return one_shots_; }
    uint32_t one_shot_serial() const { return one_shot_serial_; }
    // One-shots up to this serial were ended by stop().
    uint32_t one_shots_stopped_through() const { return one_shots_stopped_; }

    AssetRef clip = nullptr;
    float volume = 1;
    float pitch = 1;  // playback rate; 2 is an octave up
    bool loop = false;
    bool playOnAwake = false;
    AudioChannel channel = AudioChannel::Sound;
    // Its volume is the setting itself (a slider sets it), so the channel's is not applied again.
    bool followsSettings = false;
    float spatialBlend = 0;   // 0 heard alike everywhere, 1 placed at its object
    float minDistance = 1;    // full volume up to here, then falling as 1/distance
    float maxDistance = 100;  // silent beyond
    int priority = 128;       // 0 is kept first when voices run short

private:
    bool playing_ = false;
    double started_at_ = 0;
    uint32_t play_serial_ = 0;
    AssetRef one_shot_ = nullptr;
    bool one_shot_playing_ = false;
    double one_shot_at_ = 0;
    std::array<OneShot, kOneShotSlots> one_shots_{};
    uint32_t one_shot_serial_ = 0;
    uint32_t one_shots_stopped_ = 0;
};

}  // namespace cm
