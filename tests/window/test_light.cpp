// One view of level 0 at full day, dusk and full night, as docs/screens/light.scn pictures it:
// the night is dark but the HUD is not, nothing sunlit clips, and the lamps light pools.
#include <filesystem>
#include <string>

#include "render/render_math.h"
#include "window_shots.h"

namespace cm::test {
namespace {

class DayAndNight : public ShotSuite<DayAndNight> {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    static void SetUpTestSuite() {
        run("cm_window_light", std::string(CM_TEST_WINDOW_DIR) + "/../../docs/screens/light.scn");
    }
    static const Seen& seen(const std::string& name) { return sink_->shots[name]; }

    // The 3D view: every pixel but the canvas's drawn widgets and the ads.
    static std::vector<bool> scene_pixels(const Seen& s) {
        std::vector<bool> mask(static_cast<size_t>(kWidth) * kHeight, true);
        const auto cover = [&](const view::Rect& r) {
            for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kHeight, static_cast<int>(r.y + r.h + 1));
                 ++y)
                for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kWidth, static_cast<int>(r.x + r.w + 1));
                     ++x)
                    mask[static_cast<size_t>(y) * kWidth + x] = false;
        };
        for (const view::UiNode& n : s.ui.nodes) {
            const bool drawn = (n.has_image && n.image_color.a > 0.05f) || n.has_text;
            if (drawn && n.rect.w * n.rect.h < 0.5f * kWidth * kHeight) cover(n.rect);
        }
        for (const view::BannerAd& b : s.ads.banners) cover(b.rect);
        return mask;
    }
    static float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
    static float mean_luminance(const Picture& p, const std::vector<bool>& mask) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (mask[static_cast<size_t>(y) * kWidth + x]) sum += luminance(p.at(x, y)), ++n;
        return n ? static_cast<float>(sum / n) : 0;
    }
    // Where the shot's camera shows a world point, pixels from the top left; false off screen.
    static bool screen_of(const view::CameraView& c, Vector3 p, int& x, int& y) {
        const Vector3 l = render::Basis::of(c.rotation).local(p - c.position);
        if (l.z <= c.near_plane) return false;
        const float half_height = std::tan(c.field_of_view * 0.5f * 3.14159265f / 180);
        const float half_width = half_height * kWidth / kHeight;
        x = static_cast<int>((l.x / (l.z * half_width) * 0.5f + 0.5f) * kWidth);
        y = static_cast<int>((0.5f - l.y / (l.z * half_height) * 0.5f) * kHeight);
        return x >= 3 && y >= 3 && x < kWidth - 3 && y < kHeight - 3;
    }
    // A 7 × 7 patch's mean luminance; -1 when any of it is under the HUD.
    static float patch(const Picture& p, const std::vector<bool>& mask, int cx, int cy) {
        float sum = 0;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x) {
                if (!mask[static_cast<size_t>(y) * kWidth + x]) return -1;
                sum += luminance(p.at(x, y));
            }
        return sum / 49;
    }
    // Street lamps (spots aimed down) seen 6 to 45 m off whose ground below is brighter than the
    // ground half way to the next lamp.
    static int lamp_pools(const std::string& shot) {
        const Picture p = picture(shot);
        const Seen& s = seen(shot);
        const std::vector<bool> mask = scene_pixels(s);
        int pools = 0;
        for (const view::LampView& l : s.scene.lamps) {
            if (l.cone_cos <= -1 || l.direction.y > -0.9f) continue;
            const float distance = (l.position - s.scene.camera.position).magnitude();
            if (distance < 6 || distance > 45) continue;
            int ux, uy, bx, by;
            const Vector3 under{l.position.x, 0.03f, l.position.z}, between = under + Vector3{0, 0, 12.5f};
            if (!screen_of(s.scene.camera, under, ux, uy) || !screen_of(s.scene.camera, between, bx, by)) continue;
            const float lit = patch(p, mask, ux, uy), dark = patch(p, mask, bx, by);
            if (lit >= 0 && dark >= 0 && lit > dark * 1.8f + 0.04f) ++pools;
        }
        return pools;
    }
};

TEST_F(DayAndNight, TheScriptWritesTheThreePictures) {
    EXPECT_EQ(status_, 0);
    for (const char* name : {"light_day", "light_dusk", "light_night"})
        EXPECT_TRUE(std::filesystem::exists(out_ + "/" + name + ".png")) << name;
}

// The 3D view at night at most 45 % as bright as by day; the HUD's widgets the same in both.
TEST_F(DayAndNight, TheNightIsDarkWhileTheHudStaysAsBright) {
    const Picture day = picture("light_day"), night = picture("light_night");
    const float day_mean = mean_luminance(day, scene_pixels(seen("light_day")));
    const float night_mean = mean_luminance(night, scene_pixels(seen("light_night")));
    EXPECT_GT(day_mean, 0.2f);
    EXPECT_LE(night_mean, 0.45f * day_mean) << night_mean << " against " << day_mean;
    // Opaque widgets: what lies behind them does not show through.
    for (const char* widget : {"RunButton", "HealthFill"}) {
        SCOPED_TRACE(widget);
        const auto& nodes = seen("light_night").nodes;
        auto it = nodes.find(widget);
        ASSERT_NE(it, nodes.end());
        const view::Rect& r = it->second.rect;
        const int x = static_cast<int>(r.x + 6), y = static_cast<int>(r.y + r.h / 2);
        EXPECT_LT(difference(day.at(x, y), night.at(x, y)), 0.02f);
    }
}

// The sun at its brightest (2.5) leaves no pixel of the 3D view white; dusk is warmer than day.
TEST_F(DayAndNight, NothingClipsByDayAndDuskIsWarm) {
    const Picture day = picture("light_day"), dusk = picture("light_dusk");
    const std::vector<bool> mask = scene_pixels(seen("light_day"));
    int clipped = 0;
    double day_warmth = 0, dusk_warmth = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!mask[static_cast<size_t>(y) * kWidth + x]) continue;
            const Color c = day.at(x, y), d = dusk.at(x, y);
            clipped += c.r >= 254 / 255.0f && c.g >= 254 / 255.0f && c.b >= 254 / 255.0f;
            day_warmth += c.r - c.b;
            dusk_warmth += d.r - d.b;
        }
    EXPECT_EQ(clipped, 0);
    EXPECT_GT(dusk_warmth, day_warmth + 0.05 * kWidth * kHeight);
}

TEST_F(DayAndNight, StreetLampsLightPoolsOnTheGroundAtNightOnly) {
    EXPECT_GE(lamp_pools("light_night"), 2);
    EXPECT_EQ(lamp_pools("light_day"), 0);
}

}  // namespace
}  // namespace cm::test
