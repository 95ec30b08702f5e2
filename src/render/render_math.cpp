// render_math.cpp: matrix product, view and projections.
#include "render/render_math.h"

#include <cmath>

namespace cm::render {

// Builds the column-major matrices that carry world points through a frame's axes into clip space.
// Element (row, c) sits at m[c * 4 + row], and in a product the right-hand matrix acts first, so
// callers write projection * view.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Basis Basis::looking(Vector3 forward) {
    const Vector3 f = forward.normalized();
    // Near the vertical, up and f are almost parallel and their cross product almost vanishes, so
    // another axis stands in.
    const Vector3 up = std::fabs(f.y) > 0.99f ? Vector3::forward() : Vector3::up();
    const Vector3 r = cross(up, f).normalized();
    return {r, cross(f, r), f};
}

Mat4 view_matrix(const Basis& b, Vector3 origin) {
    const Vector3 t = b.local(origin);
    return {{b.right.x, b.up.x, b.forward.x, 0, b.right.y, b.up.y, b.forward.y, 0, b.right.z, b.up.z, b.forward.z, 0,
             -t.x, -t.y, -t.z, 1}};
}

Mat4 perspective(float half_width, float half_height, float near, float far) {
    const float depth = far - near;
    // The 1 copies z into w. With near 1 and far 3, z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3
    // = 1.
    return {{1 / half_width, 0, 0, 0, 0, 1 / half_height, 0, 0, 0, 0, (far + near) / depth, 1, 0, 0,
             -2 * far * near / depth, 0}};
}

Mat4 orthographic(Vector3 lo, Vector3 hi) {
    const Vector3 size = hi - lo;
    return {{2 / size.x, 0, 0, 0, 0, 2 / size.y, 0, 0, 0, 0, 2 / size.z, 0, -(hi.x + lo.x) / size.x,
             -(hi.y + lo.y) / size.y, -(hi.z + lo.z) / size.z, 1}};
}

}  // namespace cm::render
