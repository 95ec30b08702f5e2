// ui_renderer.cpp: canvas nodes and shown ads as ImGui draw-list shapes and texts.
#include "render/ui_renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "view/ads_capture.h"

namespace cm::render {
namespace {

// Used when init is given an empty font path.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// 32 MiB, checked before the file is read, so that a huge file is never loaded; it also keeps the
// size well within the int that ImGui takes.
constexpr std::uintmax_t kMaxFontBytes = 32u << 20;
// Must stay in rising order, since font_for takes the first size that is large enough, and must
// have kFontSizes entries.
constexpr float kFontPx[] = {16, 32, 64};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kTrack{0.22f, 0.24f, 0.28f, 1};
constexpr Color kSliderFill{0.25f, 0.6f, 1, 1};
constexpr Color kHandle{0.96f, 0.96f, 0.96f, 1};
constexpr Color kOutline{0.12f, 0.13f, 0.16f, 1};
constexpr Color kFieldBox{0.97f, 0.97f, 0.97f, 1};
constexpr Color kFieldBorder{0.55f, 0.56f, 0.6f, 1};
// Also fills the consent dialog's button.
constexpr Color kFocus{0.25f, 0.6f, 1, 1};
constexpr Color kPlaceholder{0.55f, 0.55f, 0.58f, 1};
constexpr Color kAdPanel{0.06f, 0.07f, 0.09f, 1};
constexpr Color kAdText{0.82f, 0.84f, 0.88f, 1};
constexpr Color kBannerFill{0.97f, 0.97f, 0.97f, 1};
constexpr Color kBannerText{0.15f, 0.15f, 0.18f, 1};
// Partly clear, so the game stays visible behind the consent dialog.
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kCountdownPlate{0.25f, 0.27f, 0.31f, 1};

// ImGui takes an arc's segment count from a table by its radius and divides by it: a radius under
// a millionth of a pixel finds 0 there, NaN or one past 2^31 reads outside it. Arcs under half a
// pixel draw nothing.
constexpr float kMaxRadius = 1e6f;

// NaN fails both comparisons, so it counts as not drawable.
bool drawable(float radius) { return radius >= 0.5f && radius <= kMaxRadius; }

// The rounding of a rect from a to b, filled or outlined (half a pixel in), or none where ImGui
// would fit it into an arc too small to draw.
float rounding(ImVec2 a, ImVec2 b, float r) {
    // Mirrors ImGui's own fitting of a radius into a rect. A 10 by 40 rect asked for 8 leaves
    // min(8, 3.5, 18.5) = 3.5, so 8 is passed on and ImGui shrinks it; a 3 pixel wide one leaves 0
    // and gets square corners.
    const float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    if (!drawable(r) || !std::isfinite(w) || !std::isfinite(h)) return 0;
    return drawable(std::min({r, w * 0.5f - 1.5f, h * 0.5f - 1.5f})) ? r : 0;
}

// ImGui clamps each channel to 0..1 before packing, so tints that overshoot do no harm.
ImU32 u32(const Color& c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }

// ImGui takes a rect as two opposite corners, where view::Rect holds a corner and a size.
ImVec2 min_of(const view::Rect& r) { return {r.x, r.y}; }
ImVec2 max_of(const view::Rect& r) { return {r.x + r.w, r.y + r.h}; }

// Alpha stays that of a, so tinting a faint control does not make it more solid.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

Color scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Lighter when hovered, darker when pressed, grey and faint when the control is off.
Color control_tint(const view::UiNode& n, const Color& c) {
    // Tested first, so a control that is off shows neither hover nor press. Pure red becomes
    // (0.44, 0.24, 0.24) at 0.6 of its alpha: 80% of the way to its grey of 0.3.
    if (!n.interactable) {
        const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        Color g = mix(c, {grey, grey, grey, c.a}, 0.8f);
        g.a *= 0.6f;
        return g;
    }
    // Pressed wins over hovered, as a pressed control is usually under the pointer too.
    if (n.pressed) return scaled(c, 0.72f);
    if (n.hovered) return mix(c, kWhite, 0.22f);
    return c;
}

// Images on other nodes keep their own colour whatever the pointer does.
bool is_control(const view::UiNode& n) { return n.is_button || n.is_slider || n.is_input; }

// Round pictures (avatars, circles) are drawn as discs; logos and buttons as rounded plates.
bool round_sprite(std::string_view sprite) {
    return sprite.starts_with("Avatar") || sprite.find("Circle") != std::string_view::npos;
}

// Avatars tell themselves apart by the colour of their figure, from the number their name ends in.
constexpr Color kAvatarFigures[] = {{0.2f, 0.45f, 0.85f, 1}, {0.9f, 0.5f, 0.15f, 1}, {0.2f, 0.65f, 0.35f, 1},
                                    {0.6f, 0.3f, 0.75f, 1},  {0.8f, 0.25f, 0.3f, 1}, {0.15f, 0.6f, 0.65f, 1}};

Color avatar_figure(std::string_view sprite, float alpha) {
    const char last = sprite.empty() ? '0' : sprite.back();
    // A name that is empty or ends in something other than a digit gets figure 0. With six
    // colours, 7 wraps round to the second one.
    const int digit = last >= '0' && last <= '9' ? last - '0' : 0;
    Color c = kAvatarFigures[digit % std::size(kAvatarFigures)];
    // Takes the disc's alpha, so the figure fades together with it.
    c.a = alpha;
    return c;
}

// The radii are in canvas units, brought to pixels by scale; callers pass the result through
// rounding, which drops it on rects too small for it.
float corner_radius(const view::UiNode& n, float scale) {
    if (n.is_button) return 8 * scale;
    if (n.sprite.find("Logo") != std::string_view::npos) return 16 * scale;
    return 0;
}

// The end of the next line of text from s: at a line break or where the words stop fitting.
const char* line_end(const ImFont& font, float scale, const char* s, const char* end, float wrap) {
    const char* nl = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(end - s)));
    const char* stop = nl ? nl : end;
    // A width of zero or less turns wrapping off, leaving only the text's own line breaks.
    if (wrap <= 0) return stop;
    const char* brk = font.CalcWordWrapPositionA(scale, s, stop, wrap);
    // When not even one character fits, the line still takes one byte, or the loops in
    // text_centred would never end. An empty line may return s itself, because next_line then
    // steps over its line break.
    return brk == s && s < stop ? s + 1 : brk;
}

// Past the blanks and one line break that end a line.
const char* next_line(const char* s, const char* end) {
    while (s < end && *s == ' ') ++s;
    // Only one break is skipped, so blank lines keep their height: "a", two breaks and "b" make
    // three lines.
    if (s < end && *s == '\n') ++s;
    return s;
}

// Reads without a bounds check; the caller makes sure that at + bytes lies within b. Four bytes at
// most fit the result.
std::uint32_t big_endian(const std::vector<unsigned char>& b, size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
}

// Empty when the bytes are a font stb_truetype can read without leaving them: every table of
// its directory lies inside the file, and stb takes it.
std::string font_fault(const std::vector<unsigned char>& b) {
    // The file's header takes 12 bytes, with the table count in bytes 4 and 5.
    if (b.size() < 12) return "not a TrueType font";
    const size_t tables = big_endian(b, 4, 2);
    // Each directory entry takes 16 bytes, so 19 tables need at least 316. This must hold before
    // the loop reads the entries.
    if (b.size() < 12 + 16 * tables) return "not a TrueType font";
    for (size_t i = 0; i < tables; ++i) {
        // An entry keeps its offset at byte 8 and its length at byte 12. The sum is taken in 64
        // bits, since two large 32-bit values could wrap round and pass the test.
        const std::uint64_t offset = big_endian(b, 12 + 16 * i + 8, 4), length = big_endian(b, 12 + 16 * i + 12, 4);
        if (offset + length > b.size()) return "cut short";
    }
    stbtt_fontinfo info;
    const int start = stbtt_GetFontOffsetForIndex(b.data(), 0);
    if (start < 0 || !stbtt_InitFont(&info, b.data(), start)) return "not a TrueType font";
    return {};
}

}  // namespace

// Does nothing if init never made a context. The backend frees its GL objects here, so the GL
// context must still be current.
UiRenderer::~UiRenderer() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    // Has to run while the ImGui context still exists, because the backend keeps its state in it,
    // and only if the backend started.
    if (backend_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

// Needs a current GL context. A font that cannot be used is no failure: the note stays in
// font_note_ and the built-in font steps in. Only a backend that does not start returns false.
bool UiRenderer::init(std::string& error, const std::string& font) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the window's layout is written next to the game.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!load_font(font.empty() ? kFontPath : font)) {
        // load_font may have added some sizes before it failed, and those must not stay in the
        // atlas.
        io.Fonts->Clear();
        for (int i = 0; i < kFontSizes; ++i) {
            ImFontConfig config;
            // The built-in font is added at the same sizes, so font_for and the text scaling work
            // the same for both.
            config.SizePixels = kFontPx[i];
            fonts_[i] = io.Fonts->AddFontDefault(&config);
        }
    }
    const char* glsl = epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es";
    // The result is kept so that the destructor shuts down only a backend that started.
    backend_ = ImGui_ImplOpenGL3_Init(glsl);
    if (!backend_) error = "the interface renderer found no usable OpenGL";
    return backend_;
}

// The text font at each size from the file; false, with the note said, when it cannot be used.
bool UiRenderer::load_font(const std::string& path) {
    const std::string fallback = "; the texts use the built-in font";
    std::error_code ec;
    // The error_code form reports a missing file or a directory through ec and does not throw.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The comma stores the note first and then returns false, as in the failures below.
    if (ec) return font_note_ = "UI font " + path + ": " + ec.message() + fallback, false;
    if (size > kMaxFontBytes) return font_note_ = "UI font " + path + ": over 32 MiB" + fallback, false;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return font_note_ = "UI font " + path + ": cannot read it" + fallback, false;
    // stb_truetype is given a pointer but no length, so the table bounds have to be checked before
    // the atlas parses the bytes.
    if (std::string fault = font_fault(bytes); !fault.empty())
        return font_note_ = "UI font " + path + ": " + fault + fallback, false;
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < kFontSizes; ++i) {
        // The atlas owns and frees a copy of the bytes for each size.
        void* copy = ImGui::MemAlloc(bytes.size());
        // The copy comes from ImGui's allocator because the atlas frees it with the matching call.
        // Sharing one block between the sizes would free it more than once.
        std::memcpy(copy, bytes.data(), bytes.size());
        fonts_[i] = io.Fonts->AddFontFromMemoryTTF(copy, static_cast<int>(bytes.size()), kFontPx[i]);
    }
    // Building now, not at the first frame, lets a failure still lead to the built-in font.
    if (io.Fonts->Build()) return true;
    return font_note_ = "UI font " + path + ": its glyphs cannot be drawn" + fallback, false;
}

// Opens a frame; the draw methods may be called only between this and end_frame, while list_ is
// set.
void UiRenderer::begin_frame(int width, int height, double dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // A minimized window can report 0, so the size is kept at 1 or more.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    io.DisplaySize = {static_cast<float>(width_), static_cast<float>(height_)};
    // ImGui asserts that the time step is above zero, so a zero or negative dt counts as one 60th
    // of a second.
    io.DeltaTime = dt > 0 ? static_cast<float>(dt) : 1.f / 60;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // ImGui clears this list every frame, so it is fetched anew after NewFrame.
    list_ = ImGui::GetBackgroundDrawList();
}

void UiRenderer::end_frame() {
    // Closes the draw lists; the draw data read on the next line is not valid before it.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    list_ = nullptr;
}

// Nodes are painted in list order, so a later one covers an earlier one.
void UiRenderer::draw_canvas(const view::UiView& ui) {
    for (const view::UiNode& n : ui.nodes) node(n, ui.scale);
}

void UiRenderer::draw_canvas(const view::UiView& ui, const view::MinimapView& map, const view::SceneView& scene) {
    for (size_t i = 0; i < ui.nodes.size(); ++i) {
        node(ui.nodes[i], ui.scale);
        // Drawn straight after its own node, so nodes later in the list still cover the map. An
        // index outside the list, such as -1, draws no map.
        if (static_cast<int>(i) == map.node) draw_minimap(map, scene);
    }
}

// The order sets what covers what: banners lie under a full-screen ad, and the consent dialog lies
// over both.
void UiRenderer::draw_ads(const view::AdsView& ads) {
    const float s = view::ads_scale(height_);
    for (const view::BannerAd& b : ads.banners) banner(b, s);
    if (ads.full_screen_shown) full_screen(ads.full_screen, s);
    if (ads.consent_shown) consent(ads.consent, s);
}

const ImFont* UiRenderer::font_for(float px) const {
    // The first size at or above px is shrunk to fit, which stays sharper than enlarging: 20 px
    // uses the 32 px font. Above 64 px the largest one is stretched.
    for (const ImFont* f : fonts_)
        if (f->FontSize >= px) return f;
    return fonts_[kFontSizes - 1];
}

void UiRenderer::node(const view::UiNode& n, float scale) {
    // ImGui outlines even an unrounded rect as arcs of whatever its corners make of NaN.
    const view::Rect& r = n.rect;
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h) ||
        !std::isfinite(scale))
        return;
    // The image comes first, as the background that the slider, field or text is painted on.
    if (n.has_image) image(n, scale);
    if (n.is_slider) slider(n, scale);
    if (n.is_input) {
        // An input field draws its own text or placeholder, so the centred text is skipped for it.
        input_field(n, scale);
    } else if (n.has_text) {
        // Only the label of a button that is off is tinted; hovering and pressing change the plate
        // but leave its text readable.
        const Color c = n.is_button && !n.interactable ? control_tint(n, n.text_color) : n.text_color;
        text_centred(n.text, n.rect, n.font_px, c);
    }
}

void UiRenderer::image(const view::UiNode& n, float scale) {
    const Color c = is_control(n) ? control_tint(n, n.image_color) : n.image_color;
    // An image that is fully clear or has no fill shows nothing, so nothing goes to the list.
    if (c.a <= 0 || n.fill <= 0) return;
    const view::Rect& r = n.rect;
    // The joystick, crosshair and item icons return before the fill is applied, so they are always
    // drawn whole.
    if (n.is_joystick) return joystick(n, c, scale);
    if (n.sprite == "Crosshair") return crosshair(r, c, scale);
    if (item_icon(n, c)) return;
    const bool partial = n.fill < 1;
    // A partly filled image is cut, not squeezed, so its rounded left end keeps its shape: a fill
    // of 0.25 on 200 pixels shows the first 50. The last argument keeps the new clip within the
    // current one.
    if (partial) list_->PushClipRect(min_of(r), {r.x + r.w * n.fill, r.y + r.h}, true);
    if (round_sprite(n.sprite)) {
        const ImVec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        const float radius = std::min(r.w, r.h) / 2;
        if (drawable(radius)) list_->AddCircleFilled(centre, radius, u32(c));
        if (n.sprite.starts_with("Avatar")) avatar(centre, radius, avatar_figure(n.sprite, c.a));
    } else {
        list_->AddRectFilled(min_of(r), max_of(r), u32(c), rounding(min_of(r), max_of(r), corner_radius(n, scale)));
    }
    // Each push needs its pop, or the clip would stay on for the nodes that follow.
    if (partial) list_->PopClipRect();
}

// A head over the dome of the shoulders, inside the disc.
void UiRenderer::avatar(ImVec2 centre, float radius, const Color& figure) {
    // The head is the smaller of the two parts, so discs under about 1.7 pixels in radius get no
    // figure.
    if (!drawable(radius * 0.3f)) return;
    list_->AddCircleFilled({centre.x, centre.y - radius * 0.1f}, radius * 0.3f, u32(figure));
    // With y growing downward, the angles from pi to 2 pi trace the upper half of the circle. The
    // dome rises to 0.3 of the radius below the disc's centre.
    list_->PathArcTo({centre.x, centre.y + radius * 0.8f}, radius * 0.5f, std::numbers::pi_v<float>,
                     2 * std::numbers::pi_v<float>);
    // Joins the arc's two ends with a straight line, the flat base of the shoulders, and empties
    // the path for the next shape.
    list_->PathFillConvex(u32(figure));
}

// A see-through base with its rim, and the knob pushed off its centre by the stick's axes.
void UiRenderer::joystick(const view::UiNode& n, const Color& c, float scale) {
    const view::Rect& r = n.rect;
    const ImVec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    const float radius = std::min(r.w, r.h) / 2;
    const float knob = radius * 0.4f;
    // The knob is the smallest part, so if it cannot be drawn the whole stick is skipped.
    if (!drawable(knob)) return;
    list_->AddCircleFilled(centre, radius, u32({c.r, c.g, c.b, c.a * 0.3f}));
    if (drawable(radius - scale))
        list_->AddCircle(centre, radius - scale, u32({c.r, c.g, c.b, c.a * 0.8f}), 0, 3 * scale);
    // At full push the knob's edge just touches the rim: a radius of 100 gives a knob of 40 and a
    // reach of 60.
    const float reach = radius - knob;
    // The stick's y points up and the screen's down, hence the minus.
    const ImVec2 at{centre.x + n.stick_x * reach, centre.y - n.stick_y * reach};
    list_->AddCircleFilled(at, knob, u32({kOutline.r, kOutline.g, kOutline.b, c.a * 0.5f}));
    // Leaves a ring of the darker disc beneath, two canvas units wide, as the knob's edge.
    if (drawable(knob - 2 * scale)) list_->AddCircleFilled(at, knob - 2 * scale, u32(c));
}

// Four ticks around an open centre and a dot, each outlined dark so it reads over sky and road.
void UiRenderer::crosshair(const view::Rect& r, const Color& c, float scale) {
    const ImVec2 m{r.x + r.w / 2, r.y + r.h / 2};
    // The ticks run from 35% of the half size out to its edge and stay at least 2 pixels thick on
    // small screens.
    const float outer = std::min(r.w, r.h) / 2, gap = outer * 0.35f, w = std::max(2.f, 3 * scale);
    const ImU32 dark = u32({0, 0, 0, c.a * 0.6f}), light = u32(c);
    const ImVec2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // All the dark shapes go down before the light ones; done tick by tick, a later outline could
    // cover an earlier light stroke.
    for (const ImU32 colour : {dark, light}) {
        const float width = colour == dark ? w + 2 * scale : w;
        for (const ImVec2& d : dirs)
            list_->AddLine({m.x + d.x * gap, m.y + d.y * gap}, {m.x + d.x * outer, m.y + d.y * outer}, colour, width);
        list_->AddCircleFilled(m, colour == dark ? w + scale : w * 0.75f, colour);
    }
}

// Points are fractions of the rect, so an icon stretches with its node. They must form a convex
// outline, listed clockwise on screen for ImGui's smoothed edges; past the eighth they are
// dropped.
void UiRenderer::shape_in(const view::Rect& r, std::initializer_list<ImVec2> points, const Color& c) {
    ImVec2 at[8];
    int n = 0;
    for (const ImVec2& p : points)
        if (n < 8) at[n++] = {r.x + p.x * r.w, r.y + p.y * r.h};
    list_->AddConvexPolyFilled(at, n, u32(c));
}

// The held item's picture: a pistol, a rifle or an open hand, muzzles to the left; false for
// any other sprite.
bool UiRenderer::item_icon(const view::UiNode& n, const Color& c) {
    const view::Rect& r = n.rect;
    if (n.sprite == "PistolIcon") {
        shape_in(r, {{0.08f, 0.28f}, {0.92f, 0.28f}, {0.92f, 0.5f}, {0.08f, 0.5f}}, c);
        shape_in(r, {{0.62f, 0.5f}, {0.9f, 0.5f}, {0.82f, 0.9f}, {0.54f, 0.9f}}, c);
        // The small outlined box under the body is the trigger guard, its line at least 1 pixel
        // thick.
        list_->AddRect({r.x + 0.42f * r.w, r.y + 0.5f * r.h}, {r.x + 0.6f * r.w, r.y + 0.66f * r.h}, u32(c), 0, 0,
                       std::max(1.f, r.w * 0.04f));
        return true;
    }
    if (n.sprite == "RifleIcon") {
        shape_in(r, {{0.02f, 0.41f}, {0.4f, 0.41f}, {0.4f, 0.47f}, {0.02f, 0.47f}}, c);
        shape_in(r, {{0.36f, 0.35f}, {0.84f, 0.35f}, {0.84f, 0.53f}, {0.36f, 0.53f}}, c);
        shape_in(r, {{0.82f, 0.37f}, {0.99f, 0.42f}, {0.99f, 0.64f}, {0.82f, 0.54f}}, c);
        shape_in(r, {{0.5f, 0.53f}, {0.6f, 0.53f}, {0.56f, 0.76f}, {0.46f, 0.74f}}, c);
        shape_in(r, {{0.68f, 0.53f}, {0.76f, 0.53f}, {0.74f, 0.7f}, {0.66f, 0.7f}}, c);
        return true;
    }
    if (n.sprite == "HandIcon") {
        const float finger = r.w * 0.07f;
        const ImVec2 palm0{r.x + 0.28f * r.w, r.y + 0.45f * r.h}, palm1{r.x + 0.72f * r.w, r.y + 0.88f * r.h};
        list_->AddRectFilled(palm0, palm1, u32(c), rounding(palm0, palm1, r.w * 0.12f));
        for (int i = 0; i < 4; ++i) {
            // The fingers' centres are 0.33, 0.443, 0.556 and 0.669 across the rect, all within
            // the palm's 0.28 to 0.72.
            const float x = r.x + (0.33f + 0.113f * static_cast<float>(i)) * r.w;
            // The two outer fingers start lower, so they look shorter than the middle ones.
            const float top = r.y + (i == 0 || i == 3 ? 0.22f : 0.14f) * r.h;
            // The fingers end at 0.55, below the palm's top at 0.45, so no gap shows between them.
            const ImVec2 f0{x - finger * 0.5f, top}, f1{x + finger * 0.5f, r.y + 0.55f * r.h};
            list_->AddRectFilled(f0, f1, u32(c), rounding(f0, f1, finger / 2));
        }
        shape_in(r, {{0.16f, 0.42f}, {0.24f, 0.38f}, {0.36f, 0.6f}, {0.3f, 0.68f}}, c);
        return true;
    }
    // Tells image to go on and draw a disc or a plate instead.
    return false;
}

void UiRenderer::slider(const view::UiNode& n, float scale) {
    const view::Rect& r = n.rect;
    const float radius = std::min(r.h * 0.5f, 14 * scale);
    const float track_h = std::max(4 * scale, r.h * 0.25f);
    // The track is inset by the handle's radius, so the handle stays inside the rect at both ends.
    const float x0 = r.x + radius, x1 = r.x + r.w - radius, cy = r.y + r.h / 2;
    // With a width of 200 and a radius of 10 the handle travels from 10 to 190, so a fraction of
    // 0.25 puts it at 55. Clamping keeps it on the track.
    const float hx = x0 + (x1 - x0) * std::clamp(n.slider_fraction, 0.f, 1.f);
    // h is the lower right corner of the filled part, which ends under the handle's centre.
    const ImVec2 a{x0, cy - track_h / 2}, b{x1, cy + track_h / 2}, h{hx, b.y};
    list_->AddRectFilled(a, b, u32(control_tint(n, kTrack)), rounding(a, b, track_h / 2));
    list_->AddRectFilled(a, h, u32(control_tint(n, kSliderFill)), rounding(a, h, track_h / 2));
    // The handle is a dark disc with a lighter one on top; the difference is an outline at least 1
    // pixel wide.
    const float inner = radius - std::max(1.f, 2 * scale);
    if (drawable(radius)) list_->AddCircleFilled({hx, cy}, radius, u32(control_tint(n, kOutline)));
    if (drawable(inner)) list_->AddCircleFilled({hx, cy}, inner, u32(control_tint(n, kHandle)));
}

void UiRenderer::input_field(const view::UiNode& n, float scale) {
    const view::Rect& r = n.rect;
    const float round = rounding(min_of(r), max_of(r), 4 * scale);
    // With an image, the node's background is already painted and a box here would hide it.
    if (!n.has_image) list_->AddRectFilled(min_of(r), max_of(r), u32(control_tint(n, kFieldBox)), round);
    const Color border = n.focused ? kFocus : kFieldBorder;
    list_->AddRect(min_of(r), max_of(r), u32(border), round, 0, (n.focused ? 2 : 1) * scale);
    const float pad = 8 * scale;
    const view::Rect inner{r.x + pad, r.y, r.w - 2 * pad, r.h};
    // The placeholder never gets a caret from text_left, since that would stand after the hint and
    // not where typing starts.
    if (!n.text.empty())
        text_left(n.text, inner, n.font_px, n.text_color, n.focused);
    else
        text_left(n.placeholder, inner, n.font_px, kPlaceholder, false);
    // text_left puts its caret after the text, so an empty field draws its own at the left edge,
    // where the first character will go.
    if (n.focused && n.text.empty()) {
        const float h = n.font_px, top = r.y + (r.h - h) / 2;
        list_->AddRectFilled({inner.x, top}, {inner.x + std::max(1.f, scale * 1.5f), top + h}, u32(n.text_color));
    }
}

void UiRenderer::text_centred(std::string_view text, const view::Rect& r, float px, const Color& color) {
    // A px of zero or less would also give a useless scale and lines that never move down.
    if (text.empty() || color.a <= 0 || px <= 0) return;
    const ImFont& font = *font_for(px);
    const float scale = px / font.FontSize;
    const char* begin = text.data();
    const char* end = begin + text.size();
    int lines = 0;
    // Counts the lines with the same two calls as the drawing loop below; if the two ever split
    // the text differently, the block would no longer be centred.
    for (const char* s = begin; s < end; s = next_line(line_end(font, scale, s, end, r.w), end)) ++lines;
    // Two lines of 20 in a box 100 high start 30 below its top. A block taller than the box sticks
    // out equally above and below, as nothing clips it.
    float y = r.y + (r.h - static_cast<float>(lines) * px) / 2;
    for (const char* s = begin; s < end; y += px) {
        const char* e = line_end(font, scale, s, end, r.w);
        // Each line is measured on its own, so every one is centred by itself.
        const float w = font.CalcTextSizeA(px, FLT_MAX, 0, s, e).x;
        list_->AddText(&font, px, {r.x + (r.w - w) / 2, y}, u32(color), s, e);
        s = next_line(e, end);
    }
}

void UiRenderer::text_left(std::string_view text, const view::Rect& r, float px, const Color& color, bool caret) {
    if (text.empty() || px <= 0) return;
    const ImFont& font = *font_for(px);
    const char* begin = text.data();
    const char* end = begin + text.size();
    const float top = r.y + (r.h - px) / 2;
    // For a box 100 wide at x = 0, a text of 130 and a caret of 2, the text starts at -33 and the
    // caret fills 98 to 100, the box's last pixels.
    const float width = font.CalcTextSizeA(px, FLT_MAX, 0, begin, end).x;
    const float caret_w = std::max(1.f, px / 12);
    // While typing, a text longer than its box slides left so its end and the caret stay in view.
    const float x = caret ? std::min(r.x, r.x + r.w - caret_w - 1 - width) : r.x;
    // Cuts off the part of the text that slid out or runs past the box.
    list_->PushClipRect(min_of(r), max_of(r), true);
    list_->AddText(&font, px, {x, top}, u32(color), begin, end);
    if (caret) list_->AddRectFilled({x + width + 1, top}, {x + width + 1 + caret_w, top + px}, u32(color));
    list_->PopClipRect();
}

void UiRenderer::banner(const view::BannerAd& b, float s) {
    const view::Rect& r = b.rect;
    list_->AddRectFilled(min_of(r), max_of(r), u32(kBannerFill));
    list_->AddRect(min_of(r), max_of(r), u32(kBannerText), 0, 0, 2 * s);
    // Both texts shrink on a low banner, taking at most 0.42 and 0.26 of its height, so room for
    // the gaps is left.
    const float title_px = std::min(20 * s, r.h * 0.42f), unit_px = std::min(12 * s, r.h * 0.26f);
    // Equal gaps go above, between and below the texts: at s = 1 and a height of 50, the sizes are
    // 20 and 12 and each gap is 6.
    const float gap = (r.h - title_px - unit_px) / 3;
    text_centred("Test banner", {r.x, r.y + gap, r.w, title_px}, title_px, kBannerText);
    text_centred(b.unit_id, {r.x, r.y + 2 * gap + title_px, r.w, unit_px}, unit_px, kBannerText);
}

void UiRenderer::full_screen(const view::FullScreenAd& ad, float s) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // An opaque panel over the whole screen hides the game and the banners drawn before it.
    list_->AddRectFilled({0, 0}, {w, h}, u32(kAdPanel));
    text_centred("Test Ad", {0, h * 0.34f, w, 64 * s}, 56 * s, kWhite);
    // The precisions pass each text's length, so neither needs a terminator, and a result too long
    // for line_ is cut. The two escaped bytes are a middle dot in UTF-8.
    std::snprintf(line_, sizeof line_, "%.*s \xC2\xB7 %.*s", static_cast<int>(ad.format.size()), ad.format.data(),
                  static_cast<int>(ad.unit_id.size()), ad.unit_id.data());
    text_centred(line_, {0, h * 0.34f + 84 * s, w, 28 * s}, 22 * s, kAdText);
    const view::Rect& c = ad.close_button;
    // While the reward is pending, a grey plate with the countdown takes the place of the close
    // button.
    if (ad.seconds_to_reward > 0) {
        // Rounded up, so 4.2 seconds reads 5 and the text never says 0 while waiting.
        std::snprintf(line_, sizeof line_, "Reward in %d s", static_cast<int>(std::ceil(ad.seconds_to_reward)));
        list_->AddRectFilled(min_of(c), max_of(c), u32(kCountdownPlate), rounding(min_of(c), max_of(c), 10 * s));
        text_centred(line_, c, 18 * s, kAdText);
    } else {
        list_->AddRectFilled(min_of(c), max_of(c), u32(kWhite), rounding(min_of(c), max_of(c), 10 * s));
        text_centred("Close", c, 22 * s, kBannerText);
    }
}

void UiRenderer::consent(const view::ConsentDialog& d, float s) {
    // Covers everything drawn so far this frame, so the panel stands out as the one thing to
    // answer.
    list_->AddRectFilled({0, 0}, {static_cast<float>(width_), static_cast<float>(height_)}, u32(kDim));
    const view::Rect& p = d.panel;
    list_->AddRectFilled(min_of(p), max_of(p), u32(kBannerFill), rounding(min_of(p), max_of(p), 16 * s));
    const float pad = 28 * s;
    // The rows below are offsets from the panel's top: the heading's row ends at pad + 34 and the
    // body starts at pad + 52, both times s beyond the pad.
    text_centred("Your privacy", {p.x, p.y + pad, p.w, 34 * s}, 30 * s, kBannerText);
    // text_centred breaks this into lines by the panel's width less the padding on both sides.
    text_centred("This app shows ads. With your consent they can use your data to suit you better.",
                 {p.x + pad, p.y + pad + 52 * s, p.w - 2 * pad, 90 * s}, 21 * s, kBannerText);
    const view::Rect& b = d.accept_button;
    // Filled from the same rect that holds the label, so the text stays centred on the button
    // wherever the dialog's layout puts it.
    list_->AddRectFilled(min_of(b), max_of(b), u32(kFocus), rounding(min_of(b), max_of(b), 10 * s));
    text_centred("Consent", b, 22 * s, kWhite);
}

}  // namespace cm::render
