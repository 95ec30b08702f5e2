// clip_bank.cpp: clips read with SDL's WAV loader.
#include "audio/clip_bank.h"

#include <SDL2/SDL.h>

#include <filesystem>

#include "audio/mixer.h"

namespace cm::audio {
namespace {

// Resizes and fills out only when the format fits; the buffer SDL allocated is freed whether it
// does or not.
bool read_clip(const std::filesystem::path& path, std::vector<float>& out, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) return error = path.string() + ": " + SDL_GetError(), false;
    // Mixer advances through clips at its own rate without converting, so another rate would play
    // at the wrong pitch.
    const bool ok = spec.format == AUDIO_S16LSB && spec.channels == 1 && spec.freq == Mixer::kRate;
    if (ok) {
        out.resize(bytes / 2);
        for (size_t i = 0; i < out.size(); ++i) {
            // Low byte first: bytes 00 80 make -32768, which scales to exactly -1, while 32767
            // ends just under 1.
            const auto v = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
            out[i] = static_cast<float>(v) / 32768.0f;
        }
    } else {
        error = path.string() + ": not 16-bit mono at 48000 Hz";
    }
    SDL_FreeWAV(data);
    return ok;
}

}  // namespace

// Stops at the first bad file, leaving the clips added before it in the bank.
bool ClipBank::load(const std::string& dir, std::string& error) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".wav") continue;
        std::vector<float> samples;
        if (!read_clip(entry.path(), samples, error)) return false;
        add(entry.path().stem().string(), std::move(samples));
    }
    // A directory that cannot be opened gives an empty loop, so the failure shows only here.
    if (ec) return error = "cannot read the sounds in " + dir, false;
    return true;
}

// A name already present has its samples replaced.
void ClipBank::add(std::string name, std::vector<float> samples) {
    clips_[std::move(name)].samples = std::move(samples);
}

// Empty clips count as missing because Mixer::render indexes the samples and takes a remainder by
// their length.
const Clip* ClipBank::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() || it->second.samples.empty() ? nullptr : &it->second;
}

}  // namespace cm::audio
