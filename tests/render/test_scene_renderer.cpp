// The scene renderer's pictures: what is in view, culling, the sun, emission, shadows and the sky.
#include <algorithm>
#include <string>

#include "render/render_math.h"
#include "render_fixture.h"

namespace cm::test {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

TEST_F(RenderTest, WhatIsInViewShowsAndTheSkyFillsTheRest) {
    view::SceneView s = looking_ahead();
    s.has_sun = true;
    s.sun = sun({0, 0, 1});
    s.meshes.push_back(box_at({0, 0, 5}, kRed));
    render_empty(s);
    render(s);
    const Rgb face = at(0.5f, 0.5f);
    EXPECT_GT(face.r, 100) << "the box's lit face at the centre";
    EXPECT_EQ(face.g, 0);
    EXPECT_EQ(face.b, 0);
    for (auto [fx, fy] : {std::pair{0.0f, 0.0f}, std::pair{1.0f, 0.0f}, std::pair{0.0f, 1.0f}, std::pair{1.0f, 1.0f}}) {
        SCOPED_TRACE(std::to_string(fx) + "," + std::to_string(fy));
        expect_sky(fx, fy);
    }
    EXPECT_EQ(renderer.stats().draw_calls, 2) << "the box and the sky";
}

TEST_F(RenderTest, MeshesOutsideTheViewAreCulledBeforeDrawing) {
    struct Case {
        const char* what;
        Vector3 position;
        Vector3 scale;
        int drawn;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 5}, {1, 1, 1}, 1},
        {"behind the camera", {0, 0, -5}, {1, 1, 1}, 0},
        {"beyond the far plane", {0, 0, 1002}, {1, 1, 1}, 0},
        {"far off to the right", {100, 0, 5}, {1, 1, 1}, 0},
        {"straddling the right edge", {5.6f, 0, 5}, {1, 1, 1}, 1},
        {"behind but big enough to reach into view", {0, 0, -5}, {20, 20, 20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view::SceneView s = looking_ahead();
        s.meshes.push_back(box_at(c.position, kRed, c.scale));
        render(s);
        EXPECT_EQ(renderer.stats().meshes, 1);
        EXPECT_EQ(renderer.stats().drawn, c.drawn);
        EXPECT_EQ(renderer.stats().draw_calls, c.drawn + 1) << "and the sky";
    }
}

// Light adds up in linear terms before one curve per channel maps it to the screen: the same
// light gives the same pixel however it comes, more light a brighter one, and none clips.
TEST_F(RenderTest, TheSunsIntensityColourAndAngleSetTheLitColour) {
    const auto lit = [this](view::SunView light, Color ambient = {0, 0, 0, 1}) {
        view::SceneView s = looking_ahead();
        s.has_sun = true;
        s.sun = light;
        s.ambient = ambient;
        s.meshes.push_back(box_at({0, 0, 5}, kGrey));
        render(s);
        return at(0.5f, 0.5f);
    };
    const Rgb full = lit(sun({0, 0, 1})), half = lit(sun({0, 0, 1}, 0.5f));
    EXPECT_GT(full.r, half.r + 20);
    EXPECT_EQ(full.r, full.g);
    EXPECT_EQ(full.r, full.b);
    expect_rgb(lit(sun({0.866f, 0, 0.5f})), half, 1);  // at 60 degrees: half the light
    const Rgb orange = lit(sun({0, 0, 1}, 1, {1, 0.5f, 0, 1}));
    EXPECT_NEAR(orange.r, full.r, 1);
    EXPECT_LT(orange.g, orange.r);
    EXPECT_GT(orange.g, 0);
    EXPECT_EQ(orange.b, 0);
    int last = -1;
    for (float intensity : {1.0f, 1.75f, 2.5f, 6.0f}) {
        SCOPED_TRACE(intensity);
        const Rgb white = [&] {
            view::SceneView s = looking_ahead();
            s.has_sun = true;
            s.sun = sun({0, 0, 1}, intensity);
            s.meshes.push_back(box_at({0, 0, 5}, kWhite));
            render(s);
            return at(0.5f, 0.5f);
        }();
        EXPECT_GT(white.r, last);
        EXPECT_LT(white.r, 255) << "the sun's brightest does not clip";
        last = white.r;
    }
    const Rgb ambient_only = lit(sun({0, 0, 1}, 0), {0.2f, 0.4f, 0.2f, 1});
    EXPECT_GT(ambient_only.g, ambient_only.r);
    EXPECT_GT(ambient_only.r, 0);
    expect_rgb(lit(sun({0, 0, -1}), {0.2f, 0.4f, 0.2f, 1}), ambient_only, 1);  // from behind: only the ambient
}

TEST_F(RenderTest, EmissionShowsOnTheSideTheSunDoesNotReach) {
    const auto glowing = [this](Color emission) {
        view::SceneView s = looking_ahead();
        s.has_sun = true;
        s.sun = sun({0, 0, -1});
        view::MeshDraw d = box_at({0, 0, 5}, kWhite);
        d.emission = emission;
        s.meshes.push_back(d);
        render(s);
        return at(0.5f, 0.5f);
    };
    expect_rgb(glowing({0, 0, 0, 1}), {0, 0, 0}, 0);
    const Rgb green = glowing({0, 0.6f, 0, 1}), yellow = glowing({1, 1, 0, 1});
    EXPECT_GT(green.g, 60);
    EXPECT_EQ(green.r, 0);
    EXPECT_GT(yellow.g, green.g);
    EXPECT_EQ(yellow.r, yellow.g);
    EXPECT_EQ(yellow.b, 0);
}

// Each shape hangs with its centre 2 m over a white ground; the sun comes in at 45 degrees along
// +x, so the shadow's middle falls 2 m beside it, where the camera above sees the ground. Without
// light from the sky the shadow is black, and where no shadow falls the ground is as lit as the
// ground alone.
TEST_F(RenderTest, EveryShapeCastsItsShadowOnlyWhenShadowsAreOn) {
    const Vector3 in_shadow[] = {
        {2, 0, 0}, {1.75f, 0, 0.25f}, {1.75f, 0, -0.25f}, {2.25f, 0, 0.25f}, {2.25f, 0, -0.25f}};
    const Vector3 in_sun{-2.5f, 0, 3};
    for (view::Shape shape : {view::Shape::Box, view::Shape::Sphere, view::Shape::Capsule, view::Shape::Cylinder}) {
        view::SceneView s = looking_ahead();
        s.camera.position = {2, 10, 0};
        s.camera.rotation = Quaternion::euler({90, 0, 0});
        s.has_sun = true;
        s.sun = sun({1, -1, 0});
        view::MeshDraw ground = box_at({2, 0, 0}, kWhite);
        ground.shape = view::Shape::Plane;
        s.meshes.push_back(ground);
        render(s);
        const int lit = at(s, in_sun).r;
        EXPECT_GT(lit, 150);
        view::MeshDraw caster = box_at({0, 2, 0}, kRed);
        caster.shape = shape;
        s.meshes.push_back(caster);
        for (auto [shadows, shaded] : {std::pair{false, lit}, std::pair{true, 0}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(shape)) + (shadows ? " shadows on" : " shadows off"));
            s.sun.shadows = shadows;
            render(s);
            for (Vector3 p : in_shadow) expect_rgb(at(s, p), {shaded, shaded, shaded}, 6);
            expect_rgb(at(s, in_sun), {lit, lit, lit}, 2);
            EXPECT_EQ(renderer.stats().shadow_casters, shadows ? 2 : 0);
        }
    }
}

// The sky's own colour a little above the horizon, lighter toward it and deeper overhead; the
// sun's disc where the sun is; stars only in a dark sky.
TEST_F(RenderTest, TheSkyShowsItsColourAGradientTheSunAndStarsAtNight) {
    struct Case {
        const char* what;
        Color sky;
        bool stars;
    };
    const Case cases[] = {{"day", {0.5f, 0.75f, 1, 1}, false},
                          {"dusk", {1, 0.8f, 0.4f, 1}, false},
                          {"night", {0.05f, 0.05f, 0.15f, 1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view::SceneView s = looking_ahead();
        s.camera.rotation = Quaternion::euler({-20, 0, 0});  // the middle 20 degrees up
        s.sky = c.sky;
        s.has_sun = true;
        const Vector3 to_sun = Quaternion::euler({-20, 25, 0}) * Vector3::forward();  // right of the middle
        s.sun = sun(-to_sun);
        render(s);
        const Rgb up = at(0.2f, 0.0f), low = at(0.2f, 1.0f), mid = at(0.5f, 0.5f);
        EXPECT_LT(up.r + up.g + up.b, low.r + low.g + low.b) << "deeper overhead";
        expect_rgb(mid, rgb_of(c.sky), 26);
        int stars = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 2; x < kWidth / 2; ++x) {
                const Rgb p = at(x, y), near = at(x - 2, y);
                stars += p.r > near.r + 60 && p.r == p.b;
            }
        EXPECT_EQ(stars > 5, c.stars) << stars;
        const Rgb disc = at(s, s.camera.position + to_sun * 100);
        if (!c.stars) {
            EXPECT_GT(disc.r + disc.g + disc.b, mid.r + mid.g + mid.b + 60) << "the sun's disc";
        }
    }
}

}  // namespace
}  // namespace cm::test
