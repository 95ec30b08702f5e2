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

// A camera 6 m over a white ground looking down, no sun, no light from the sky.
view::SceneView over_ground(Color sky) {
    view::SceneView s;
    s.has_camera = true;
    s.camera.position = {0, 6, 0};
    s.camera.rotation = Quaternion::euler({90, 0, 0});
    s.sky = sky;
    s.ambient = {0, 0, 0, 1};
    view::MeshDraw ground;
    ground.shape = view::Shape::Plane;
    ground.scale = {4, 1, 4};
    s.meshes.push_back(ground);
    return s;
}

constexpr Color kNightSky{0.05f, 0.05f, 0.15f, 1};

// Lamps light the ground within their reach (a spot within its cone too) once the sky is dark.
TEST_F(RenderTest, LampsLightTheGroundAroundThemAtNight) {
    struct Case {
        const char* what;
        Color sky;
        float cone_cos;
        bool lit_under, lit_aside;
    };
    const Case cases[] = {{"a point by night", kNightSky, -1, true, true},
                          {"a narrow spot by night", kNightSky, 0.95f, true, false},
                          {"a point by day", {0.5f, 0.75f, 1, 1}, -1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view::SceneView s = over_ground(c.sky);
        s.lamps.push_back({{0, 2, 0}, {0, -1, 0}, {20, 20, 20, 1}, 4, c.cone_cos});
        render(s);
        const Rgb under = at(s, {0, 0, 0}), aside = at(s, {2, 0, 0}), beyond = at(s, {3.5f, 0, 2.5f});
        EXPECT_EQ(under.r > 60, c.lit_under) << under.r;
        EXPECT_EQ(aside.r > 30, c.lit_aside) << aside.r;
        EXPECT_LT(beyond.r, 10) << "out of its reach";
    }
}

// Hundreds of lamps in view, each over its own patch of ground: every patch is lit, and the low
// setting keeps the nearest few.
TEST_F(RenderTest, HundredsOfLampsInViewEachLightTheirPatch) {
    view::SceneView s = over_ground(kNightSky);
    s.camera.position = {0, 40, 0};
    s.meshes[0].scale = {8, 1, 8};
    for (int i = 0; i < 300; ++i)
        s.lamps.push_back({{static_cast<float>(i % 20) * 2.5f - 24, 0.6f, static_cast<float>(i / 20) * 2.5f - 18},
                           {0, -1, 0},
                           {3, 3, 3, 1},
                           1.2f,
                           -1});
    render(s);
    EXPECT_EQ(renderer.stats().lamps, 300);
    int lit = 0, dark_between = 0;
    for (const view::LampView& l : s.lamps) {
        lit += at(s, {l.position.x, 0, l.position.z}).r > 40;
        dark_between += at(s, {l.position.x + 1.25f, 0, l.position.z + 1.25f}).r < 10;
    }
    EXPECT_EQ(lit, 300);
    EXPECT_GT(dark_between, 250);
    renderer.set_quality(render::Quality::Low);
    render(s);
    EXPECT_EQ(renderer.stats().lamps, render::SceneRenderer::kLowQualityLamps);
}

// Each primitive at its unit size: just inside its outline along the camera's right and up shows
// it, just outside shows the sky. A narrow view from afar keeps the perspective's bulge small.
TEST_F(RenderTest, EachShapeHasItsUnitSize) {
    struct Case {
        view::Shape shape;
        Vector3 scale;
        Vector3 eye;
        Vector3 look;  // euler degrees
        float half_right, half_up;
    };
    const Case cases[] = {
        {view::Shape::Box, {1, 1, 1}, {0, 0, -40}, {0, 0, 0}, 0.5f, 0.5f},
        {view::Shape::Sphere, {1, 1, 1}, {0, 0, -40}, {0, 0, 0}, 0.5f, 0.5f},
        {view::Shape::Capsule, {1, 1, 1}, {0, 0, -40}, {0, 0, 0}, 0.5f, 1},
        {view::Shape::Cylinder, {1, 1, 1}, {0, 0, -40}, {0, 0, 0}, 0.5f, 1},
        {view::Shape::Plane, {0.1f, 1, 0.2f}, {0, 40, 0}, {90, 0, 0}, 0.5f, 1},
        {view::Shape::Box, {2, 1, 1}, {0, 0, -40}, {0, 0, 0}, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        view::SceneView s = looking_ahead();
        s.camera.position = c.eye;
        s.camera.rotation = Quaternion::euler(c.look);
        s.camera.field_of_view = 8;
        s.ambient = {1, 1, 1, 1};
        view::MeshDraw d = box_at({}, kWhite, c.scale);
        d.emission = kWhite;
        d.shape = c.shape;
        s.meshes.push_back(d);
        render_empty(s);
        render(s);
        const render::Basis b = render::Basis::of(s.camera.rotation);
        for (float side : {-1.0f, 1.0f}) {
            for (Vector3 axis : {b.right * c.half_right, b.up * c.half_up}) {
                EXPECT_GT(at(s, axis * (side * 0.85f)).r, 200);
                expect_sky(s, axis * (side * 1.15f));
            }
        }
    }
}

// Seen from any side a closed shape shows its outside, facing out: a face wound the wrong way
// would be culled and the sky would show through, a wrong normal would dim it.
TEST_F(RenderTest, EveryShapeShowsFromEverySide) {
    struct View {
        Vector3 look;
        bool face_on;  // straight at a box's face
    };
    const View views[] = {{{0, 0, 0}, true},  {{0, 180, 0}, true}, {{0, 90, 0}, true},  {{0, -90, 0}, true},
                          {{90, 0, 0}, true}, {{-90, 0, 0}, true}, {{30, 45, 0}, false}};
    int full = 0;
    for (view::Shape shape : {view::Shape::Box, view::Shape::Sphere, view::Shape::Capsule, view::Shape::Cylinder}) {
        for (const View& v : views) {
            SCOPED_TRACE(std::to_string(static_cast<int>(shape)) + " looking " + std::to_string(v.look.x) + "," +
                         std::to_string(v.look.y));
            view::SceneView s = looking_ahead();
            s.camera.rotation = Quaternion::euler(v.look);
            s.camera.position = s.camera.rotation * Vector3{0, 0, -6};
            // Lit from behind the camera: what faces it takes the full light only with its own normal.
            s.has_sun = true;
            s.sun = sun(s.camera.rotation * Vector3::forward());
            view::MeshDraw d = box_at({}, kWhite);
            d.shape = shape;
            s.meshes.push_back(d);
            render(s);
            // A face turned straight to the sun, as the first view sees the box.
            if (shape == view::Shape::Box && &v == views) full = at(0.5f, 0.5f).r;
            expect_rgb(at(0.5f, 0.5f), {full, full, full}, v.face_on ? 8 : 130);
            // Off the faces' diagonals, so each triangle of a face is looked at: lit, so no sky.
            for (auto [fx, fy] :
                 {std::pair{0.47f, 0.5f}, std::pair{0.53f, 0.5f}, std::pair{0.5f, 0.45f}, std::pair{0.5f, 0.55f}}) {
                const Rgb p = at(fx, fy);
                EXPECT_GT(p.r, 100);
                EXPECT_EQ(p.r, p.b);
                if (shape == view::Shape::Box && v.face_on) expect_rgb(p, {full, full, full}, 8);
            }
        }
    }
}

}  // namespace
}  // namespace cm::test
