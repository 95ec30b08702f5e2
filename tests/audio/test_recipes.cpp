// The clips' recipes: one for every clip of the asset table, as long as the table says, the same
// samples every time, within full scale; the build's WAV files hold them; loops join seamlessly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "audio/clip_bank.h"
#include "soundgen/recipes.h"
#include "soundgen/synth.h"

namespace cm::test {
namespace {

TEST(SoundRecipes, EveryClipOfTheAssetTableHasOneOfItsLength) {
    std::ifstream in(std::string(CM_TEST_CONTENT_DIR) + "/assets.json");
    // If the file cannot be read, parse() throws on the empty input and the test fails here.
    const nlohmann::json table = nlohmann::json::parse(in);
    int clips = 0;
    for (const auto& asset : table["assets"]) {
        if (asset["kind"] != "clip") continue;
        ++clips;
        const std::string name = asset["name"];
        // Kept in a local so that begin(), end() and the iterator found all belong to one
        // container.
        const auto recipes = soundgen::recipes();
        const auto it =
            std::find_if(recipes.begin(), recipes.end(), [&](const soundgen::Recipe& r) { return r.name == name; });
        ASSERT_NE(it, recipes.end()) << name << " has no recipe";
        EXPECT_DOUBLE_EQ(it->length, asset["length"].get<double>()) << name;
    }
    // Every clip found a recipe above, so equal counts leave none over, as long as no name appears
    // twice.
    EXPECT_EQ(clips, static_cast<int>(soundgen::recipes().size())) << "a recipe for a clip the game does not know";
}

TEST(SoundRecipes, EachIsTheSameEveryTimeAndWithinFullScale) {
    for (const soundgen::Recipe& r : soundgen::recipes()) {
        const std::vector<float> a = soundgen::synthesize(r.name);
        EXPECT_EQ(a.size(), static_cast<size_t>(soundgen::samples(r.length))) << r.name;
        // Compares sample by sample with no tolerance, so any randomness in a recipe has to repeat
        // exactly on each call.
        EXPECT_EQ(a, soundgen::synthesize(r.name)) << r.name;
        float peak = 0;
        for (float s : a) {
            // Must come before the maximum: std::max(peak, NaN) returns peak and would hide the
            // bad sample.
            ASSERT_TRUE(std::isfinite(s)) << r.name;
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.1f) << r.name << " is near silent";
        EXPECT_LE(peak, 1.0f) << r.name;
    }
}

TEST(SoundRecipes, LoopsJoinWithoutAStep) {
    // The list is kept by hand; a new looping clip is checked only once its name is added.
    for (const char* name :
         {"EngineLoop", "TyreSqueal", "PhoneRing", "Traffic", "Birds", "Crickets", "MenuMusic", "GameMusic"}) {
        const std::vector<float> s = soundgen::synthesize(name);
        float largest = 0;
        for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        // Looping puts front() right after back(). If the largest step inside is 0.05, ends of
        // 0.02 and -0.01 pass with a step of 0.03.
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << name << ": the join is a step no sample inside takes";
    }
}

TEST(SoundRecipes, TheBuildsSoundsAreTheRecipesToSixteenBits) {
    audio::ClipBank bank;
    std::string error;
    ASSERT_TRUE(bank.load(CM_SOUND_DIR, error)) << error;
    // Together with the lookups below, this rules out extra clips in the build's directory.
    EXPECT_EQ(bank.size(), soundgen::recipes().size());
    for (const soundgen::Recipe& r : soundgen::recipes()) {
        const audio::Clip* clip = bank.find(r.name);
        ASSERT_NE(clip, nullptr) << r.name;
        const std::vector<float> made = soundgen::synthesize(r.name);
        // Fatal, because the loop below indexes both lists by the length of one.
        ASSERT_EQ(clip->samples.size(), made.size()) << r.name;
        float worst = 0;
        for (size_t i = 0; i < made.size(); ++i) worst = std::max(worst, std::abs(clip->samples[i] - made[i]));
        // One step of a 16-bit sample is 1/32768, so the error must stay below two steps, about
        // 0.00006.
        EXPECT_LT(worst, 2.0f / 32768) << r.name;
    }
}

}  // namespace
}  // namespace cm::test
