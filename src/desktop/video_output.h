#pragma once
// video_output.h: an MP4 of H.264 pictures and AAC sound, written frame by frame. FFmpeg lives in
// a module loaded only when a video is made, so the other commands start without its libraries.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cm {

class VideoOutput {
public:
    virtual ~VideoOutput() = default;
    // width and height even; rate the sound's samples a second (stereo). false with error set.
    virtual bool open(const std::string& path, int width, int height, int fps, int rate, std::string& error) = 0;
    // One picture: RGBA rows from the top, width × height.
    virtual bool add_picture(const std::vector<std::uint8_t>& rgba) = 0;
    // Sound, interleaved left and right, in any amount.
    virtual bool add_sound(std::span<const float> stereo) = 0;
    // Flushes the encoders and finishes the file; false with error set.
    virtual bool close(std::string& error) = 0;
};

// The module's writer; null with error set when the module or FFmpeg cannot be loaded.
std::unique_ptr<VideoOutput> load_video_output(std::string& error);

}  // namespace cm

// The one symbol the module exports.
extern "C" cm::VideoOutput* cm_new_video_output();
