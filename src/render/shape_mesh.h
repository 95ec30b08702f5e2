#pragma once
// shape_mesh.h: the unit primitives' triangles with normals, each facing outward.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "view/frame_view.h"

namespace cm::render {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

struct ShapeMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles, counter-clockwise on screen seen from outside
};

// A box 1 m on a side, a sphere 1 m across, a capsule or cylinder 1 m across and 2 m tall, or a
// 10 × 10 m plane facing up; all centred on the origin.
ShapeMesh build_shape_mesh(view::Shape shape);

// The same triangles with each corner shared by all faces meeting there (a box's 24 vertices
// become 8), for passes that need only positions; normals are the first face's.
ShapeMesh welded(const ShapeMesh& mesh);

// The unit box on its 8 corners for flat shading: each triangle's last vertex carries the normal
// of the triangle's face (each face has a corner of its own for that).
ShapeMesh build_flat_box();

// Half the unit primitive's size along each axis.
Vector3 half_extent(view::Shape shape);

}  // namespace cm::render
