#pragma once
// canvas_fixture.h: canvases and rect-transformed images built in a real world, and rect checks.
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "runtime/world_fixture.h"
#include "view/frame_view.h"

namespace cm::test {

// Anchors, pivot, position and size of one rect transform.
struct Place {
    Vector2 anchor_min{0.5f, 0.5f};
    Vector2 anchor_max{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{};
    Vector2 size{100, 100};
};

inline ::testing::AssertionResult same_rect(const view::Rect& a, const view::Rect& b, float eps = 0.01f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.w - b.w) <= eps &&
        std::fabs(a.h - b.h) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << a.x << ", " << a.y << ", " << a.w << ", " << a.h << "} is not {"
                                         << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
}

class CanvasTest : public WorldTest {
protected:
    GameObject& canvas(const std::string& name, Vector2 reference = {1280, 720}, float match = 0.5f, int order = 0,
                       Transform* parent = nullptr) {
        GameObject& o = spawn(name, parent);
        auto& c = o.add_component<Canvas>();
        c.referenceResolution = reference;
        c.matchWidthOrHeight = match;
        c.sortingOrder = order;
        return o;
    }
    // An image object placed by p under parent.
    GameObject& image(const std::string& name, GameObject& parent, const Place& p, Color color = {1, 1, 1, 1}) {
        GameObject& o = spawn(name, &parent.transform());
        auto& rt = o.add_component<RectTransform>();
        rt.anchorMin = p.anchor_min;
        rt.anchorMax = p.anchor_max;
        rt.pivot = p.pivot;
        rt.anchoredPosition = p.position;
        rt.width = p.size.x;
        rt.height = p.size.y;
        o.add_component<Image>().color = color;
        return o;
    }
    // The node laid out for o; null when it was not laid out.
    static const view::UiNode* node_of(const view::UiView& ui, const GameObject& o) {
        for (const view::UiNode& n : ui.nodes)
            if (n.object == &o) return &n;
        return nullptr;
    }
};

}  // namespace cm::test
