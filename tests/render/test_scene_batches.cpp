// The sun's shadow cascades: the near one fine enough, the far one reaching the shadow distance.
#include <gtest/gtest.h>

#include "render/scene_batches.h"

namespace cm::test {
namespace {

// A street seen from behind a player: a camera 3 m up looking a little down along +z, boxes every
// 5 m to 150 m ahead, the sun at 50 degrees.
view::SceneView street() {
    view::SceneView s;
    s.has_camera = true;
    s.camera.position = {0, 3, -5};
    s.camera.rotation = Quaternion::euler({10, 0, 0});
    s.has_sun = true;
    s.sun.direction = Quaternion::euler({50, 330, 0}) * Vector3::forward();
    s.sun.shadows = true;
    for (int i = 0; i < 30; ++i) {
        view::MeshDraw d;
        d.position = {static_cast<float>(i % 3) * 4 - 4, 1, static_cast<float>(i) * 5};
        d.scale = {1, 2, 1};
        s.meshes.push_back(d);
    }
    return s;
}

float texel(const render::ShadowBox& b) { return (b.hi.x - b.lo.x) / 2048; }

bool casts(const render::SceneBatches& b, int cascade, float z) {
    for (const view::MeshDraw& d : b.casters(cascade, static_cast<int>(view::Shape::Box)))
        if (d.position.z == z) return true;
    return false;
}

TEST(ShadowCascades, TheNearCascadeIsFineAndTheFarOneReachesTheCity) {
    render::SceneBatches b;
    b.build(street(), 16.0f / 9, 80, 2048);
    ASSERT_EQ(b.cascade_count(), 2);
    EXPECT_LE(texel(b.shadow_box(0)), render::SceneBatches::kNearTexel);
    EXPECT_GT(texel(b.shadow_box(1)), texel(b.shadow_box(0)));
    EXPECT_TRUE(casts(b, 0, 5)) << "near the camera";
    EXPECT_FALSE(casts(b, 0, 70)) << "far off, only in the far cascade";
    EXPECT_TRUE(casts(b, 1, 70));
    EXPECT_EQ(b.caster_count(), static_cast<int>(b.casters(1, 0).size()));
}

TEST(ShadowCascades, OneCascadeCoversTheWholeDistanceAndNoneWithoutShadows) {
    render::SceneBatches b;
    b.build(street(), 16.0f / 9, 80, 2048, 1);
    ASSERT_EQ(b.cascade_count(), 1);
    EXPECT_TRUE(casts(b, 0, 5));
    EXPECT_TRUE(casts(b, 0, 70));
    view::SceneView dark = street();
    dark.sun.shadows = false;
    b.build(dark, 16.0f / 9, 80, 2048);
    EXPECT_EQ(b.cascade_count(), 0);
    EXPECT_EQ(b.caster_count(), 0);
}

}  // namespace
}  // namespace cm::test
