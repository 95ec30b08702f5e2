// audio_device.cpp: SDL's audio device in queue mode: SDL's own callback drains what the game's
// clock mixed, so the mixer stays on the main thread and deterministic.
#include "desktop/audio_device.h"

#include <SDL2/SDL.h>

namespace cm {

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (device_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::open(int rate, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return why = SDL_GetError(), false;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    most_queued_ = static_cast<std::uint32_t>(rate / 5 * 2 * sizeof(float));
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::queue(std::span<const float> stereo) {
    if (!device_ || SDL_GetQueuedAudioSize(device_) > most_queued_) return;
    SDL_QueueAudio(device_, stereo.data(), static_cast<std::uint32_t>(stereo.size_bytes()));
}

}  // namespace cm
