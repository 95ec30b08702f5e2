// The web build's float printer against the native library's shortest round-trip to_chars.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "web/compat/shortest_float.h"

namespace {

// Compares the text that shortest_chars gives for a float or double with that of std::to_chars,
// character for character. Both helpers build the string from the returned end pointer, because
// neither result relies on a terminating zero. The tests feed them chosen edge values, then random
// ones, and lastly a buffer that is too small.
template <class F> std::string native(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return {buf, r.ptr};
}

template <class F> std::string web(F v) {
    char buf[64];
    auto r = cm::web::shortest_chars(buf, buf + sizeof buf, v);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(r.ec, std::errc{});
    return {buf, r.ptr};
}

TEST(ShortestFloat, EdgeValuesMatchTheNativeLibrary) {
    // Includes both zeros, the smallest subnormal and normal values, the largest finite one, and
    // powers of ten around the switch to exponent form. 9007199254740993 is 2^53 + 1, which a
    // double rounds to an even neighbour.
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.1,
                              0.0001,
                              0.001,
                              123456.0,
                              1e15,
                              1e16,
                              1e17,
                              1e21,
                              1e22,
                              1e-5,
                              1.5e-7,
                              5e-324,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              9007199254740993.0,
                              100.0,
                              1234.5678,
                              3.14159,
                              -2.5e10,
                              0.30000000000000004,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double d : doubles) EXPECT_EQ(web(d), native(d)) << native(d);
    const float floats[] = {0.0f,           -0.0f,  0.1f, 1e-5f, 1e7f,     1e8f,     16777216.0f, 3.4028235e38f,
                            1.1754944e-38f, 1e-45f, 0.5f, 1.25f, 123.456f, -7.0e-3f, 60.0f,       0.016666668f};
    for (float f : floats) EXPECT_EQ(web(f), native(f)) << native(f);
}

TEST(ShortestFloat, RandomBitPatternsMatchTheNativeLibrary) {
    // A fixed seed repeats the same values on each run, so a mismatch can be reproduced.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const double d = std::bit_cast<double>(rng());
        if (!std::isnan(d)) {
            ASSERT_EQ(web(d), native(d));
        }
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isnan(f)) {
            ASSERT_EQ(web(f), native(f));
        }
        // Short decimals as the game writes them (scene values, money, seconds).
        const double s = static_cast<double>(rng() % 2000000) / 1000.0 - 1000.0;
        ASSERT_EQ(web(s), native(s));
        // Subtracting 1000 leaves rounding noise in the double, as in 0.10000000000002274, while
        // narrowing to float gives back the short 0.1.
        ASSERT_EQ(web(static_cast<float>(s)), native(static_cast<float>(s)));
    }
}

// The text needs six characters and the buffer holds three; as with to_chars, the error comes with
// the end of the buffer as pointer.
TEST(ShortestFloat, ShortBufferReportsTooLarge) {
    char buf[3];
    const auto r = cm::web::shortest_chars(buf, buf + sizeof buf, 1234.5);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
