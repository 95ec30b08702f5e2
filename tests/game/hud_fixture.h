#pragma once
// hud_fixture.h: a world with every game type, a main camera and a 1280x720 screen-space overlay canvas.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene_components.h"
#include "engine/ui.h"
#include "game_world_fixture.h"

namespace cm::test {

inline void expect_color(Color got, Color want, float tol = 1e-4f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

class HudWorldTest : public GameWorldTest {
protected:
    // The camera at the origin looks along +z, 90 degrees high: a point at depth d lands
    // (x, y) x 360 / d pixels from the screen's centre. The canvas's pivot is that centre.
    void SetUp() override {
        GameWorldTest::SetUp();
        world->app().set_screen_size(1280, 720);
        GameObject& eye = spawn("Eye");
        eye.set_tag("MainCamera");
        eye.add_component<Camera>().fieldOfView = 90;
        canvas = &spawn("Canvas");
        canvas->add_component<Canvas>();
        canvas->transform().set_position({640, 360, 0});
        RectTransform& rect = canvas->add_component<RectTransform>();
        rect.width = 1280;
        rect.height = 720;
    }
    // A screen element below parent (the canvas by default).
    GameObject& element(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = spawn(name, &(parent ? parent : canvas)->transform());
        o.add_component<RectTransform>();
        return o;
    }
    // An element whose components are added while it is inactive, so that its awake comes
    // when shown, after the test has set its fields.
    GameObject& hidden_element(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = element(name, parent);
        o.set_active(false);
        return o;
    }

    GameObject* canvas = nullptr;
};

}  // namespace cm::test
