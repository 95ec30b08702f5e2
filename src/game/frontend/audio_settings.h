#pragma once
// audio_settings.h: the music, sound and sensitivity sliders that the menu and a level both own.
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;

// Base of MainMenu and Gameplay: the settings widgets and their three slider operations.
class AudioSettings : public Component {
public:
    Ref<AudioSource> Music;
    List<Ref<AudioSource>> Sound;
    Ref<Slider> MusicSlider;
    Ref<Slider> SoundSlider;
    Ref<Slider> SenstivitySlider;
    Ref<Text> musictext;
    Ref<Text> soundtext;
    Ref<Text> senstivitytext;

    void MusicControl();
    void SoundControl();
    void SenstivityControl();

    // Restores each setting whose key is saved (a saved 0 restores 0); always goes on.
    void restore_settings();

    // Slider value to volume: value / 200, limited to 0..0.5.
    static float volume_of(float slider_value);

    template <class T> static void describe_settings(TypeBuilder<T>& t);
};

template <class T> void AudioSettings::describe_settings(TypeBuilder<T>& t) {
    t.field("Music", &AudioSettings::Music)
        .field("Sound", &AudioSettings::Sound)
        .field("MusicSlider", &AudioSettings::MusicSlider)
        .field("SoundSlider", &AudioSettings::SoundSlider)
        .field("SenstivitySlider", &AudioSettings::SenstivitySlider)
        .field("musictext", &AudioSettings::musictext)
        .field("soundtext", &AudioSettings::soundtext)
        .field("senstivitytext", &AudioSettings::senstivitytext)
        .op("MusicControl", &AudioSettings::MusicControl)
        .op("SoundControl", &AudioSettings::SoundControl)
        .op("SenstivityControl", &AudioSettings::SenstivityControl);
}

}  // namespace cm
