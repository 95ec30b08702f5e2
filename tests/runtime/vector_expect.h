#pragma once
// vector_expect.h: a vector compared component by component within a tolerance.
#include <gtest/gtest.h>

#include "engine/math.h"

namespace cm::test {

inline void expect_vec(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace cm::test
