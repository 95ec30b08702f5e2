// wav_file.cpp: a RIFF header, then little-endian 16-bit samples; the sizes are patched on close.
#include "audio/wav_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace cm::audio {
namespace {

// Stores the low 16 bits, low byte first: 48000 (0xBB80) becomes 80 BB. Higher bits are dropped,
// which put32 relies on for its lower half.
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Builds the 44 bytes before the samples. The sizes at offsets 4 and 40 depend on data_bytes, and
// close() writes to those same offsets, so the layout must stay in step with it.
std::array<uint8_t, 44> header(int channels, int rate, uint32_t data_bytes) {
    std::array<uint8_t, 44> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // Counts everything after the first 8 bytes: the other 36 of the header plus the samples.
    put32(&h[4], 36 + data_bytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], 1);
    put16(&h[22], static_cast<uint32_t>(channels));
    put32(&h[24], static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame below: 48000 Hz stereo gives 192000 and 4.
    put32(&h[28], static_cast<uint32_t>(rate * channels * 2));
    put16(&h[32], static_cast<uint32_t>(channels * 2));
    put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data_bytes);
    return h;
}

// Clamping first keeps the result within 16 bits. 1 gives 32767, -1 gives -32767 and 0.5 rounds to
// 16384.
int16_t to_pcm(float s) { return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

// The result is lost here, so a caller who needs it calls close() first.
WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, int channels, int rate, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return error = "cannot write " + path, false;
    // The sizes are filled in by close(); the format fields are final now.
    const auto h = header(channels, rate, 0);
    data_bytes_ = 0;
    // A short write does not fail open(); ok_ carries it to write() and close().
    ok_ = std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    return true;
}

bool WavWriter::write(std::span<const float> samples) {
    if (!file_) return false;
    buffer_.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint16_t v = static_cast<uint16_t>(to_pcm(samples[i]));
        // Little-endian on disk whatever the machine.
        uint8_t* p = reinterpret_cast<uint8_t*>(&buffer_[i]);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    // After one failure ok_ stays false and nothing more is written.
    ok_ = ok_ && std::fwrite(buffer_.data(), 2, buffer_.size(), file_) == buffer_.size();
    data_bytes_ += static_cast<uint32_t>(samples.size() * 2);
    return ok_;
}

// Without an open file it returns the earlier result, so the destructor may follow an explicit
// close().
bool WavWriter::close() {
    if (!file_) return ok_;
    uint8_t sizes[4];
    put32(sizes, 36 + data_bytes_);
    ok_ = ok_ && std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, file_) == 4;
    put32(sizes, data_bytes_);
    ok_ = ok_ && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, file_) == 4;
    // fclose comes first so that the file is closed even after a failure; it also flushes, so a
    // late write error surfaces here.
    ok_ = (std::fclose(file_) == 0) && ok_;
    file_ = nullptr;
    return ok_;
}

bool write_wav(const std::string& path, std::span<const float> samples, int channels, int rate, std::string& error) {
    WavWriter w;
    if (!w.open(path, channels, rate, error)) return false;
    if (!w.write(samples) || !w.close()) return error = "cannot write " + path, false;
    return true;
}

}  // namespace cm::audio
