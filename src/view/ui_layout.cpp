// ui_layout.cpp: canvas rectangles from anchors, pivots and sizes, in draw order.
#include "view/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "character_controls.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace cm::view {
namespace {

// Canvas units, y up from the bottom left.
struct Box {
    float x, y, w, h;
};

// What a scene may hold (the loaders refuse more) and the most the drawing is given: the inspector
// and game code may set anything, NaN and infinities too, which the layout holds to these.
constexpr float kMaxSize = 1e5f;    // a size or an offset, canvas units
constexpr float kMaxFraction = 10;  // an anchor or a pivot, of the parent or of the rect
constexpr float kMaxReference = 16384;
constexpr float kMaxPixels = 1e6f;  // any coordinate handed to the drawing
constexpr float kMaxFontPx = 1024;

float held(float v, float limit, float otherwise = 0) {
    return std::isfinite(v) ? std::clamp(v, -limit, limit) : otherwise;
}
Vector2 held(Vector2 v, float limit, float otherwise) {
    return {held(v.x, limit, otherwise), held(v.y, limit, otherwise)};
}
float fraction(float v) { return std::isnan(v) ? 0 : clamp01(v); }

Color held(const Color& c) { return {fraction(c.r), fraction(c.g), fraction(c.b), fraction(c.a)}; }

Box held(const Box& b, float limit) { return {held(b.x, limit), held(b.y, limit), held(b.w, limit), held(b.h, limit)}; }

// limit: the most canvas units a coordinate may reach, so that at the canvas's scale it stays
// within kMaxPixels.
Box place(const RectTransform& rt, const Box& parent, float limit) {
    const Vector2 a0 = held(rt.anchorMin, kMaxFraction, 0.5f), a1 = held(rt.anchorMax, kMaxFraction, 0.5f);
    const Vector2 pivot = held(rt.pivot, kMaxFraction, 0.5f), at = held(rt.anchoredPosition, kMaxSize, 0);
    const float ax0 = parent.x + a0.x * parent.w, ay0 = parent.y + a0.y * parent.h;
    const float ax1 = parent.x + a1.x * parent.w, ay1 = parent.y + a1.y * parent.h;
    const float w = (ax1 - ax0) + held(rt.width, kMaxSize), h = (ay1 - ay0) + held(rt.height, kMaxSize);
    const float px = ax0 + (ax1 - ax0) * pivot.x + at.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + at.y;
    return held(Box{px - pivot.x * w, py - pivot.y * h, w, h}, limit);
}

// A reference side below one unit, or none, is the screen's own.
float reference(float side, int screen) {
    return std::isfinite(side) && side >= 1 ? std::min(side, kMaxReference) : static_cast<float>(screen);
}

class Layout {
public:
    Layout(int width, int height, UiView& out) : width_(width), height_(height), out_(out) {}

    void canvas(const GameObject& root, const Canvas& c) {
        const float rw = reference(c.referenceResolution.x, width_), rh = reference(c.referenceResolution.y, height_);
        const float m = std::isnan(c.matchWidthOrHeight) ? 0.5f : clamp01(c.matchWidthOrHeight);
        // A blend of the two ratios in log space, so halving one side and doubling the other cancel.
        scale_ = std::pow(width_ / rw, 1 - m) * std::pow(height_ / rh, m);
        out_.scale = scale_;
        units_h_ = height_ / scale_;
        limit_ = kMaxPixels / std::min(scale_, 1.f);
        // An overlay canvas covers the screen whatever its own rect transform says.
        const Box screen{0, 0, width_ / scale_, units_h_};
        emit(root, screen);
        walk_children(root, screen);
    }

private:
    void walk(const GameObject& o, const Box& parent) {
        const auto* rt = o.get_component<RectTransform>();
        Box box = rt ? place(*rt, parent, limit_) : parent;
        // Game code places canvas objects by their transform too (a prompt over a world point, a
        // marker under the chosen avatar): the local position moves the rect from where its
        // anchors put it.
        const Vector3 local = o.transform().local_position();
        box.x = held(box.x + held(local.x, limit_), limit_);
        box.y = held(box.y + held(local.y, limit_), limit_);
        emit(o, box);
        walk_children(o, box);
    }

    void walk_children(const GameObject& o, const Box& box) {
        const Transform& t = o.transform();
        for (int i = 0, n = t.child_count(); i < n; ++i) {
            const GameObject& c = t.child(i)->game_object();
            if (c.active_in_hierarchy()) walk(c, box);
        }
    }

    void emit(const GameObject& o, const Box& box) {
        const auto* image = o.get_component<Image>();
        const auto* text = o.get_component<Text>();
        const auto* button = o.get_component<Button>();
        const auto* slider = o.get_component<Slider>();
        const auto* input = o.get_component<InputField>();
        const bool pointer = answers_pointer(o);
        if (!image && !text && !button && !slider && !input && !pointer) return;
        UiNode& n = out_.nodes.emplace_back();
        n.object = const_cast<GameObject*>(&o);
        const Box px =
            held(Box{box.x * scale_, (units_h_ - box.y - box.h) * scale_, box.w * scale_, box.h * scale_}, kMaxPixels);
        n.rect = {px.x, px.y, px.w, px.h};
        if (image && image->enabled()) {
            n.has_image = true;
            n.image_color = held(image->color);
            n.fill = fraction(image->fillAmount);
            if (image->sprite) n.sprite = image->sprite->name;
        }
        if (text && text->enabled()) {
            n.has_text = true;
            n.text = text->text();
            n.text_color = held(text->color);
            n.font_px = std::clamp(static_cast<float>(text->fontSize) * scale_, 0.f, kMaxFontPx);
        }
        if (button) {
            n.is_button = true;
            n.interactable = button->interactable && button->enabled();
        }
        if (slider) {
            n.is_slider = true;
            n.interactable = slider->interactable && slider->enabled();
            const float span = slider->maxValue - slider->minValue;
            n.slider_fraction = span != 0 ? fraction((slider->value() - slider->minValue) / span) : 0;
        }
        if (const auto* stick = o.get_component<VirtualJoystick>()) {
            n.is_joystick = true;
            n.stick_x = std::clamp(stick->horizontal(), -1.f, 1.f);
            n.stick_y = std::clamp(stick->vertical(), -1.f, 1.f);
        }
        if (input) {
            n.is_input = true;
            n.interactable = input->enabled();
            n.has_text = true;
            n.text = input->text();
            n.placeholder = input->placeholder;
            if (!text) n.font_px = std::min(14 * scale_, kMaxFontPx);
        }
        n.catches_pointer = (n.has_image && image->raycastTarget) || button || slider || input || pointer;
    }

    int width_, height_;
    UiView& out_;
    float scale_ = 1;
    float units_h_ = 0;
    float limit_ = kMaxPixels;
};

}  // namespace

void layout_canvas(const World& world, int width, int height, UiView& out) {
    out.nodes.clear();
    out.scale = 1;
    if (width <= 0 || height <= 0) return;
    // Canvases by sorting order, then scene order; a canvas inside another is drawn with it.
    const Canvas* canvases[64];
    int count = 0;
    for (const GameObject* o : world.objects()) {
        if (count == 64 || o->destroy_pending() || !o->active_in_hierarchy()) continue;
        const auto* c = o->get_component<Canvas>();
        if (!c) continue;
        const Transform* up = o->transform().parent();
        while (up && !up->game_object().get_component<Canvas>()) up = up->parent();
        if (!up) canvases[count++] = c;
    }
    // Insertion sort keeps scene order among equals without std::stable_sort's heap buffer: this
    // runs every frame.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && canvases[j - 1]->sortingOrder > canvases[j]->sortingOrder; --j)
            std::swap(canvases[j - 1], canvases[j]);
    Layout layout(width, height, out);
    for (int i = 0; i < count; ++i) layout.canvas(canvases[i]->game_object(), *canvases[i]);
}

bool answers_pointer(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->enabled() &&
            (dynamic_cast<const PointerHandler*>(c.get()) || dynamic_cast<const EventTrigger*>(c.get())))
            return true;
    return false;
}

const UiNode* node_at(const UiView& ui, float x, float y) {
    for (auto it = ui.nodes.rbegin(); it != ui.nodes.rend(); ++it)
        if (it->catches_pointer && it->rect.contains(x, y)) return &*it;
    return nullptr;
}

}  // namespace cm::view
