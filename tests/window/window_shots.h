#pragma once
// window_shots.h: a window run of a script whose shots are kept beside what the frame showed
// (the canvas by object name, the 3D scene, the ads), and PNG pictures read back by pixel.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "desktop/desktop_commands.h"
#include "desktop/window_sink.h"
#include "engine/world.h"
#include "view/ads_capture.h"
#include "view/frame_capture.h"
#include "view/ui_layout.h"

namespace cm::test {

// What the frame showed at each shot.
struct Seen {
    std::map<std::string, view::UiNode> nodes;
    view::UiView ui;
    view::SceneView scene;
    view::AdsView ads;
    render::Quality quality = render::Quality::Default;
    int samples = 0;  // of the 3D scene's target
};

class RecordingSink : public WindowSink {
public:
    using WindowSink::WindowSink;
    std::map<std::string, Seen> shots;

    void attach(World& world, DesktopInput& input) override {
        world_ = &world;
        WindowSink::attach(world, input);
    }
    bool shot(std::string_view name, std::string& error) override {
        if (!WindowSink::shot(name, error)) return false;
        const int w = world_->app().screen_width(), h = world_->app().screen_height();
        Seen& seen = shots[std::string(name)];
        view::layout_canvas(*world_, w, h, seen.ui);
        for (const view::UiNode& n : seen.ui.nodes) seen.nodes[n.object->name()] = n;
        view::capture_scene(*world_, seen.scene);
        view::capture_ads(*world_, w, h, seen.ads);
        seen.quality = quality();
        seen.samples = samples();
        return true;
    }

private:
    World* world_ = nullptr;
};

// A folder of this process's own under the temporary one: CTest runs each test of a suite as a
// process, and one reading a picture while another rewrites it read a torn file.
inline std::string own_folder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make " << pattern;
    return pattern;
}

// Runs script at 1280 × 720 into out (made if missing); the run's exit status.
inline int run_shots(const std::string& script, const std::string& out, RecordingSink*& sink) {
    std::filesystem::create_directories(out);
    WindowOptions options;
    options.run.content_dir = CM_TEST_CONTENT_DIR;
    options.run.save_path = ":memory:";
    options.run.script_path = script;
    options.out_dir = out;
    sink = new RecordingSink({false, out, 1280, 720, 60});
    std::string error;
    if (!sink->open(error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    options.run.sink = sink;
    // The account of the run is not what these tests read.
    std::FILE* account = std::tmpfile();
    const int status = run_scenario(options.run, account ? account : stdout, stderr);
    if (account) std::fclose(account);
    return status;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 4);
        if (!data) return false;
        rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
        stbi_image_free(data);
        return true;
    }
    Color at(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

// A suite whose tests all read one run of a script's shots, made once into a folder of the
// process's own; a suite names itself so that each keeps its own run.
template <class Suite> class ShotSuite : public ::testing::Test {
protected:
    static void run(const std::string& prefix, const std::string& script) {
        out_ = own_folder(prefix);
        status_ = run_shots(script, out_, sink_);
    }
    static void TearDownTestSuite() {
        delete sink_;
        sink_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(out_, ignored);
    }
    static Picture picture(const std::string& name) {
        Picture p;
        EXPECT_TRUE(p.load(out_ + "/" + name + ".png")) << name;
        return p;
    }

    static inline std::string out_;
    static inline RecordingSink* sink_ = nullptr;
    static inline int status_ = -1;
};

inline float difference(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

}  // namespace cm::test
