// audio_settings.cpp: the slider operations, the volume mapping and the restore at scene start.
#include "frontend/audio_settings.h"

#include <algorithm>

#include "common/labels.h"
#include "engine/world.h"

namespace cm {
namespace {

// Applies the music, sound and sensitivity sliders, saves them and puts them back at scene start.
// Each operation stores the slider value under an S key, and the two volume operations also store
// the derived volume under a V key, then set slider and sources from what the store returns.
// restore_settings reads just the S keys and derives the volumes again through volume_of.
constexpr const char* kMusicS = "MusicS";
constexpr const char* kMusicV = "MusicV";
constexpr const char* kSoundS = "SoundS";
constexpr const char* kSoundV = "SoundV";
constexpr const char* kSentivityS = "SentivityS";

}  // namespace

// A slider at 60 gives 0.3, 100 reaches the cap of 0.5, 150 stays there and -10 gives 0.
float AudioSettings::volume_of(float s) {
    float v = s / 200.0f;
    return v < 0 ? 0.0f : std::min(v, 0.5f);
}

void AudioSettings::MusicControl() {
    SavedState& store = world().store();
    Music->volume = volume_of(MusicSlider->value());
    std::string label = percentage_label(MusicSlider->value());
    store.set_float(kMusicS, MusicSlider->value());
    store.set_float(kMusicV, Music->volume);
    musictext->set_text(label);
    MusicSlider->set_value(store.get_float(kMusicS));
    Music->volume = store.get_float(kMusicV);
}

void AudioSettings::SoundControl() {
    SavedState& store = world().store();
    float volume = volume_of(SoundSlider->value());
    for (auto& s : Sound) s->volume = volume;
    std::string label = percentage_label(SoundSlider->value());
    store.set_float(kSoundS, SoundSlider->value());
    // The sources share one volume, so the repeated writes store the same value; with an empty
    // Sound list the key is left as it was.
    for (auto& s : Sound) store.set_float(kSoundV, s->volume);
    soundtext->set_text(label);
    SoundSlider->set_value(store.get_float(kSoundS));
    float saved = store.get_float(kSoundV);
    for (auto& s : Sound) s->volume = saved;
}

void AudioSettings::SenstivityControl() {
    SavedState& store = world().store();
    std::string label = percentage_label(SenstivitySlider->value());
    store.set_float(kSentivityS, SenstivitySlider->value());
    senstivitytext->set_text(label);
    SenstivitySlider->set_value(store.get_float(kSentivityS));
}

void AudioSettings::restore_settings() {
    SavedState& store = world().store();
    auto saved = [&](const char* key, float& out) {
        if (!store.has_key(key)) return false;
        out = store.get_float(key);
        // A missing or negative value counts as not saved, and the caller then leaves slider,
        // volume and label untouched.
        return out >= 0;
    };
    float v = 0;
    if (saved(kSoundS, v)) {
        for (auto& s : Sound) s->volume = volume_of(v);
        SoundSlider->set_value(v);
        soundtext->set_text(percentage_label(v));
    }
    if (saved(kMusicS, v)) {
        MusicSlider->set_value(v);
        Music->volume = volume_of(v);
        musictext->set_text(percentage_label(v));
    }
    if (saved(kSentivityS, v)) {
        SenstivitySlider->set_value(v);
        senstivitytext->set_text(percentage_label(v));
    }
}

}  // namespace cm
