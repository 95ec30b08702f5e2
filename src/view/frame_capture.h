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

// The minimap over the laid-out canvas ui; hidden unless its renderer and display image are shown.
void capture_minimap(const World& world, const UiView& ui, MinimapView& out);

// Only the ads on screen.
void capture_ads(const World& world, int width, int height, AdsView& out);

}  // namespace cm::view
