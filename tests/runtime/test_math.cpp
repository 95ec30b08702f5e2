// Vector and rotation conventions at their edges: left-handed, y up, z forward.
#include <gtest/gtest.h>

#include <string>

#include "engine/math.h"
#include "vector_expect.h"

namespace cm::test {
namespace {

// The same rotation whichever sign the quaternion has.
void expect_rot(Quaternion got, Quaternion want) { EXPECT_NEAR(angle(got, want), 0.0f, 0.05f); }

TEST(Math, LerpLimitsItsFactorAndEasingIsRateTimesFrameTime) {
    struct Case {
        float t;
        float want;
    };
    for (Case c : {Case{-1, 2}, {0, 2}, {0.25f, 3}, {1, 6}, {1.5f, 6}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(lerp(2, 6, c.t), c.want);
        // The three components span 4 from different starts (2, 0, -2), so one wanted scalar
        // serves them with offsets 0, 2 and 4: at t = 0.25 the vector is {3, 1, -1}.
        expect_vec(lerp(Vector3{2, 0, -2}, Vector3{6, 4, 2}, c.t), {c.want, c.want - 2, c.want - 4});
    }
    // The factor is the plain product, one sixth here; an exponential form, 1 - exp(-rate * time),
    // would give about 0.154 and fail.
    EXPECT_FLOAT_EQ(eased(10, 1.0f / 60), 10.0f / 60);
    // A long frame's step lands on the target and goes no further.
    EXPECT_FLOAT_EQ(lerp(0, 1, eased(10, 0.5f)), 1);
}

TEST(Math, AngleLerpGoesTheShorterWayAndIsNotWrapped) {
    struct Case {
        float a, b, t;
        float want;
    };
    // The difference is first brought to the shorter way round, then scaled and added to a. From
    // 10 to 350 that is -20 rather than 340, so halfway is 0. From 720 to 10 it is +10, so halfway
    // is 725: the result stays near a, even outside 0 to 360. An exact half turn, 0 to 180, goes
    // the positive way.
    for (Case c : {Case{10, 350, 0.5f, 0},
                   {350, 10, 1, 370},
                   {0, 180, 1, 180},
                   {0, 190, 1, -170},
                   {-30, 20, 1, 20},
                   {720, 10, 0.5f, 725},
                   {0, 90, 2, 90},
                   {0, 90, -1, 0},
                   {45, 45, 1, 45}}) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " by " << c.t);
        EXPECT_FLOAT_EQ(lerp_angle(c.a, c.b, c.t), c.want);
    }
}

TEST(Math, NormalisingAndEqualityStopAtTheirThresholds) {
    struct Case {
        const char* what;
        Vector3 v;
        Vector3 want;
    };
    // The limit is strict: a vector of length 1e-5 still gives zero, and only a longer one becomes
    // a unit vector.
    const Case normalising[] = {
        {"zero", {}, {}},
        {"length 1e-5", {1e-5f, 0, 0}, {}},
        {"just over 1e-5", {0, 1.2e-5f, 0}, {0, 1, 0}},
        {"ordinary", {3, 0, 4}, {0.6f, 0, 0.8f}},
    };
    for (const Case& c : normalising) {
        SCOPED_TRACE(c.what);
        Vector3 n = c.v.normalized();
        // These comparisons are relative, so a tiny vector returned unscaled would fail against
        // zero, where an absolute tolerance could let it pass.
        EXPECT_FLOAT_EQ(n.x, c.want.x);
        EXPECT_FLOAT_EQ(n.y, c.want.y);
        EXPECT_FLOAT_EQ(n.z, c.want.z);
    }
    struct Pair {
        const char* what;
        Vector3 a, b;
        bool equal;
    };
    // Equality looks at the squared distance, which must be below 1e-10, and not at the axes one
    // by one. In the spread case the axes differ by only 6e-6, but 3 * 3.6e-11 = 1.08e-10 is over
    // the limit.
    const Pair pairs[] = {
        {"same", {1, 2, 3}, {1, 2, 3}, true},
        {"9.9e-6 apart (squared 9.8e-11)", {0, 0, 0}, {9.9e-6f, 0, 0}, true},
        {"1e-5 apart (squared 1e-10)", {0, 0, 0}, {0, 1e-5f, 0}, false},
        {"spread over the axes", {0, 0, 0}, {6e-6f, 6e-6f, 6e-6f}, false},
        {"opposite", {1, 0, 0}, {-1, 0, 0}, false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(p.a == p.b, p.equal);
        EXPECT_EQ(p.a != p.b, !p.equal);
    }
}

TEST(Math, EulerAnglesReadInZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 want;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},     {{0, 360, 0}, {0, 0, 0}},       {{0, -30, 0}, {0, 330, 0}},
        {{-45, 0, 0}, {315, 0, 0}}, {{0, 180, 0}, {0, 180, 0}},     {{10, 20, 30}, {10, 20, 30}},
        {{0, 0, -90}, {0, 0, 270}}, {{0, 720.5f, 0}, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.x) + "," + std::to_string(c.in.y) + "," + std::to_string(c.in.z));
        Vector3 e = Quaternion::euler(c.in).euler_angles();
        // The range check catches what the tolerance below would accept, such as -0.001 for a
        // wanted 0. The comparison in turn rejects a tiny negative angle wrapped to just under
        // 360.
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0);
            EXPECT_LT(a, 360);
        }
        expect_vec(e, c.want, 2e-3f);
    }
    // Left-handed, y up: a quarter turn about y takes forward (z) to right (x).
    expect_vec(Quaternion::euler({0, 90, 0}) * Vector3::forward(), Vector3::right());
    // A full turn gives the negated identity, w = cos 180 = -1, so the check is on a turned vector
    // and not on the components.
    expect_vec(Quaternion::angle_axis(360, Vector3::up()) * Vector3{1, 2, 3}, {1, 2, 3});
    expect_vec(Quaternion::angle_axis(180, Vector3::up()) * Vector3::forward(), {0, 0, -1});
}

TEST(Math, LookAndFromToRotationsTurnNothingForAZeroDirection) {
    expect_rot(Quaternion::look_rotation({}), Quaternion::identity());
    expect_rot(Quaternion::look_rotation(Vector3::forward()), Quaternion::identity());
    expect_vec(Quaternion::look_rotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    // Looking straight up or down (parallel to the up hint) still gives a rotation.
    expect_vec(Quaternion::look_rotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});
    expect_vec(Quaternion::look_rotation({0, -3, 0}) * Vector3::forward(), {0, -1, 0});

    struct Case {
        const char* what;
        Vector3 from, to;
    };
    // Opposite directions have a zero cross product and so give no axis; a perpendicular one must
    // be chosen. Two such cases are needed, because a fixed fallback axis of x would work for y
    // but turn nothing for x. The lengths 2 and 5 show that the inputs need not be normalised.
    const Case turns[] = {
        {"same", {0, 1, 0}, {0, 2, 0}},
        {"square", {0, 1, 0}, {1, 0, 0}},
        {"slanted", {0, 1, 0}, {0.3f, 0.9f, -0.2f}},
        {"opposite", {0, 1, 0}, {0, -1, 0}},
        {"opposite along x", {1, 0, 0}, {-5, 0, 0}},
    };
    for (const Case& c : turns) {
        SCOPED_TRACE(c.what);
        Quaternion q = Quaternion::from_to_rotation(c.from, c.to);
        expect_vec(q * c.from.normalized(), c.to.normalized());
        // The result must be of unit length, also on the path for opposite directions.
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    }
    // A ray that hit nothing has a zero normal: nothing turns.
    expect_rot(Quaternion::from_to_rotation(Vector3::up(), {}), Quaternion::identity());
    expect_rot(Quaternion::from_to_rotation({}, Vector3::up()), Quaternion::identity());
}

TEST(Math, InterpolationsGoTheShortWayAndLimitTheirFactor) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::angle_axis(90, Vector3::up());
    // The same rotation as b, but with a negative dot product with a. Without a sign flip, halfway
    // would be 135 degrees the other way instead of 45.
    const Quaternion minus_b{-b.x, -b.y, -b.z, -b.w};
    struct Case {
        float t;
        float degrees;  // about y, from a
    };
    // Halfway is the only inner factor here because slerp and nlerp agree there by symmetry;
    // elsewhere they part, as the wide turn below shows.
    for (Case c : {Case{-1, 0}, {0, 0}, {0.5f, 45}, {1, 90}, {3, 90}}) {
        SCOPED_TRACE(c.t);
        const Quaternion want = Quaternion::angle_axis(c.degrees, Vector3::up());
        expect_rot(slerp(a, b, c.t), want);
        expect_rot(slerp(a, minus_b, c.t), want);
        expect_rot(nlerp(a, b, c.t), want);
        expect_rot(nlerp(a, minus_b, c.t), want);
    }
    // Spherical interpolation keeps a constant angular speed; the normalised one does not.
    const Quaternion wide = Quaternion::angle_axis(170, Vector3::right());
    EXPECT_NEAR(angle(a, slerp(a, wide, 0.25f)), 42.5f, 0.05f);
    // At a quarter of 170 degrees nlerp has turned only about 35.8, well outside the 1 degree
    // margin.
    EXPECT_GT(std::abs(angle(a, nlerp(a, wide, 0.25f)) - 42.5f), 1.0f);
    // Angles between rotations: 0 to 180, whatever the sign.
    EXPECT_NEAR(angle(b, minus_b), 0, 1e-3f);
    EXPECT_NEAR(angle(a, Quaternion::angle_axis(180, Vector3::right())), 180, 0.05f);
    EXPECT_NEAR(angle(a, Quaternion::angle_axis(270, Vector3::right())), 90, 0.05f);
    // Dividing by a zero length would give NaN, so a zero quaternion has to become the identity.
    expect_rot(Quaternion{0, 0, 0, 0}.normalized(), Quaternion::identity());
}

}  // namespace
}  // namespace cm::test
