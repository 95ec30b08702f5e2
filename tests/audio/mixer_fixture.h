#pragma once
// mixer_fixture.h: a world of the engine's types, a camera at the origin looking along +z, a
// bank of test clips, and a mixer stepped with it frame by frame at 60 fps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio/clip_bank.h"
#include "audio/mixer.h"
#include "engine/audio.h"
#include "engine/reflect.h"
#include "engine/scene_components.h"
#include "engine/world.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"

namespace cm::test {

inline std::vector<float> sine_clip(double hz, double seconds, float level = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * audio::Mixer::kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = level *
               static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / audio::Mixer::kRate));
    return s;
}

// Root mean square of one channel (0 left, 1 right) of interleaved samples.
inline double rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) sum += stereo[i] * stereo[i];
    return std::sqrt(sum / static_cast<double>(stereo.size() / 2));
}

// Zero crossings upward a second, of the left channel: a sine's frequency.
inline double frequency(const std::vector<float>& stereo) {
    int rises = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0 && stereo[i] >= 0) ++rises;
    return rises / (static_cast<double>(stereo.size() / 2) / audio::Mixer::kRate);
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_engine_types(registry);
        world = std::make_unique<HostWorld>(registry);
        world->step(0);
        GameObject& eye = world->create_object("Eye");
        eye.set_tag("MainCamera");
        eye.add_component<Camera>();
        clips.add("Tone", sine_clip(480, 2));  // 8 whole cycles a 60th of a second
        clips.add("Beep", sine_clip(1200, 0.1));
        // Steady: a mean that shows under any number of tones of whole cycles.
        clips.add("Hum", std::vector<float>(audio::Mixer::kRate, 0.05f));
        mixer = std::make_unique<audio::Mixer>(clips);
    }

    AudioSource& source(const std::string& name, AssetRef clip, Vector3 at = {}) {
        GameObject& o = world->create_object(name);
        o.transform().set_position(at);
        auto& s = o.add_component<AudioSource>();
        s.clip = clip;
        return s;
    }

    // One frame of the world, then its block of sound.
    const std::vector<float>& frame() {
        world->step(1.0 / 60);
        block.assign(2 * static_cast<size_t>(audio::Mixer::samples_for_frame(world->frame_count(), 60)), 0.0f);
        mixer->mix(*world, block);
        return block;
    }
    const std::vector<float>& frames(int n) {
        for (int i = 1; i < n; ++i) frame();
        return frame();
    }

    Registry registry;
    std::unique_ptr<HostWorld> world;
    audio::ClipBank clips;
    std::unique_ptr<audio::Mixer> mixer;
    std::vector<float> block;
    Asset tone{"clip", "Tone", {{"length", 2}}};
    Asset beep{"clip", "Beep", {{"length", 0.1}}};
    Asset hum{"clip", "Hum", {{"length", 1}}};
};

}  // namespace cm::test
