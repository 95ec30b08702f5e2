// The scene renderer's pictures: what is in view, culling, the sun, emission, shadows and the sky.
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
    // A sun's direction is the way its light travels. Along +z it goes with the camera's view and
    // meets the near face head-on, at full strength.
    s.sun = sun({0, 0, 1});
    s.meshes.push_back(box_at({0, 0, 5}, kRed));
    render(s);
    struct Case {
        const char* what;
        float fx, fy;
        Rgb want;
    };
    const Rgb sky = rgb_of(s.sky);
    const Case cases[] = {
        {"the box's lit face at the centre", 0.5f, 0.5f, {255, 0, 0}},
        {"top left", 0, 0, sky},
        {"top right", 1, 0, sky},
        {"bottom left", 0, 1, sky},
        {"bottom right", 1, 1, sky},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_rgb(at(c.fx, c.fy), c.want);
    }
    // One box makes one draw call, so filling the sky must not add to the count.
    EXPECT_EQ(renderer.stats().draw_calls, 1);
}

TEST_F(RenderTest, MeshesOutsideTheViewAreCulledBeforeDrawing) {
    struct Case {
        const char* what;
        Vector3 position;
        Vector3 scale;
        int drawn;
    };
    // At a depth of 5 the view's right edge is 5 · tan 30° · 16/9, about 5.13. The box at 5.6 thus
    // has its centre outside and its left side, at 5.1, inside. The big box at z -5 spans z -15 to
    // 5 and so surrounds the camera: a cull by centre alone would drop both.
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
        // meshes counts what the scene holds and drawn what is left after culling, so a culled
        // mesh still counts in the first.
        EXPECT_EQ(renderer.stats().meshes, 1);
        EXPECT_EQ(renderer.stats().drawn, c.drawn);
        EXPECT_EQ(renderer.stats().draw_calls, c.drawn);
    }
}

TEST_F(RenderTest, TheSunsIntensityColourAndAngleSetTheLitColour) {
    struct Case {
        const char* what;
        view::SunView sun;
        Color ambient;
        Rgb want;
    };
    // The expected values follow colour × (ambient + sun colour × intensity × cosine of the
    // angle). Grey 0.5 in full light gives 128; at 60 degrees the cosine of 0.5 halves that to 64;
    // an ambient green of 0.4 gives 0.5 · 0.4 · 255 = 51. From behind, the sun adds nothing and
    // takes nothing away.
    const Case cases[] = {
        {"full on, white", sun({0, 0, 1}), {0, 0, 0, 1}, {128, 128, 128}},
        {"half the intensity", sun({0, 0, 1}, 0.5f), {0, 0, 0, 1}, {64, 64, 64}},
        {"orange light", sun({0, 0, 1}, 1, {1, 0.5f, 0, 1}), {0, 0, 0, 1}, {128, 64, 0}},
        {"at 60 degrees: half the light", sun({0.866f, 0, 0.5f}), {0, 0, 0, 1}, {64, 64, 64}},
        {"dark: only the ambient", sun({0, 0, 1}, 0), {0.2f, 0.4f, 0.2f, 1}, {26, 51, 26}},
        {"from behind: only the ambient", sun({0, 0, -1}), {0.2f, 0.2f, 0.2f, 1}, {26, 26, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view::SceneView s = looking_ahead();
        s.has_sun = true;
        s.sun = c.sun;
        s.ambient = c.ambient;
        s.meshes.push_back(box_at({0, 0, 5}, kGrey));
        render(s);
        expect_rgb(at(0.5f, 0.5f), c.want);
    }
}

TEST_F(RenderTest, EmissionShowsOnTheSideTheSunDoesNotReach) {
    for (auto [emission, want] :
         {std::pair{Color{0, 0, 0, 1}, Rgb{0, 0, 0}}, std::pair{Color{0, 0.6f, 0, 1}, Rgb{0, 153, 0}},
          std::pair{Color{1, 1, 0, 1}, Rgb{255, 255, 0}}}) {
        SCOPED_TRACE(emission.g);
        view::SceneView s = looking_ahead();
        s.has_sun = true;
        // The light travels towards the camera, so the visible face gets none of it, and
        // looking_ahead() has no ambient light. What shows is the emission alone, 0.6 · 255 = 153
        // in the green case, although the surface is white.
        s.sun = sun({0, 0, -1});
        view::MeshDraw glowing = box_at({0, 0, 5}, kWhite);
        glowing.emission = emission;
        s.meshes.push_back(glowing);
        render(s);
        expect_rgb(at(0.5f, 0.5f), want);
    }
}

// Each shape hangs with its centre 2 m over a white ground; the sun comes in at 45 degrees along
// +x, so the shadow's middle falls 2 m beside it, where the camera above sees the ground.
TEST_F(RenderTest, EveryShapeCastsItsShadowOnlyWhenShadowsAreOn) {
    // The middle of the shadow and four points around it, 0.25 m off along x and z, near enough to
    // the middle to be dark for each of the four shapes.
    const Vector3 in_shadow[] = {
        {2, 0, 0}, {1.75f, 0, 0.25f}, {1.75f, 0, -0.25f}, {2.25f, 0, 0.25f}, {2.25f, 0, -0.25f}};
    // Still on the ground, which spans x -3 to 7 and z -5 to 5, but well away from the shadow.
    const Vector3 in_sun{-2.5f, 0, 3};
    // White times the cosine of 45 degrees: 0.707 · 255 is about 180.
    const int lit = 180;  // white ground at 45 degrees
    for (view::Shape shape : {view::Shape::Box, view::Shape::Sphere, view::Shape::Capsule, view::Shape::Cylinder}) {
        view::SceneView s = looking_ahead();
        // Straight above the expected shadow, so the shape, 2 m to the side, doesn't hide the
        // points being checked.
        s.camera.position = {2, 10, 0};
        s.camera.rotation = Quaternion::euler({90, 0, 0});
        s.has_sun = true;
        s.sun = sun({1, -1, 0});
        view::MeshDraw ground = box_at({2, 0, 0}, kWhite);
        ground.shape = view::Shape::Plane;
        s.meshes.push_back(ground);
        view::MeshDraw caster = box_at({0, 2, 0}, kRed);
        caster.shape = shape;
        s.meshes.push_back(caster);
        // Without shadows the same points are as bright as the open ground. With them they drop to
        // 0, as there is no ambient light to fill the shade.
        for (auto [shadows, shaded] : {std::pair{false, lit}, std::pair{true, 0}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(shape)) + (shadows ? " shadows on" : " shadows off"));
            s.sun.shadows = shadows;
            render(s);
            for (Vector3 p : in_shadow) expect_rgb(at(s, p), {shaded, shaded, shaded}, 6);
            expect_rgb(at(s, in_sun), {lit, lit, lit}, 6);
            // The ground counts as a caster too, which makes two with the shape.
            EXPECT_EQ(renderer.stats().shadow_casters, shadows ? 2 : 0);
        }
    }
}

TEST_F(RenderTest, TheSkyColourFollowsTheScene) {
    for (Color sky : {Color{0.5f, 0.75f, 1, 1}, Color{0.05f, 0.05f, 0.15f, 1}, Color{1, 0.8f, 0.4f, 1}}) {
        SCOPED_TRACE(sky.r);
        view::SceneView s = looking_ahead();
        s.sky = sky;
        s.meshes.push_back(box_at({0, 0, 5}, kRed));
        render(s);
        // 0 is the top left pixel and 1 the bottom right, both clear of the box in the middle.
        for (float f : {0.0f, 1.0f}) expect_rgb(at(f, f), rgb_of(sky));
    }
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
    // The half sizes are those at the given scale: capsule and cylinder are 2 m tall at scale 1, a
    // plane 10 m square. The plane's 0.1 and 0.2 thus make it 1 m by 2 m, and looking straight
    // down puts its z axis up the picture.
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
        // From 40 m away, 8 degrees show about 2.8 m above and below the centre, enough for each
        // point checked. The near face of a unit box, at 39.5 m, looks only about 1% larger than
        // its size at the centre.
        s.camera.field_of_view = 8;
        // Full ambient light and no sun make each face plain white, so the checks see outlines and
        // not shading.
        s.ambient = {1, 1, 1, 1};
        view::MeshDraw d = box_at({}, kWhite, c.scale);
        d.shape = c.shape;
        s.meshes.push_back(d);
        render(s);
        // The camera's own right and up turn the half sizes into world points across the picture,
        // whichever way the camera looks.
        const render::Basis b = render::Basis::of(s.camera.rotation);
        for (float side : {-1.0f, 1.0f}) {
            // For a half size of 0.5 the points lie at 0.425 and 0.575, so an outline off by more
            // than 15% either way fails.
            expect_rgb(at(s, b.right * (side * 0.85f * c.half_right)), {255, 255, 255});
            expect_rgb(at(s, b.right * (side * 1.15f * c.half_right)), rgb_of(s.sky));
            expect_rgb(at(s, b.up * (side * 0.85f * c.half_up)), {255, 255, 255});
            expect_rgb(at(s, b.up * (side * 1.15f * c.half_up)), rgb_of(s.sky));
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
    for (view::Shape shape : {view::Shape::Box, view::Shape::Sphere, view::Shape::Capsule, view::Shape::Cylinder}) {
        for (const View& v : views) {
            SCOPED_TRACE(std::to_string(static_cast<int>(shape)) + " looking " + std::to_string(v.look.x) + "," +
                         std::to_string(v.look.y));
            view::SceneView s = looking_ahead();
            s.camera.rotation = Quaternion::euler(v.look);
            // Steps 6 m back along its own line of sight, so the shape at the origin is in the
            // middle of the picture from each side.
            s.camera.position = s.camera.rotation * Vector3{0, 0, -6};
            // Lit from behind the camera: what faces it takes the full light only with its own normal.
            s.has_sun = true;
            s.sun = sun(s.camera.rotation * Vector3::forward());
            view::MeshDraw d = box_at({}, kWhite);
            d.shape = shape;
            s.meshes.push_back(d);
            render(s);
            // The view at 30 and 45 degrees meets a box's sides with a cosine of about 0.61 and
            // its top with 0.5, so the colour can fall to about 128. That is 127 below white, just
            // within the 130 allowed.
            expect_rgb(at(0.5f, 0.5f), {255, 255, 255}, v.face_on ? 8 : 130);
            // Off the faces' diagonals, so each triangle of a face is looked at: lit, so no sky.
            for (auto [fx, fy] :
                 {std::pair{0.47f, 0.5f}, std::pair{0.53f, 0.5f}, std::pair{0.5f, 0.45f}, std::pair{0.5f, 0.55f}}) {
                const Rgb p = at(fx, fy);
                EXPECT_GT(p.r, 100);
                // The surface and the light are white, so red and blue have to match. The sky,
                // with 26 and 204, can't pass for a dim face.
                EXPECT_EQ(p.r, p.b);
                if (shape == view::Shape::Box && v.face_on) expect_rgb(p, {255, 255, 255}, 8);
            }
        }
    }
}

}  // namespace
}  // namespace cm::test
