// The minimap's view of the shipped gameplay scene: on the HUD's image, around the player, and
// hidden whenever its renderer or its image is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/shipped_game.h"
#include "common/allocation_count.h"
#include "engine/transform.h"
#include "minimap.h"
#include "view/frame_capture.h"

namespace cm::test {
namespace {

// Plays the shipped game up to its gameplay scene and captures frames of it into one view that
// lasts for the whole test.
class MinimapCapture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game.open(error)) << error;
        game.enter_gameplay();
        game.run(2);
        // These checks let the tests use player() and renderer() without testing for null: a fatal
        // failure in SetUp makes GoogleTest skip the test body.
        ASSERT_EQ(world().active_scene(), ShippedGame::kGameplayScene);
        ASSERT_NE(player(), nullptr);
        ASSERT_NE(renderer(), nullptr);
    }
    World& world() { return game.world(); }
    GameObject* player() { return world().find("Player0"); }
    MinimapRenderer* renderer() {
        GameObject* o = world().find("MinimapCamera");
        return o ? o->get_component<MinimapRenderer>() : nullptr;
    }
    // The node belongs to the latest capture. Call this again after another one, since the nodes
    // may have been rebuilt or moved.
    const view::UiNode* display_node() {
        const GameObject* image = world().find("Canvas/TopBar/MiniMap");
        for (const view::UiNode& n : frame.ui.nodes)
            if (n.object == image) return &n;
        return nullptr;
    }
    // Writes into the same frame each time, so that later captures can reuse its storage.
    void capture() { view::capture_frame(world(), 1280, 720, frame); }

    ShippedGame game;
    view::FrameView frame;
};

TEST_F(MinimapCapture, ShowsAroundThePlayerOnTheHudImage) {
    player()->transform().set_rotation(Quaternion::euler({0, 90, 0}));
    capture();
    const view::UiNode* image = display_node();
    ASSERT_NE(image, nullptr) << "the HUD's minimap image is laid out";
    const view::MinimapView& map = frame.minimap;
    ASSERT_TRUE(map.shown);
    // Compared exactly, without a tolerance: the map takes over its image's rectangle as it is.
    EXPECT_EQ(map.rect.x, image->rect.x);
    EXPECT_EQ(map.rect.y, image->rect.y);
    EXPECT_EQ(map.rect.w, image->rect.w);
    EXPECT_EQ(map.rect.h, image->rect.h);
    // A negative index would mean no node. It is checked first because the next line uses it as a
    // subscript.
    ASSERT_GE(map.node, 0);
    EXPECT_EQ(&frame.ui.nodes[static_cast<size_t>(map.node)], image) << "drawn right after its image";
    EXPECT_LT(map.rect.x, 640) << "at the top left";
    EXPECT_LT(map.rect.y, 360);
    const Vector3 p = player()->transform().position();
    EXPECT_FLOAT_EQ(map.centre_x, p.x);
    EXPECT_FLOAT_EQ(map.centre_z, p.z);
    EXPECT_NEAR(map.heading, 90, 0.01) << "facing east";
    EXPECT_FLOAT_EQ(map.half_size, 60);

    // The zoom divides the extent shown: at 2, the half size goes from 60 down to 60 / 2 = 30.
    renderer()->zoom = 2;
    capture();
    EXPECT_FLOAT_EQ(frame.minimap.half_size, 30) << "zoomed in, less of the world";
}

TEST_F(MinimapCapture, FollowsThePlayerFromFrameToFrameWithoutAllocating) {
    // Fills the frame's storage first, so that the counted capture below can be free of
    // allocations.
    capture();
    // No frame of the game runs between the move and the capture, so the new centre can come just
    // from the transform.
    player()->transform().set_position(player()->transform().position() + Vector3{5, 0, -3});
    AllocationCount count;
    capture();
    EXPECT_EQ(count.value(), 0);
    EXPECT_FLOAT_EQ(frame.minimap.centre_x, player()->transform().position().x);
    EXPECT_FLOAT_EQ(frame.minimap.centre_z, player()->transform().position().z);
}

struct HiddenCase {
    const char* name;
    // Makes one change that should hide the map. It gets the world to find canvas objects by path,
    // and the renderer for changes to the component itself.
    std::function<void(World&, MinimapRenderer&)> hide;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class MinimapHidden : public MinimapCapture, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(MinimapHidden, IsHiddenWithItsRendererOrItsImage) {
    capture();
    // The map must be visible before the change; otherwise a map that never showed would pass each
    // case.
    ASSERT_TRUE(frame.minimap.shown);
    GetParam().hide(world(), *renderer());
    capture();
    EXPECT_FALSE(frame.minimap.shown);
}

// Covers the image and its parent, the renderer and its object, and the renderer's two links. Each
// case breaks one of them and leaves the others intact.
const HiddenCase kHidden[] = {
    {"the HUD hidden", [](World& w, MinimapRenderer&) { w.find("Canvas/TopBar")->set_active(false); }},
    {"the image hidden", [](World& w, MinimapRenderer&) { w.find("Canvas/TopBar/MiniMap")->set_active(false); }},
    {"the renderer's object off", [](World&, MinimapRenderer& m) { m.game_object().set_active(false); }},
    {"the renderer off", [](World&, MinimapRenderer& m) { m.set_enabled(false); }},
    {"no image linked", [](World&, MinimapRenderer& m) { m.display = nullptr; }},
    {"no target", [](World&, MinimapRenderer& m) { m.target = nullptr; }},
};

// Without a name generator the tests are numbered. The case names contain spaces and apostrophes,
// which test names do not allow; they show up in reports through PrintTo.
INSTANTIATE_TEST_SUITE_P(Gameplay, MinimapHidden, ::testing::ValuesIn(kHidden));

}  // namespace
}  // namespace cm::test
