// The lamps binned by screen tile: which tiles list a lamp, which lamps are kept.
#include <gtest/gtest.h>

#include "render/light_tiles.h"

namespace cm::test {
namespace {

// A camera at the origin looking along +z, 60 degrees high, on 320 × 180 pixels.
class LightTilesTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 180;
    LightTilesTest() { scene.has_camera = true; }
    void add(Vector3 at, float range, Color color = {1, 1, 1, 1}) {
        scene.lamps.push_back({at, {0, -1, 0}, color, range, -1});
    }
    int covered() const {
        int n = 0;
        for (int y = 0; y < tiles.tiles_y(); ++y)
            for (int x = 0; x < tiles.tiles_x(); ++x)
                n += tiles.count_at(x * render::LightTiles::kTileSize, y * render::LightTiles::kTileSize) > 0;
        return n;
    }
    view::SceneView scene;
    render::LightTiles tiles;
};

TEST_F(LightTilesTest, ALampIsListedInTheTilesItsReachCovers) {
    struct Case {
        const char* what;
        Vector3 at;
        float range;
        int kept;
        int centre;         // lamps at the middle tile
        float least, most;  // of all the tiles
        Color color = {1, 1, 1, 1};
    };
    const Case cases[] = {
        {"small, straight ahead", {0, 0, 20}, 1, 1, 1, 0.001f, 0.05f},
        {"ahead, reaching the picture's edges", {0, 0, 3}, 2.9f, 1, 1, 0.6f, 1},
        {"around the camera", {0, 0, 0.5f}, 2, 1, 1, 1, 1},
        {"behind the camera", {0, 0, -10}, 2, 0, 0, 0, 0},
        {"off to the right", {40, 0, 10}, 2, 0, 0, 0, 0},
        {"beyond the far plane", {0, 0, 1100}, 5, 0, 0, 0, 0},
        {"off, its light black", {0, 0, 10}, 2, 0, 0, 0, 0, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.lamps.clear();
        add(c.at, c.range, c.color);
        tiles.build(scene, kWidth, kHeight, render::LightTiles::kMaxLamps);
        EXPECT_EQ(static_cast<int>(tiles.lamps().size()), c.kept);
        EXPECT_EQ(tiles.count_at(kWidth / 2, kHeight / 2), c.centre);
        const float all = static_cast<float>(tiles.tiles_x() * tiles.tiles_y());
        EXPECT_GE(static_cast<float>(covered()), c.least * all);
        EXPECT_LE(static_cast<float>(covered()), c.most * all);
    }
}

// A lamp to the left of the view lights the left tiles only; each tile's list names the lamp.
TEST_F(LightTilesTest, TileListsNameTheirLamps) {
    add({-4, 0, 10}, 1.5f);
    add({4, 0, 10}, 1.5f);
    tiles.build(scene, kWidth, kHeight, render::LightTiles::kMaxLamps);
    ASSERT_EQ(tiles.lamps().size(), 2u);
    const auto& t = tiles.tiles();
    for (int y = 0; y < tiles.tiles_y(); ++y)
        for (int x = 0; x < tiles.tiles_x(); ++x) {
            const size_t i = (static_cast<size_t>(y) * tiles.tiles_x() + x) * 2;
            for (std::uint32_t k = 0; k < t[i + 1]; ++k) {
                const view::LampView& l = tiles.lamps()[tiles.indices()[t[i] + k]];
                EXPECT_EQ(l.position.x < 0, x < tiles.tiles_x() / 2) << x << "," << y;
            }
        }
    EXPECT_EQ(tiles.count_at(kWidth / 2, kHeight / 2), 0);
}

// Past the limit the nearest lamps stay: the low setting's few, or the most the renderer holds.
TEST_F(LightTilesTest, OverTheLimitTheNearestLampsAreKept) {
    for (int i = 0; i < 5; ++i) add({0, 0, 25.0f - 5 * i}, 1);
    tiles.build(scene, kWidth, kHeight, 2);
    ASSERT_EQ(tiles.lamps().size(), 2u);
    EXPECT_EQ(tiles.lamps()[0].position.z, 5);
    EXPECT_EQ(tiles.lamps()[1].position.z, 10);
    scene.lamps.clear();
    for (int i = 0; i < render::LightTiles::kMaxLamps + 10; ++i) add({0, 0, 10.0f + 0.01f * static_cast<float>(i)}, 1);
    tiles.build(scene, kWidth, kHeight, 1 << 20);
    EXPECT_EQ(static_cast<int>(tiles.lamps().size()), render::LightTiles::kMaxLamps);
    // All over one spot: its tile lists the nearest few.
    const int centre = kWidth / 2, middle = kHeight / 2;
    EXPECT_EQ(tiles.count_at(centre, middle), static_cast<int>(render::LightTiles::kMaxPerTile));
    const size_t t = (static_cast<size_t>(middle / render::LightTiles::kTileSize) * tiles.tiles_x() +
                      centre / render::LightTiles::kTileSize) *
                     2;
    for (std::uint32_t k = 0; k < render::LightTiles::kMaxPerTile; ++k)
        EXPECT_LT(tiles.lamps()[tiles.indices()[tiles.tiles()[t] + k]].position.z, 10.2f);
}

}  // namespace
}  // namespace cm::test
