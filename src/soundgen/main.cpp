// main.cpp: cm_soundgen DIR writes DIR/NAME.wav for every clip recipe (run by the build).
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/wav_file.h"
#include "soundgen/recipes.h"
#include "soundgen/synth.h"

// Renders the recipes one after another, each to its own single-channel WAV file, and stops at the
// first write that fails, leaving the earlier files in place. Exit status is 2 for a wrong
// argument count and 1 for a failed write.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cm_soundgen DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const cm::soundgen::Recipe& r : cm::soundgen::recipes()) {
        const std::vector<float> samples = cm::soundgen::synthesize(r.name);
        std::string error;
        if (!cm::audio::write_wav(dir + "/" + std::string(r.name) + ".wav", samples, 1, cm::soundgen::kRate, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
