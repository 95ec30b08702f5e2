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
    void stop();
    // A clip without loop stops by itself after its length.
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
};

}  // namespace cm
