#pragma once
// frame_capture.h: copies what a frame shows out of the world into a FrameView.
#include "view/frame_view.h"

namespace cm {
class World;
}

namespace cm::view {

// The world's meshes, main camera, sun, sky, canvas and ads on a window of width × height
// pixels; out's storage is reused, so a steady frame allocates nothing.
void capture_frame(const World& world, int width, int height, FrameView& out);

// Only the 3D part.
void capture_scene(const World& world, SceneView& out);

// Only the ads on screen.
void capture_ads(const World& world, int width, int height, AdsView& out);

}  // namespace cm::view
