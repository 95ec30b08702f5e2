// Drawing the inspector each frame over the shipped gameplay scene allocates nothing once its
// buffers have reached their size, whatever object it shows, but for texts a getter hands over
// by copy (a Text's text).
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "common/allocation_count.h"
#include "desktop/inspector.h"
#include "engine/registry.h"

namespace cm::test {
namespace {

constexpr int kGameplayScene = 2;

bool has_text_getter(const GameObject& o) {
    for (const auto& c : o.components())
        for (const FieldInfo& f : c->type().fields)
            if (!f.address && f.type->kind() == TypeDesc::Kind::String) return true;
    return false;
}

class InspectorFrames : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions options;
        options.content_dir = CM_TEST_CONTENT_DIR;
        options.save_path = ":memory:";
        std::string error;
        ASSERT_TRUE(game.open(options, error)) << error;
        game.world().load_scene(kGameplayScene);
        for (int i = 0; i < 3; ++i) game.world().step(1.0 / 60);
        ASSERT_EQ(game.world().active_scene(), kGameplayScene);
        // Drawn without a renderer: ImGui needs only its font atlas and a display.
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        unsigned char* atlas = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&atlas, &w, &h);
        io.DisplaySize = {1280, 720};
        io.DeltaTime = 1.0f / 60;
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame with each object selected in turn; the allocations the inspector made.
    long draw_every_object() {
        long made = 0;
        const std::vector<GameObject*> objects = game.world().objects();
        for (GameObject* o : objects) {
            if (has_text_getter(*o)) continue;
            inspector.select(o);
            ImGui::NewFrame();
            {
                AllocationCount count;
                inspector.draw(game.world());
                made += count.value();
            }
            ImGui::Render();
        }
        return made;
    }

    Game game;
    desktop::Inspector inspector;
};

TEST_F(InspectorFrames, ShowingAnyObjectAgainAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's count takes in every malloc, ImGui's and SQLite's own buffers among them;
    // this is about what the inspector's code asks of the heap.
    GTEST_SKIP() << "counts C++ allocations only";
#endif
    game.world().store().set_string("inspected", "a value longer than a short string keeps in place");
    draw_every_object();
    EXPECT_EQ(draw_every_object(), 0);
}

}  // namespace
}  // namespace cm::test
