// video_file.cpp: libavformat's MP4 muxer, libx264 (or FFmpeg's default H.264 encoder) for the
// pictures through libswscale, FFmpeg's AAC encoder for the sound through libswresample.
#include "video/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace cm {
namespace {

// Turns an FFmpeg error code into text. av_strerror fills the buffer with a generic message even
// for a code it doesn't know, and the return copies it out of the local array.
std::string av_error(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

VideoFile::~VideoFile() { release(); }

// Shared by the destructor, close and open's failure paths, so it must cope with a half-built
// object: each member is either null or owned here. The members freed by value are set to null by
// hand, while the calls that take a member's address do that themselves. A second call therefore
// finds nothing to free.
void VideoFile::release() {
    // An MP4 needs its trailer to be playable, so a file dropped without close still gets one
    // here. The encoders aren't drained on this path: what they still hold is lost, so call close
    // to keep the end.
    if (format_ && header_written_) av_write_trailer(format_);
    // The trailer goes through pb, so it closes after that write. Freeing the format context
    // wouldn't close it, and it has to go first because it is reached through the context.
    if (format_ && format_->pb) avio_closep(&format_->pb);
    avformat_free_context(format_);
    format_ = nullptr;
    header_written_ = false;
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&picture_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
    sws_freeContext(scale_);
    scale_ = nullptr;
    swr_free(&resample_);
    if (fifo_) av_audio_fifo_free(fifo_);
    fifo_ = nullptr;
}

bool VideoFile::open_video(int width, int height, int fps, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return error = "no H.264 encoder in this FFmpeg", false;
    video_ = avcodec_alloc_context3(codec);
    video_->width = width;
    video_->height = height;
    // One tick is one picture, so a pts is simply the picture's number: at 30 fps, picture 45
    // shows at 1.5 s.
    video_->time_base = AVRational{1, fps};
    video_->framerate = AVRational{fps, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key picture at least every two seconds (60 pictures at 30 fps), which bounds how far a
    // player must decode after a seek.
    video_->gop_size = 2 * fps;
    // Others share the machine; a few threads keep the encoder ahead of the game.
    video_->thread_count = 4;
    // MP4 keeps the codec's parameter sets in the file's header, not in the stream. The encoder
    // prepares them while opening, so the flag must be set before avcodec_open2.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // These are private options of libx264. An encoder that lacks one refuses it with an error
    // code that is ignored here, so the fallback encoder still opens with its own defaults.
    av_opt_set(video_->priv_data, "preset", "veryfast", 0);
    av_opt_set(video_->priv_data, "crf", "28", 0);
    if (int rc = avcodec_open2(video_, codec, nullptr); rc < 0) return error = "H.264 encoder: " + av_error(rc), false;
    video_stream_ = avformat_new_stream(format_, nullptr);
    video_stream_->time_base = video_->time_base;
    // Copied after the encoder has opened, since its extra data, which the header needs, exists
    // only from then on.
    avcodec_parameters_from_context(video_stream_->codecpar, video_);
    picture_ = av_frame_alloc();
    picture_->format = video_->pix_fmt;
    picture_->width = width;
    picture_->height = height;
    // Allocates by the format and size set just above, so those come first. Zero lets FFmpeg pick
    // the alignment, which is why rows are addressed through linesize later.
    av_frame_get_buffer(picture_, 0);
    // Source and target have the same size: this converts the colours from RGBA to planar YUV and
    // scales nothing but the chroma.
    scale_ = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                            nullptr, nullptr);
    return scale_ != nullptr || (error = "cannot convert the pictures", false);
}

bool VideoFile::open_audio(int rate, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return error = "no AAC encoder in this FFmpeg", false;
    audio_ = avcodec_alloc_context3(codec);
    audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio_->sample_rate = rate;
    audio_->bit_rate = 96000;
    av_channel_layout_default(&audio_->ch_layout, 2);
    // One tick is one sample per channel, so sound_pts_ can count samples.
    audio_->time_base = AVRational{1, rate};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int rc = avcodec_open2(audio_, codec, nullptr); rc < 0) return error = "AAC encoder: " + av_error(rc), false;
    audio_stream_ = avformat_new_stream(format_, nullptr);
    audio_stream_->time_base = audio_->time_base;
    avcodec_parameters_from_context(audio_stream_->codecpar, audio_);
    sound_ = av_frame_alloc();
    sound_->format = audio_->sample_fmt;
    sound_->sample_rate = rate;
    av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout);
    // frame_size is set by avcodec_open2: the number of samples per channel the encoder wants in
    // each frame but the last. It sizes this frame, the queue below and the steps of drain_sound.
    sound_->nb_samples = audio_->frame_size;
    av_frame_get_buffer(sound_, 0);
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    // Rate and layout are equal on both sides. Only the arrangement changes, from interleaved
    // floats to the one plane per channel that the encoder takes.
    swr_alloc_set_opts2(&resample_, &stereo, AV_SAMPLE_FMT_FLTP, rate, &stereo, AV_SAMPLE_FMT_FLT, rate, 0, nullptr);
    if (!resample_ || swr_init(resample_) < 0) return error = "cannot convert the sound", false;
    // The capacity is a starting size and no limit: av_audio_fifo_write grows the queue when more
    // arrives at once.
    fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, audio_->frame_size * 4);
    return true;
}

// Builds in the order the muxer needs: context, both encoders with their streams, the output file,
// then the header, which describes the streams and so must come after them. A failure after the
// context exists releases everything, leaving format_ null, and add_picture and add_sound then
// refuse to work.
bool VideoFile::open(const std::string& path, int width, int height, int fps, int rate, std::string& error) {
    path_ = path;
    // The encoders' notes would bury the recording's progress line; errors come back as codes.
    av_log_set_level(AV_LOG_ERROR);
    // YUV 4:2:0 stores one chroma sample for each 2 × 2 block of pixels, hence the even sizes.
    // Tested before anything is allocated, so there is nothing to release.
    if (width % 2 || height % 2) return error = "a video's width and height must be even", false;
    if (avformat_alloc_output_context2(&format_, nullptr, "mp4", path.c_str()) < 0 || !format_)
        return error = "cannot make an MP4 for " + path, false;
    packet_ = av_packet_alloc();
    if (!open_video(width, height, fps, error) || !open_audio(rate, error)) return release(), false;
    if (int rc = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE); rc < 0)
        return release(), error = "cannot write " + path + ": " + av_error(rc), false;
    AVDictionary* options = nullptr;
    // The index first, so a browser starts playing before the whole file is in.
    av_dict_set(&options, "movflags", "+faststart", 0);
    // The muxer may replace the streams' time bases here, which is why encode converts timestamps
    // for each packet. Options it didn't use stay in the dictionary, so that is freed on success
    // and failure alike.
    const int rc = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (rc < 0) return release(), error = "cannot write " + path + ": " + av_error(rc), false;
    // From here on release owes the file a trailer.
    header_written_ = true;
    return true;
}

// One frame in may give no packet, one or several, as the encoder delays and reorders, so the loop
// takes packets until it has no more. A failure clears ok_, which nothing sets again: later
// pictures and sounds are then refused.
bool VideoFile::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return ok_ = false;
    while (true) {
        const int rc = avcodec_receive_packet(codec, packet_);
        // Both are normal ends: EAGAIN means the encoder wants another frame first, EOF that it is
        // drained after the null frame.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return ok_ = false;
        // From the encoder's ticks to the stream's: with 1/30 and a stream base of 1/15360, tick 3
        // becomes 1536.
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // Holds packets back as needed to order sound and pictures by time. It takes over the
        // packet's data and leaves packet_ blank, ready for the next receive.
        if (av_interleaved_write_frame(format_, packet_) < 0) return ok_ = false;
    }
}

bool VideoFile::add_picture(const std::vector<std::uint8_t>& rgba) {
    if (!ok_ || !format_) return false;
    // The encoder may still hold a reference to the last picture's buffer. This gives picture_ a
    // buffer of its own in that case, so that drawing the next picture doesn't change a queued
    // one.
    if (av_frame_make_writable(picture_) < 0) return ok_ = false;
    const std::uint8_t* src[1] = {rgba.data()};
    // Rows are tightly packed, four bytes a pixel, so rgba must hold width × height × 4 bytes of
    // the size given to open.
    const int stride[1] = {video_->width * 4};
    sws_scale(scale_, src, stride, 0, video_->height, picture_->data, picture_->linesize);
    picture_->pts = picture_pts_++;
    return encode(video_, video_stream_, picture_);
}

bool VideoFile::add_sound(std::span<const float> stereo) {
    if (!ok_ || !format_) return false;
    // Samples per channel: 2048 interleaved floats are 1024 for each side.
    const int n = static_cast<int>(stereo.size() / 2);
    for (auto& p : planes_) p.resize(static_cast<size_t>(n));
    std::uint8_t* out[2] = {reinterpret_cast<std::uint8_t*>(planes_[0].data()),
                            reinterpret_cast<std::uint8_t*>(planes_[1].data())};
    const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(stereo.data())};
    // With equal rates the resampler holds nothing back, so any count but n is a failure.
    if (swr_convert(resample_, out, n, in, n) != n) return ok_ = false;
    if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(out), n) < n) return ok_ = false;
    return drain_sound(false);
}

// Cuts the queue into encoder frames. With a frame size of 1024 and 2500 samples queued, two
// frames go out at pts 0 and 1024 and 452 samples wait; with end set they follow as a short frame
// at 2048.
bool VideoFile::drain_sound(bool end) {
    const int whole = audio_->frame_size;
    while (ok_ && (av_audio_fifo_size(fifo_) >= whole || (end && av_audio_fifo_size(fifo_) > 0))) {
        if (av_frame_make_writable(sound_) < 0) return ok_ = false;
        const int n = std::min(whole, av_audio_fifo_size(fifo_));
        // The last, short frame says so: the sound ends where the recording does.
        sound_->nb_samples = n;
        av_audio_fifo_read(fifo_, reinterpret_cast<void**>(sound_->data), n);
        sound_->pts = sound_pts_;
        sound_pts_ += n;
        // The result needs no test: a failure clears ok_, which ends the loop and is returned.
        encode(audio_, audio_stream_, sound_);
    }
    return ok_;
}

bool VideoFile::close(std::string& error) {
    // After a first close there is no format any more, so a second one repeats the first one's
    // verdict.
    if (!format_) return ok_ || (error = "cannot write " + path_, false);
    // The queued sound goes in before the null frames, because an encoder takes no more input once
    // it has been told of the end.
    drain_sound(true);
    if (ok_) encode(video_, video_stream_, nullptr);
    if (ok_) encode(audio_, audio_stream_, nullptr);
    const bool trailer = av_write_trailer(format_) == 0;
    // Keeps release from writing a second trailer.
    header_written_ = false;
    ok_ = ok_ && trailer;
    release();
    if (!ok_) error = "cannot write " + path_;
    return ok_;
}

}  // namespace cm

// C linkage keeps the name unmangled and the visibility exports it, so it can be looked up by name
// in a shared library. The caller owns the new object.
extern "C" __attribute__((visibility("default"))) cm::VideoOutput* cm_new_video_output() { return new cm::VideoFile; }
