#pragma once
// frame_view.h: what one frame shows, copied out of the world for drawing; the renderer reads only this.
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace cm {
class GameObject;
}

namespace cm::view {

// Unit primitives, centred on their object: a 1 m box, a sphere 1 m across, a capsule and a
// cylinder 1 m across and 2 m tall, a plane of 10 × 10 m facing up.
enum class Shape : unsigned char { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr int kShapeCount = 5;

// One primitive in the world, placed by its object's world pose.
struct MeshDraw {
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};
    Shape shape = Shape::Box;
};

struct CameraView {
    Vector3 position{};
    Quaternion rotation{};     // looks along its forward (+z), y up
    float field_of_view = 60;  // vertical, degrees
    float near_plane = 0.3f;
    float far_plane = 1000;
};

struct SunView {
    Vector3 direction{0, -1, 0};  // where the light travels (the light's forward)
    Color color{1, 1, 1, 1};
    float intensity = 1;
    bool shadows = false;
};

// A point light (cone_cos -1) or a spot light shining along direction within its cone.
struct LampView {
    Vector3 position{};
    Vector3 direction{0, -1, 0};
    Color color{1, 1, 1, 1};  // times the intensity
    float range = 10;         // metres: nothing is lit beyond
    float cone_cos = -1;      // the cosine of the cone's half angle
};

// The sky's colour sets the daylight: a bright sky lights the world, a warm one warms the sun,
// a dark one is the night (the sun turns to a dim, cool moon and the lamps come on).
struct SceneView {
    bool has_camera = false;
    CameraView camera;
    bool has_sun = false;
    SunView sun;
    Color sky{0.45f, 0.62f, 0.85f, 1};
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    std::vector<MeshDraw> meshes;
    std::vector<LampView> lamps;  // point and spot lights
};

// Window pixels from the top left, y down.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// One shown canvas object, in draw order: canvases by sorting order, parents before children.
struct UiNode {
    GameObject* object = nullptr;  // what a pointer over it reaches; never drawn from
    Rect rect;
    bool has_image = false;
    Color image_color{1, 1, 1, 1};
    float fill = 1;  // the image's fill amount, filled from the left
    std::string_view sprite;
    bool has_text = false;
    std::string_view text;
    Color text_color{0, 0, 0, 1};
    float font_px = 14;  // at the window's scale
    bool is_button = false;
    bool is_slider = false;
    bool is_input = false;
    bool interactable = true;
    bool catches_pointer = false;  // an image or a control: a pointer stops here
    float slider_fraction = 0;     // the slider's value from min (0) to max (1)
    bool is_joystick = false;
    float stick_x = 0, stick_y = 0;  // an on-screen stick's axes, -1..1, y up
    std::string_view placeholder;    // an input field's, drawn while its text is empty
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
};

struct UiView {
    float scale = 1;  // window pixels per canvas unit
    std::vector<UiNode> nodes;
};

// Ads on screen, drawn above the canvas.
struct BannerAd {
    Rect rect;
    std::string_view unit_id;
};

struct FullScreenAd {
    std::string_view format;  // "Interstitial", "Rewarded", "RewardedInterstitial", "AppOpen"
    std::string_view unit_id;
    float seconds_to_reward = -1;  // rewarded formats: the countdown; -1 for none
    Rect close_button;
};

struct ConsentDialog {
    Rect panel;
    Rect accept_button;
};

struct AdsView {
    std::vector<BannerAd> banners;
    bool full_screen_shown = false;
    FullScreenAd full_screen;
    bool consent_shown = false;
    ConsentDialog consent;
};

// The minimap: the world seen from above around its target, north up, on a canvas image.
struct MinimapView {
    bool shown = false;
    Rect rect;                         // the display image's rect
    float centre_x = 0, centre_z = 0;  // the target's world x and z, at the rect's middle
    float heading = 0;                 // where the target faces: degrees clockwise from north (+z)
    float half_size = 60;              // world metres from the middle to the rect's nearer edge
    int node = -1;                     // the display image's place in UiView::nodes: drawn right after it
};

struct FrameView {
    int width = 1280;
    int height = 720;
    SceneView scene;
    UiView ui;
    AdsView ads;
    MinimapView minimap;
};

}  // namespace cm::view
