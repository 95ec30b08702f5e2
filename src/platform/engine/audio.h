#pragma once
// audio.h: audio sources playing clips from the asset table.
#include "engine/assets.h"
#include "engine/component.h"

namespace cm {

template <class T> class TypeBuilder;

class AudioSource : public Component {
public:
    static void describe(TypeBuilder<AudioSource>&);
    void play();
    // Plays shot once beside `clip`, which stays as it is; stop() ends it too.
    void play_one_shot(AssetRef shot);
    // The clip of the last one-shot play; null before the first.
    AssetRef one_shot_clip() const { return one_shot_; }
    void stop();
    // A clip without loop stops by itself after its length; a one-shot always does (at once without one).
    bool is_playing() const;
    void set_playing(bool playing) { playing ? play() : stop(); }
    void on_enable() override;
    void on_disable() override;

    AssetRef clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

private:
    bool playing_ = false;
    double started_at_ = 0;
    AssetRef one_shot_ = nullptr;
    bool one_shot_playing_ = false;
    double one_shot_at_ = 0;
};

}  // namespace cm
