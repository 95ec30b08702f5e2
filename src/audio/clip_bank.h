#pragma once
// clip_bank.h: the samples of every clip, by the clip asset's name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cm::audio {

// Mono samples at the mixer's rate.
struct Clip {
    std::vector<float> samples;
};

class ClipBank {
public:
    // Every NAME.wav in dir (16-bit mono at 48 kHz); false with error naming the file at fault.
    bool load(const std::string& dir, std::string& error);
    void add(std::string name, std::vector<float> samples);
    // Null for a clip without samples (it plays silent).
    const Clip* find(std::string_view name) const;
    size_t size() const { return clips_.size(); }

private:
    std::map<std::string, Clip, std::less<>> clips_;
};

}  // namespace cm::audio
