// light_tiles.cpp: lamps culled to the view and binned by the screen rectangle of their reach.
#include "render/light_tiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/render_math.h"

namespace cm::render {
namespace {

// The rectangle in -1..1 of the picture that a sphere in front of the camera covers, from the
// corners of the box around it; false for one wholly outside the view.
bool screen_reach(Vector3 c, float r, float half_width, float half_height, float near, float out[4]) {
    if (c.z + r < near) return false;
    // A sphere touching the near plane would put box corners at depths near or below zero, where
    // the division blows up or flips sign, so it is given the whole picture.
    if (c.z - r <= near) {
        out[0] = out[1] = -1;
        out[2] = out[3] = 1;
        return true;
    }
    float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
    // Both depths are needed: with half_width 1, c.x 5, c.z 10 and r 2, the right edge 7/8 comes
    // from the near face but the left edge 3/12 from the far one.
    for (float dz : {-r, r})
        for (float dx : {-r, r})
            for (float dy : {-r, r}) {
                const float x = (c.x + dx) / ((c.z + dz) * half_width), y = (c.y + dy) / ((c.z + dz) * half_height);
                lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x), lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
            }
    if (lo_x > 1 || hi_x < -1 || lo_y > 1 || hi_y < -1) return false;
    out[0] = std::max(lo_x, -1.0f), out[1] = std::max(lo_y, -1.0f);
    out[2] = std::min(hi_x, 1.0f), out[3] = std::min(hi_y, 1.0f);
    return true;
}

// The sphere around what a lamp lights: its reach, or for a spot the cone's own bounds.
void lit_sphere(const view::LampView& l, Vector3& centre, float& radius) {
    centre = l.position;
    radius = l.range;
    if (l.cone_cos <= 0) return;
    const Vector3 aim = l.direction.normalized();
    // Wider than 45 degrees to a side, the sphere is centred on the circle of the cone's rim:
    // range 10 and cosine 0.6 give a centre 6 along the aim and radius 8, against 10 for the full
    // reach.
    if (l.cone_cos < 0.7071f) {
        centre = l.position + aim * (l.range * l.cone_cos);
        radius = l.range * std::sqrt(1 - l.cone_cos * l.cone_cos);
    } else {
        // A narrower cone takes the sphere through its tip and its rim: range 10 and cosine 0.8
        // give radius 6.25, centred 6.25 along the aim.
        radius = l.range / (2 * l.cone_cos);
        centre = l.position + aim * radius;
    }
}

}  // namespace

void LightTiles::build(const view::SceneView& scene, int width, int height, int max_lamps) {
    // At least one pixel each way keeps the aspect finite and leaves at least one tile.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Rounds up so a partial tile at the edge counts: 1000 pixels make 63 tiles.
    tiles_x_ = (width_ + kTileSize - 1) / kTileSize;
    tiles_y_ = (height_ + kTileSize - 1) / kTileSize;
    lamps_.clear();
    reach_.clear();
    if (scene.has_camera) collect(scene, static_cast<float>(width_) / static_cast<float>(height_), max_lamps);
    // Runs without a camera too, so the tiles match the new size and list no lamps.
    bin();
}

void LightTiles::collect(const view::SceneView& scene, float aspect, int max_lamps) {
    const view::CameraView& cam = scene.camera;
    const Basis basis = Basis::of(cam.rotation);
    const float half_height = std::tan(cam.field_of_view * 0.5f * std::numbers::pi_v<float> / 180);
    const float half_width = half_height * aspect;
    candidates_.clear();
    const auto count = static_cast<std::uint32_t>(scene.lamps.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const view::LampView& l = scene.lamps[i];
        if (l.range <= 0 || (l.color.r <= 0 && l.color.g <= 0 && l.color.b <= 0)) continue;
        Vector3 centre;
        float radius;
        lit_sphere(l, centre, radius);
        const Vector3 c = basis.local(centre - cam.position);
        float rect[4];
        if (c.z - radius > cam.far_plane || !screen_reach(c, radius, half_width, half_height, cam.near_plane, rect))
            continue;
        // The distance is to the centre of the lit sphere, which for a spot lies ahead of the lamp
        // itself.
        candidates_.push_back({c.magnitude(), i});
    }
    // Only the lamps to be kept need sorting; the rest stay in no set order and are dropped.
    const size_t keep = std::min<size_t>(candidates_.size(), static_cast<size_t>(std::clamp(max_lamps, 0, kMaxLamps)));
    std::partial_sort(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(keep), candidates_.end(),
                      [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (size_t k = 0; k < keep; ++k) {
        const view::LampView& l = scene.lamps[candidates_[k].index];
        Vector3 centre;
        float radius;
        lit_sphere(l, centre, radius);
        float rect[4];
        // The result can be ignored: this lamp passed the same test with the same values above.
        screen_reach(basis.local(centre - cam.position), radius, half_width, half_height, cam.near_plane, rect);
        const auto tile = [](float ndc, int pixels) {
            // Maps -1..1 to a tile: 0.25 across 1280 pixels is pixel 800, tile 50. An edge at
            // exactly 1 gives tile 80, one too many, hence the clamps below.
            return static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(pixels) / kTileSize));
        };
        lamps_.push_back(l);
        reach_.push_back(
            {std::clamp(tile(rect[0], width_), 0, tiles_x_ - 1), std::clamp(tile(rect[1], height_), 0, tiles_y_ - 1),
             std::clamp(tile(rect[2], width_), 0, tiles_x_ - 1), std::clamp(tile(rect[3], height_), 0, tiles_y_ - 1)});
    }
}

// Two passes: count per tile, then each tile's first index, then the lamp numbers in place; the
// lamps come nearest first, so a full tile keeps the nearest.
void LightTiles::bin() {
    const size_t tile_count = static_cast<size_t>(tiles_x_) * static_cast<size_t>(tiles_y_);
    tiles_.assign(tile_count * 2, 0);
    for (const Reach& r : reach_)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                std::uint32_t& n = tiles_[(static_cast<size_t>(y) * tiles_x_ + x) * 2 + 1];
                n = std::min(n + 1, kMaxPerTile);
            }
    std::uint32_t first = 0;
    for (size_t t = 0; t < tile_count; ++t) {
        // Counts of 2, 0 and 3 give first indices 0, 2 and 2, and leave first at the total, 5.
        tiles_[t * 2] = first;
        first += tiles_[t * 2 + 1];
    }
    const size_t rows = (first + kIndexRow - 1) / kIndexRow;
    // At least one row is kept even when no tile lists a lamp, so indices() is not empty after a
    // build.
    indices_.assign(std::max<size_t>(rows, 1) * kIndexRow, 0);
    fill_.assign(tile_count, 0);
    for (std::uint32_t i = 0; i < reach_.size(); ++i) {
        const Reach& r = reach_[i];
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                const size_t t = static_cast<size_t>(y) * tiles_x_ + x;
                // i indexes lamps_ as well, since collect() fills both lists in step. fill_ is the
                // number already written for the tile; once it reaches the capped count, farther
                // lamps are skipped and cannot spill into the next tile's list.
                if (fill_[t] < tiles_[t * 2 + 1]) indices_[tiles_[t * 2] + fill_[t]++] = i;
            }
    }
}

int LightTiles::count_at(int px, int py) const {
    // Needs a build() first. Pixels outside the picture read the nearest edge tile, and the count
    // is the capped one, at most kMaxPerTile.
    const int x = std::clamp(px / kTileSize, 0, tiles_x_ - 1), y = std::clamp(py / kTileSize, 0, tiles_y_ - 1);
    return static_cast<int>(tiles_[(static_cast<size_t>(y) * tiles_x_ + x) * 2 + 1]);
}

}  // namespace cm::render
