#pragma once
// frame_counter.h: the frames a window has shown and their rate over the last half second.
#include <array>
#include <cstdint>
#include <string>

namespace cm::desktop {

class FrameCounter {
public:
    // One frame shown, `seconds` of real time after the one before.
    void tick(double seconds);
    std::int64_t frames() const { return frames_; }
    // Frames a second over the newest frames that span half a second; 0 before any.
    double fps() const;
    // "60 fps  16.7 ms  frame 1234", in a buffer kept for the next call.
    const char* text();

private:
    static constexpr int kKept = 120;
    static constexpr double kWindow = 0.5;
    std::array<double, kKept> times_{};  // the latest frame times, newest at next_ - 1
    int next_ = 0;
    int kept_ = 0;
    std::int64_t frames_ = 0;
    std::array<char, 64> text_{};
};

// The window's title: the game, and the level while one is played.
std::string window_title(int build_index, int level_index);

}  // namespace cm::desktop
