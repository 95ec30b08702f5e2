#pragma once
// video_file.h: an MP4 of H.264 pictures and AAC sound, written frame by frame through FFmpeg.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace cm {

class VideoFile {
public:
    VideoFile() = default;
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // width and height even; rate the sound's samples a second (stereo). false with error set.
    bool open(const std::string& path, int width, int height, int fps, int rate, std::string& error);
    // One picture: RGBA rows from the top, width × height.
    bool add_picture(const std::vector<std::uint8_t>& rgba);
    // Sound, interleaved left and right, in any amount.
    bool add_sound(std::span<const float> stereo);
    // Flushes both encoders and finishes the file; false with error set.
    bool close(std::string& error);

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
