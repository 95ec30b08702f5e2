// The primitives' meshes: welded corners keep every triangle where it was, with fewer vertices.
#include <gtest/gtest.h>

#include "render/shape_mesh.h"

namespace cm::test {
namespace {

TEST(ShapeMesh, WeldingSharesCornersAndKeepsEveryTriangle) {
    struct Case {
        view::Shape shape;
        size_t welded_vertices;
    };
    // A box's 8 corners; a sphere's rings of 16 with one point at each pole; the plane's 4.
    const Case cases[] = {{view::Shape::Box, 8}, {view::Shape::Sphere, 11 * 16 + 2}, {view::Shape::Plane, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const render::ShapeMesh mesh = render::build_shape_mesh(c.shape);
        const render::ShapeMesh w = render::welded(mesh);
        EXPECT_EQ(w.vertices.size(), c.welded_vertices);
        ASSERT_EQ(w.indices.size(), mesh.indices.size());
        for (size_t i = 0; i < mesh.indices.size(); ++i) {
            const Vector3 a = mesh.vertices[mesh.indices[i]].position, b = w.vertices[w.indices[i]].position;
            ASSERT_LT((a - b).sqr_magnitude(), 1e-10f) << i;
        }
    }
}

}  // namespace
}  // namespace cm::test
