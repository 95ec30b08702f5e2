// A scenario recorded to an MP4: one H.264 video and one AAC audio stream, as long as the run to
// within a frame; a poster frame beside it. How fast the demo records is a figure of the
// performance table, not a test: a loaded machine would fail it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/runner.h"
#include "desktop/record_sink.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace cm::test {
namespace {

TEST(RecordScenario, AValidVideoWithSoundAsLongAsTheRun) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cm_record_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string mp4 = (dir / "demo.mp4").string();
    RecordSink sink({mp4, CM_SOUND_DIR, 640, 360, 60, nullptr});
    std::string error;
    ASSERT_TRUE(sink.open(error)) << error;
    RunOptions run;
    // Two pistol rounds in the level, a few seconds: the sound and the picture both change.
    run.script_path = std::string(CM_TEST_AUDIO_DATA_DIR) + "/pistol.scn";
    // A poster at the start, to see `shot` write beside the video.
    run.script_text = "shot poster\n";
    run.save_path = ":memory:";
    run.content_dir = CM_TEST_CONTENT_DIR;
    run.sink = &sink;
    std::FILE* quiet = std::tmpfile();
    ASSERT_EQ(run_scenario(run, quiet, quiet), 0);
    std::fclose(quiet);
    const double game_time = static_cast<double>(sink.frames()) / 60;
    EXPECT_GT(game_time, 3) << "the whole scenario";
    EXPECT_TRUE(std::filesystem::exists(dir / "poster.png"));

    AVFormatContext* file = nullptr;
    ASSERT_EQ(avformat_open_input(&file, mp4.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(file, nullptr), 0);
    int video = 0, audio = 0;
    for (unsigned i = 0; i < file->nb_streams; ++i) {
        const AVStream* s = file->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++video;
            EXPECT_EQ(s->codecpar->codec_id, AV_CODEC_ID_H264);
            EXPECT_EQ(s->codecpar->width, 640);
            EXPECT_EQ(s->nb_frames, sink.frames()) << "a picture a frame";
        } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++audio;
            EXPECT_EQ(s->codecpar->codec_id, AV_CODEC_ID_AAC);
            EXPECT_NEAR(static_cast<double>(s->duration) * av_q2d(s->time_base), game_time, 1.0 / 60)
                << "the sound's length";
        }
    }
    EXPECT_EQ(video, 1);
    EXPECT_EQ(audio, 1);
    EXPECT_NEAR(static_cast<double>(file->duration) / AV_TIME_BASE, game_time, 1.0 / 60) << "the file's length";
    avformat_close_input(&file);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cm::test
