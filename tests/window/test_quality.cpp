// The settings' Low quality button gives the window one shadow cascade, no multisampling and few
// lamps, held in the level; High gives the default back.
#include <filesystem>
#include <string>

#include "window_shots.h"

namespace cm::test {
namespace {

TEST(QualityChoice, LowHoldsInTheLevelAndHighTurnsItBack) {
    const std::string out = own_folder("cm_window_quality");
    RecordingSink* sink = nullptr;
    EXPECT_EQ(run_shots(std::string(CM_TEST_WINDOW_DIR) + "/quality.scn", out, sink), 0);
    ASSERT_NE(sink, nullptr);
    struct Case {
        const char* shot;
        render::Quality quality;
        bool multisampled;
    } cases[] = {{"menu", render::Quality::Default, true},
                 {"low_chosen", render::Quality::Low, false},
                 {"low_level", render::Quality::Low, false},
                 {"high_chosen", render::Quality::Default, true},
                 {"high_level", render::Quality::Default, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        ASSERT_EQ(sink->shots.count(c.shot), 1u);
        const Seen& seen = sink->shots[c.shot];
        EXPECT_EQ(seen.quality, c.quality);
        EXPECT_EQ(seen.samples > 1, c.multisampled) << seen.samples;
    }
    delete sink;
    std::error_code ignored;
    std::filesystem::remove_all(out, ignored);
}

}  // namespace
}  // namespace cm::test
