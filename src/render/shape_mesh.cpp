// shape_mesh.cpp: boxes and planes from quads, round shapes by turning a profile about the y axis.
#include "render/shape_mesh.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace cm::render {
namespace {

constexpr int kSegments = 16;  // around the y axis
constexpr int kArcRings = 6;   // from a pole to the equator of a round end

// One point of a profile: distance from the axis, height, and the normal in that plane.
struct ProfilePoint {
    float radius, y, normal_radius, normal_y;
};

class Builder {
public:
    // The rectangle centre ± u ± v, facing n.
    void quad(Vector3 centre, Vector3 u, Vector3 v, Vector3 n) {
        const auto base = static_cast<std::uint16_t>(mesh_.vertices.size());
        for (Vector3 p : {centre - u - v, centre + u - v, centre + u + v, centre - u + v})
            mesh_.vertices.push_back({p, n});
        triangle(base, base + 1, base + 2);
        triangle(base, base + 2, base + 3);
    }

    // A strip of profile points turned a full circle about the y axis.
    void lathe(std::initializer_list<ProfilePoint> strip) { lathe(strip.begin(), strip.size()); }
    void lathe(const ProfilePoint* strip, size_t n) {
        const auto base = static_cast<std::uint16_t>(mesh_.vertices.size());
        for (size_t i = 0; i < n; ++i)
            for (int s = 0; s < kSegments; ++s) {
                const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
                const float c = std::cos(a), sn = std::sin(a);
                const ProfilePoint& p = strip[i];
                mesh_.vertices.push_back({{p.radius * c, p.y, p.radius * sn},
                                          Vector3{p.normal_radius * c, p.normal_y, p.normal_radius * sn}.normalized()});
            }
        for (size_t i = 0; i + 1 < n; ++i)
            for (int s = 0; s < kSegments; ++s) {
                const auto at = [&](size_t ring, int seg) {
                    return static_cast<std::uint16_t>(base + ring * kSegments + (seg % kSegments));
                };
                triangle(at(i, s), at(i, s + 1), at(i + 1, s + 1));
                triangle(at(i, s), at(i + 1, s + 1), at(i + 1, s));
            }
    }

    ShapeMesh take() { return std::move(mesh_); }

private:
    // Keeps the triangle counter-clockwise on screen from outside. The world is left-handed, so a
    // front face's cross product points away from the viewer: against the outward normal.
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const MeshVertex &va = mesh_.vertices[a], &vb = mesh_.vertices[b], &vc = mesh_.vertices[c];
        const Vector3 face = cross(vb.position - va.position, vc.position - va.position);
        if (dot(face, va.normal + vb.normal + vc.normal) > 0) std::swap(b, c);
        for (std::uint16_t i : {a, b, c}) mesh_.indices.push_back(i);
    }

    ShapeMesh mesh_;
};

// A quarter circle of radius 0.5 centred at height y, going up: from the bottom pole to the
// equator, or (up) from the equator to the top pole.
void round_end(std::vector<ProfilePoint>& out, float y, bool up) {
    for (int i = 0; i <= kArcRings; ++i) {
        const int k = up ? i : kArcRings - i;
        const float phi = std::numbers::pi_v<float> / 2 * static_cast<float>(k) / kArcRings;
        const float s = up ? std::sin(phi) : -std::sin(phi);
        const float c = std::cos(phi);
        out.push_back({0.5f * c, y + 0.5f * s, c, s});
    }
}

void box(Builder& b) {
    const float h = 0.5f;
    for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()})
        for (float side : {-h, h}) {
            const Vector3 n = axis * side;
            const Vector3 u = axis.x != 0 ? Vector3{0, h, 0} : Vector3{h, 0, 0};
            const Vector3 v = cross(axis, u).normalized() * h;
            b.quad(n, u, v, axis * (side > 0 ? 1.0f : -1.0f));
        }
}

void round_shape(Builder& b, float half_length) {
    std::vector<ProfilePoint> profile;
    round_end(profile, -half_length, false);
    round_end(profile, half_length, true);
    // A sphere's two halves share their equator.
    if (half_length == 0) profile.erase(profile.begin() + kArcRings + 1);
    b.lathe(profile.data(), profile.size());
}

void cylinder(Builder& b) {
    b.lathe({{0, -1, 0, -1}, {0.5f, -1, 0, -1}});
    b.lathe({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
    b.lathe({{0.5f, 1, 0, 1}, {0, 1, 0, 1}});
}

}  // namespace

ShapeMesh build_shape_mesh(view::Shape shape) {
    Builder b;
    switch (shape) {
    case view::Shape::Box: box(b); break;
    case view::Shape::Sphere: round_shape(b, 0); break;
    case view::Shape::Capsule: round_shape(b, 0.5f); break;
    case view::Shape::Cylinder: cylinder(b); break;
    case view::Shape::Plane: b.quad({}, {5, 0, 0}, {0, 0, 5}, Vector3::up()); break;
    }
    return b.take();
}

ShapeMesh build_flat_box() {
    // Corner k sits at x, y, z = ±0.5 by its bits 4, 2 and 1. Each face names the corner that
    // carries its normal, no two faces the same one.
    struct Face {
        Vector3 normal;
        int corner;
    };
    const Face faces[] = {{{1, 0, 0}, 7},  {{-1, 0, 0}, 0}, {{0, 1, 0}, 2},
                          {{0, -1, 0}, 5}, {{0, 0, 1}, 1},  {{0, 0, -1}, 6}};
    const auto position = [](int k) {
        return Vector3{k & 4 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 1 ? 0.5f : -0.5f};
    };
    ShapeMesh mesh;
    for (int k = 0; k < 8; ++k) mesh.vertices.push_back({position(k), {}});
    for (const Face& f : faces) {
        mesh.vertices[f.corner].normal = f.normal;
        // The face's other corners: the one across from the named corner closes both triangles' diagonal.
        const Vector3 named = position(f.corner);
        int across = -1, sides[2], n = 0;
        for (int k = 0; k < 8; ++k) {
            const Vector3 p = position(k);
            if (k == f.corner || dot(p - named, f.normal) != 0) continue;
            if ((p - named).sqr_magnitude() > 1.5f)
                across = k;
            else
                sides[n++] = k;
        }
        for (int side : sides) {
            int a = side, b = across;
            const Vector3 face = cross(position(b) - position(a), named - position(a));
            if (dot(face, f.normal) > 0) std::swap(a, b);
            for (int i : {a, b, f.corner}) mesh.indices.push_back(static_cast<std::uint16_t>(i));
        }
    }
    return mesh;
}

ShapeMesh welded(const ShapeMesh& mesh) {
    ShapeMesh out;
    std::vector<std::uint16_t> index_of(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 p = mesh.vertices[i].position;
        const auto same = std::find_if(out.vertices.begin(), out.vertices.end(),
                                       [&](const MeshVertex& v) { return (v.position - p).sqr_magnitude() < 1e-10f; });
        index_of[i] = static_cast<std::uint16_t>(same - out.vertices.begin());
        if (same == out.vertices.end()) out.vertices.push_back(mesh.vertices[i]);
    }
    for (std::uint16_t i : mesh.indices) out.indices.push_back(index_of[i]);
    return out;
}

Vector3 half_extent(view::Shape shape) {
    switch (shape) {
    case view::Shape::Box:
    case view::Shape::Sphere: return {0.5f, 0.5f, 0.5f};
    case view::Shape::Capsule:
    case view::Shape::Cylinder: return {0.5f, 1, 0.5f};
    case view::Shape::Plane: return {5, 0, 5};
    }
    return {0.5f, 0.5f, 0.5f};
}

}  // namespace cm::render
