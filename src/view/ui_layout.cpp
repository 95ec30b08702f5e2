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

Box place(const RectTransform& rt, const Box& parent) {
    const float ax0 = parent.x + rt.anchorMin.x * parent.w, ay0 = parent.y + rt.anchorMin.y * parent.h;
    const float ax1 = parent.x + rt.anchorMax.x * parent.w, ay1 = parent.y + rt.anchorMax.y * parent.h;
    const float w = (ax1 - ax0) + rt.width, h = (ay1 - ay0) + rt.height;
    const float px = ax0 + (ax1 - ax0) * rt.pivot.x + rt.anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * rt.pivot.y + rt.anchoredPosition.y;
    return {px - rt.pivot.x * w, py - rt.pivot.y * h, w, h};
}

class Layout {
public:
    Layout(int width, int height, UiView& out) : width_(width), height_(height), out_(out) {}

    void canvas(const GameObject& root, const Canvas& c) {
        const float rw = c.referenceResolution.x > 0 ? c.referenceResolution.x : static_cast<float>(width_);
        const float rh = c.referenceResolution.y > 0 ? c.referenceResolution.y : static_cast<float>(height_);
        const float m = clamp01(c.matchWidthOrHeight);
        // A blend of the two ratios in log space, so halving one side and doubling the other cancel.
        scale_ = std::pow(width_ / rw, 1 - m) * std::pow(height_ / rh, m);
        out_.scale = scale_;
        units_h_ = height_ / scale_;
        // An overlay canvas covers the screen whatever its own rect transform says.
        const Box screen{0, 0, width_ / scale_, units_h_};
        emit(root, screen);
        walk_children(root, screen);
    }

private:
    void walk(const GameObject& o, const Box& parent) {
        const auto* rt = o.get_component<RectTransform>();
        Box box = rt ? place(*rt, parent) : parent;
        // Game code places canvas objects by their transform too (a prompt over a world point, a
        // marker under the chosen avatar): the local position moves the rect from where its
        // anchors put it.
        const Vector3 local = o.transform().local_position();
        box.x += local.x;
        box.y += local.y;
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
        n.rect = {box.x * scale_, (units_h_ - box.y - box.h) * scale_, box.w * scale_, box.h * scale_};
        if (image && image->enabled()) {
            n.has_image = true;
            n.image_color = image->color;
            n.fill = clamp01(image->fillAmount);
            if (image->sprite) n.sprite = image->sprite->name;
        }
        if (text && text->enabled()) {
            n.has_text = true;
            n.text = text->text();
            n.text_color = text->color;
            n.font_px = static_cast<float>(text->fontSize) * scale_;
        }
        if (button) {
            n.is_button = true;
            n.interactable = button->interactable && button->enabled();
        }
        if (slider) {
            n.is_slider = true;
            n.interactable = slider->interactable && slider->enabled();
            const float span = slider->maxValue - slider->minValue;
            n.slider_fraction = span != 0 ? clamp01((slider->value() - slider->minValue) / span) : 0;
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
            if (!text) n.font_px = 14 * scale_;
        }
        n.catches_pointer = (n.has_image && image->raycastTarget) || button || slider || input || pointer;
    }

    int width_, height_;
    UiView& out_;
    float scale_ = 1;
    float units_h_ = 0;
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
