#pragma once
// audio_device.h: the system's sound output, fed a frame's worth of the mix at a time.
#include <cstdint>
#include <span>
#include <string>

namespace cm {

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Stereo floats at rate; false with why set when there is no device (the game plays on silent).
    bool open(int rate, std::string& why);
    // Interleaved samples after those queued; dropped while the device is far behind, so the
    // sound never lags the picture.
    void queue(std::span<const float> stereo);
    bool is_open() const { return device_ != 0; }

private:
    std::uint32_t device_ = 0;
    std::uint32_t most_queued_ = 0;  // bytes: a fifth of a second
};

}  // namespace cm
