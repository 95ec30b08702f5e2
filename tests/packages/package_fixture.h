#pragma once
// package_fixture.h: a world with the package types, and vector comparison with a readable failure.
#include <cmath>

#include "packages/package_types.h"
#include "runtime/world_fixture.h"

namespace cm::test {

inline ::testing::AssertionResult near(Vector3 actual, Vector3 expected, float eps = 1e-3f) {
    if (std::fabs(actual.x - expected.x) <= eps && std::fabs(actual.y - expected.y) <= eps &&
        std::fabs(actual.z - expected.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class PackageTest : public WorldTest {
protected:
    void register_extra(Registry& r) override { register_package_types(r); }
    // Frames of exactly one fixed step each.
    void fixed_steps(int n) {
        for (int i = 0; i < n; ++i) world->step(0.02);
    }
    // Calls a registered operation by name, as a binding or the runner would.
    void call(Component& c, const char* type, const char* op, Value arg) {
        const TypeInfo* info = registry.find(type);
        ASSERT_NE(info, nullptr) << type;
        const OpInfo* o = info->op(op);
        ASSERT_NE(o, nullptr) << type << "." << op;
        o->call(c, std::span<const Value>(&arg, 1));
    }
};

}  // namespace cm::test
