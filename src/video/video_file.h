#pragma once
// video_file.h: the video module's writer, through FFmpeg's libraries.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "desktop/video_output.h"

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace cm {

class VideoFile final : public VideoOutput {
public:
    VideoFile() = default;
    ~VideoFile() override;
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    bool open(const std::string& path, int width, int height, int fps, int rate, std::string& error) override;
    bool add_picture(const std::vector<std::uint8_t>& rgba) override;
    bool add_sound(std::span<const float> stereo) override;
    bool close(std::string& error) override;

private:
    bool open_video(int width, int height, int fps, std::string& error);
    bool open_audio(int rate, std::string& error);
    // Sends frame (null: the end) and writes what comes out.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    // Encodes whole encoder frames of sound; at the end the rest as a short one.
    bool drain_sound(bool end);
    void release();

    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* video_stream_ = nullptr;
    AVStream* audio_stream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scale_ = nullptr;
    SwrContext* resample_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    std::vector<float> planes_[2];
    int64_t picture_pts_ = 0;
    int64_t sound_pts_ = 0;
    bool header_written_ = false;
    bool ok_ = true;
    std::string path_;
};

}  // namespace cm
