#pragma once
// light_tiles.h: the lamps in view, nearest first, and for each 16-pixel tile of the picture the
// list of those whose reach covers it; storage is kept from frame to frame.
#include <cstdint>
#include <vector>

#include "view/frame_view.h"

namespace cm::render {

class LightTiles {
public:
    static constexpr int kTileSize = 16;
    // Three vec4 a lamp in one uniform block of the 16 KiB every GL 3.3 and ES 3.0 offers.
    static constexpr int kMaxLamps = 320;
    static constexpr int kIndexRow = 4096;  // the index texture's width
    // The nearest lamps a tile lists at most: a pixel's work stays bounded where many overlap.
    static constexpr std::uint32_t kMaxPerTile = 12;

    // Keeps at most max_lamps of the lamps that reach into the view, the nearest ones.
    void build(const view::SceneView& scene, int width, int height, int max_lamps);

    const std::vector<view::LampView>& lamps() const { return lamps_; }
    int tiles_x() const { return tiles_x_; }
    int tiles_y() const { return tiles_y_; }
    // Per tile, rows from the picture's bottom: the first index and the count.
    const std::vector<std::uint32_t>& tiles() const { return tiles_; }
    // Lamp numbers, tile after tile, padded to whole rows of kIndexRow.
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    // The lamps covering the tile with that pixel (from the bottom left).
    int count_at(int px, int py) const;

private:
    struct Reach {
        int x0, y0, x1, y1;  // tiles, inclusive
    };
    struct Candidate {
        float distance;
        std::uint32_t index;
    };
    void collect(const view::SceneView& scene, float aspect, int max_lamps);
    void bin();

    std::vector<Candidate> candidates_;
    std::vector<view::LampView> lamps_;
    std::vector<Reach> reach_;
    std::vector<std::uint32_t> tiles_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> fill_;
    int tiles_x_ = 0, tiles_y_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace cm::render
