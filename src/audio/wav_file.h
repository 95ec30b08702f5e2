#pragma once
// wav_file.h: 16-bit PCM WAV files written as they grow (the mix of a recording, generated clips).
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace cm::audio {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // false with error set when the file cannot be made.
    bool open(const std::string& path, int channels, int rate, std::string& error);
    // Interleaved samples in [-1, 1], clamped.
    bool write(std::span<const float> samples);
    // Fills in the sizes and closes; false when a write failed on the way.
    bool close();

private:
    std::FILE* file_ = nullptr;
    uint32_t data_bytes_ = 0;
    bool ok_ = true;
    std::vector<int16_t> buffer_;
};

// The whole clip at once; false with error set.
bool write_wav(const std::string& path, std::span<const float> samples, int channels, int rate, std::string& error);

}  // namespace cm::audio
