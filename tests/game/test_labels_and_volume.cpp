// Percentage labels round halves to even; slider values map to volumes of at most 0.5.
#include <gtest/gtest.h>

#include "common/labels.h"
#include "frontend/audio_settings.h"

namespace cm {
namespace {

TEST(PercentageLabel, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        const char* label;
    };
    for (Case c : {Case{37, "37%"}, Case{37.5f, "38%"}, Case{36.5f, "36%"}, Case{2.5f, "2%"}, Case{3.5f, "4%"},
                   Case{0, "0%"}, Case{99.6f, "100%"}, Case{-0.5f, "0%"}, Case{-1.5f, "-2%"}}) {
        EXPECT_EQ(percentage_label(c.value), c.label) << c.value;
    }
}

TEST(VolumeMapping, HalfOfTheSliderLimitedToZeroAndAHalf) {
    struct Case {
        float slider, volume;
    };
    for (Case c : {Case{0, 0}, Case{37.5f, 0.1875f}, Case{100, 0.5f}, Case{150, 0.5f}, Case{-10, 0}}) {
        EXPECT_FLOAT_EQ(AudioSettings::volume_of(c.slider), c.volume) << c.slider;
    }
}

}  // namespace
}  // namespace cm
