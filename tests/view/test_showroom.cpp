// The menu's showroom: the chosen car and character stand in front of the main camera, in the
// canvas's see-through middle, and only they of their shelves are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shipped_game.h"
#include "engine/app.h"
#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/saved_state.h"
#include "engine/scene_components.h"
#include "engine/transform.h"
#include "view/frame_capture.h"
#include "view/ui_layout.h"

namespace cm::test {
namespace {

constexpr int kMenuScene = 1;
// A phone's landscape window and a squarer one.
constexpr int kWindows[][2] = {{1280, 720}, {960, 720}};
const char* const kCarPaints[] = {"CarRed", "CarBlue", "CarYellow", "CarWhite"};
const char* const kShirts[] = {"ShirtBlue", "ShirtOrange", "ShirtGreen"};

struct ShowroomCase {
    const char* name;
    std::vector<const char*> clicks;
    int car, character;
};

void PrintTo(const ShowroomCase& c, std::ostream* os) { *os << c.name; }

const ShowroomCase kCases[] = {
    {"main menu", {}, 0, 0},
    {"garage", {"Canvas/MainPanel/PlayButton"}, 0, 0},
    {"a locked car chosen", {"Canvas/MainPanel/PlayButton", "Canvas/GaragePanel/CarsPage/CarButton2"}, 2, 0},
    {"the last car, then the characters",
     {"Canvas/MainPanel/PlayButton", "Canvas/GaragePanel/CarsPage/CarButton3", "Canvas/GaragePanel/CharactersTab",
      "Canvas/GaragePanel/CharactersPage/CharacterButton2"},
     3,
     2},
};

class Showroom : public ::testing::TestWithParam<ShowroomCase> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game.open(error)) << error;
        // Statics outlive a world: each case starts from the first run's choice.
        for (const char* field : {"_carindex", "_characterindex"})
            *static_cast<int*>(world().registry().find("Garage")->static_field(field)->address) = 0;
        world().store().set_string("player_name", "P");
        world().load_scene(kMenuScene);
        game.frames(2);
    }
    World& world() { return game.world(); }
    Color paint(const char* material) {
        GameObject* m = world().find(std::string("Materials/") + material);
        return m ? m->get_component<Material>()->color : Color{};
    }
    int meshes_painted(const char* material) {
        const Color c = paint(material);
        int n = 0;
        for (const view::MeshDraw& d : scene.meshes) n += d.color == c;
        return n;
    }
    // Where the object's point `up` above its origin shows on a window of width × height, y down;
    // nothing when it is behind the camera or off the window.
    bool on_window(const char* path, float up, int width, int height, float& x, float& y) {
        const Camera* camera = Camera::main(world());
        const GameObject* o = world().find(path);
        if (!camera || !o) return false;
        const Vector3 p = camera->world_to_screen_point(o->transform().position() + Vector3{0, up, 0});
        x = p.x;
        y = static_cast<float>(height) - p.y;
        return p.z > 0 && x >= 0 && x < static_cast<float>(width) && y >= 0 && y < static_cast<float>(height);
    }
    // An image on the canvas hiding the point, by name.
    std::string covered_at(float x, float y) {
        for (const view::UiNode& n : ui.nodes)
            if (n.has_image && n.image_color.a > 0.5f && n.rect.contains(x, y)) return n.object->name();
        return "";
    }
    ShippedGame game;
    view::SceneView scene;
    view::UiView ui;
};

TEST_P(Showroom, ShowsTheChosenCarAndCharacterThroughTheCanvas) {
    const ShowroomCase& c = GetParam();
    for (const char* path : c.clicks) game.click(path);
    game.frames(2);
    view::capture_scene(world(), scene);
    ASSERT_TRUE(scene.has_camera);
    EXPECT_TRUE(scene.has_sun);
    EXPECT_EQ(scene.sky, paint("ShowroomSky"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(meshes_painted(kCarPaints[i]) > 0, i == c.car) << kCarPaints[i];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(meshes_painted(kShirts[i]) > 0, i == c.character) << kShirts[i];
    const std::string shown[] = {"Showroom/Car" + std::to_string(c.car),
                                 "Showroom/Character" + std::to_string(c.character)};
    for (const auto& [width, height] : kWindows) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        world().app().set_screen_size(width, height);
        view::layout_canvas(world(), width, height, ui);
        for (const std::string& path : shown) {
            float x = 0, y = 0;
            ASSERT_TRUE(on_window(path.c_str(), 0.8f, width, height, x, y)) << path << " off it at " << x << ", " << y;
            EXPECT_EQ(covered_at(x, y), "") << path << " at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, Showroom, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace cm::test
