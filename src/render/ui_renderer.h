#pragma once
// ui_renderer.h: draws the canvas and the shown ads over the 3D picture with Dear ImGui.
#include <initializer_list>
#include <string>
#include <vector>

#include "view/frame_view.h"

struct ImGuiContext;
struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace cm::render {

// Owns the ImGui context and its OpenGL3 backend; the window's events reach it through its io,
// the game's own input does not. Between begin_frame and end_frame other code may open ImGui
// windows, which are drawn above the canvas and the ads.
class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current OpenGL context; false with error set. font: a TrueType file for the texts
    // (empty: DejaVu Sans); one that is missing, broken or over 32 MiB gives way to ImGui's own font.
    bool init(std::string& error, const std::string& font = {});
    // Why the texts are in ImGui's own font, in one line; empty when they are in the file's.
    const std::string& font_note() const { return font_note_; }
    // dt is the frame's fixed step, never the wall clock, so pictures repeat exactly.
    void begin_frame(int width, int height, double dt);
    void draw_canvas(const view::UiView& ui);
    // The canvas with the minimap drawn over its display image, under what lies above that.
    void draw_canvas(const view::UiView& ui, const view::MinimapView& map, const view::SceneView& scene);
    // Over the canvas, under the ads: only what the scene view holds is on the map.
    void draw_minimap(const view::MinimapView& map, const view::SceneView& scene);
    void draw_ads(const view::AdsView& ads);
    void end_frame();

    ImGuiContext* context() const { return context_; }

private:
    // Loaded sizes of the text font, smallest first; a text takes the nearest one at or above
    // its size, so glyphs are scaled down only a little.
    static constexpr int kFontSizes = 3;

    const ImFont* font_for(float px) const;
    void text_centred(std::string_view text, const view::Rect& r, float px, const Color& color);
    void text_left(std::string_view text, const view::Rect& r, float px, const Color& color, bool caret);
    void node(const view::UiNode& n, float scale);
    void image(const view::UiNode& n, float scale);
    void avatar(ImVec2 centre, float radius, const Color& figure);
    void joystick(const view::UiNode& n, const Color& c, float scale);
    void crosshair(const view::Rect& r, const Color& c, float scale);
    // A silhouette in the unit square of r: points as fractions of its width and height.
    void shape_in(const view::Rect& r, std::initializer_list<ImVec2> points, const Color& c);
    bool item_icon(const view::UiNode& n, const Color& c);
    void slider(const view::UiNode& n, float scale);
    void input_field(const view::UiNode& n, float scale);
    struct MapFrame;
    void sort_map_meshes(const view::MinimapView& map, const view::SceneView& scene);
    void map_mesh(const view::MeshDraw& d, const MapFrame& f);
    void map_arrow(ImVec2 centre, float heading, float map_px);
    void banner(const view::BannerAd& b, float s);
    void full_screen(const view::FullScreenAd& ad, float s);
    void consent(const view::ConsentDialog& d, float s);

    bool load_font(const std::string& path);

    ImGuiContext* context_ = nullptr;
    std::string font_note_;
    bool backend_ = false;
    ImDrawList* list_ = nullptr;
    ImFont* fonts_[kFontSizes] = {};
    int width_ = 0, height_ = 0;
    char line_[160] = {};  // formatted ad texts
    struct MapMesh {
        float top;
        int index;
    };
    std::vector<MapMesh> map_meshes_;  // kept from frame to frame
};

}  // namespace cm::render
