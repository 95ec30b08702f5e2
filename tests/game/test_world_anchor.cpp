// Screen elements over world points: the per-frame anchor, SetUIWorldPosition and its screen-edge clamp.
#include <gtest/gtest.h>

#include <vector>

#include "engine/registry.h"
#include "hud/ui_element_to_world_position.h"
#include "hud_fixture.h"
#include "runtime/vector_expect.h"

namespace cm::test {
namespace {

// Places canvas elements over world points seen by the Eye camera and compares the resulting
// positions. The per-frame component and the static SetUIWorldPosition are both exercised, the
// latter directly and through the registry. On the 1280 × 720 screen the centre is (640, 360), and
// a point at depth d moves 360 / d pixels per world unit, so 36 at this depth. The depth itself
// comes back as the element's z.
constexpr float kDepth = 10;

// The world point at kDepth that lands local (x, y) from the canvas's centre.
Vector3 seen_at(float x, float y) { return {x * kDepth / 360, y * kDepth / 360, kDepth}; }

class WorldAnchorTest : public HudWorldTest {
protected:
    // The element is a pointer so that a test can pass null; by default there is no offset and no
    // clamp.
    void place(GameObject* element, Vector3 at, Vector3 offset = {}, bool clamp = false, float margin = 20) {
        UIElementToWorldPosition::SetUIWorldPosition(*world, element, at, offset, clamp, margin);
    }
};

TEST_F(WorldAnchorTest, TheAnchorFollowsItsPointPlusOffsetEveryFrame) {
    GameObject& label = element("Label");
    auto& anchor = label.add_component<UIElementToWorldPosition>();
    anchor.WorldPosition = {1, 0, kDepth};
    anchor.Offset = {0, 1, 0};
    frame();
    // Point plus offset is (1, 1) at depth 10: 640 + 36 and 360 + 36.
    expect_vec(label.transform().position(), {676, 396, kDepth}, 1e-3f);
    // The same spot measured from the canvas's centre.
    expect_vec(label.transform().local_position(), {36, 36, kDepth}, 1e-3f);
    anchor.WorldPosition = {-2, 0, 20};
    frame();
    // At depth 20 a unit is 18 pixels: 640 - 2 * 18 = 604, and the offset still lifts it by 18 to
    // 378.
    expect_vec(label.transform().position(), {604, 378, 20}, 1e-3f);
}

TEST_F(WorldAnchorTest, TheAnchorKeepsTheCameraItFoundAtStart) {
    GameObject* eye = world->find("Eye");
    // Untagged before the first frame, so the component's start finds no main camera; giving the
    // tag back later does not make it look again.
    eye->set_tag("Untagged");
    GameObject& label = element("Label");
    // A position the projection would not give, so an unmoved element can be told from a placed
    // one.
    label.transform().set_local_position({5, 5, 0});
    label.add_component<UIElementToWorldPosition>().WorldPosition = {1, 0, kDepth};
    frame();
    eye->set_tag("MainCamera");
    frame(3);
    expect_vec(label.transform().local_position(), {5, 5, 0});
}

TEST_F(WorldAnchorTest, SetUIWorldPositionClampsTheLocalPositionInsideTheParentRect) {
    GameObject& panel = element("Panel");
    // Half sizes are 500 and 300, so a margin of 20 leaves -480..480 across and -280..280 up.
    panel.get_component<RectTransform>()->width = 1000;
    panel.get_component<RectTransform>()->height = 600;
    GameObject& label = element("Label", &panel);
    struct Case {
        const char* what;
        float margin;
        Vector2 seen;
        Vector2 local;
    };
    // With a margin of 600 the limits cross: the lower ones are -500 + 600 = 100 and -300 + 600 =
    // 300, the upper ones -100 and -300. The lower limit wins on both axes, so the element lands
    // on (100, 300) from anywhere.
    const Case cases[] = {
        {"inside stays", 20, {100, -50}, {100, -50}},
        {"past the right edge", 20, {600, 0}, {480, 0}},
        {"past the left edge", 20, {-600, 0}, {-480, 0}},
        {"past the top", 20, {0, 400}, {0, 280}},
        {"past the bottom", 20, {10, -290}, {10, -280}},
        {"exactly at the margin", 20, {480, -280}, {480, -280}},
        {"a margin over half the width: always margin - w", 600, {100, 0}, {100, 300}},
        {"... wherever it was", 600, {-450, 250}, {100, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(&label, seen_at(c.seen.x, c.seen.y), {}, true, c.margin);
        // The clamp touches x and y; z keeps the depth.
        expect_vec(label.transform().local_position(), {c.local.x, c.local.y, kDepth}, 1e-3f);
    }
    // Without the clamp the same point is left where the camera sees it.
    place(&label, seen_at(600, 0));
    expect_vec(label.transform().local_position(), {600, 0, kDepth}, 1e-3f);
}

TEST_F(WorldAnchorTest, TheRegisteredOperationTakesTheElementAsAnObject) {
    GameObject& label = element("Label");
    const StaticOpInfo* op = registry.find("UIElementToWorldPosition")->static_op("SetUIWorldPosition");
    ASSERT_NE(op, nullptr);
    // The arguments follow the order of the function's parameters after the world, with the margin
    // handed over as a double.
    const std::vector<Value> args{Value::of(&label), Value::of(Vector3{0, 0, kDepth}), Value::of(Vector3{1, 0, 0}),
                                  Value::of(false), Value::of(20.0)};
    op->call(*world, args);
    expect_vec(label.transform().position(), {676, 360, kDepth}, 1e-3f);
}

TEST_F(WorldAnchorTest, NothingIsPlacedWithoutAMainCameraOrAnElement) {
    GameObject& label = element("Label");
    label.transform().set_local_position({5, 5, 0});
    world->find("Eye")->set_active(false);
    place(&label, seen_at(100, 100));
    expect_vec(label.transform().local_position(), {5, 5, 0});
    // The camera is back before the null element is tried, so this call gets past the missing
    // camera and meets the null; returning without a crash is the check.
    world->find("Eye")->set_active(true);
    place(nullptr, seen_at(100, 100));
}

}  // namespace
}  // namespace cm::test
