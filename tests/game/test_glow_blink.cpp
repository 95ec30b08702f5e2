// The glow blink: private emissive material copies, the pulse's timing, and switching it off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene_components.h"
#include "hud/glow_blink.h"
#include "hud_fixture.h"

namespace cm::test {
namespace {

// Checks the emissive pulse on a pickup that starts inactive, so a test can set the component's
// fields before it runs. show() activates the pickup and steps one frame, after which the
// renderers' slots hold copies in place of the shared materials. A test then steps further frames
// and compares the pulse strength, or the emission colour and keyword on those copies, with worked
// values. Gold and Steel stay at hand as the originals that must not change.
class GlowBlinkTest : public GameWorldTest {
protected:
    // A pickup whose mesh and whose child's mesh share the scene material "Gold" with a
    // bystander elsewhere; the child has a second material too.
    void SetUp() override {
        GameWorldTest::SetUp();
        GameObject& materials = spawn("Materials");
        gold = &spawn("Gold", &materials.transform()).add_component<Material>();
        gold->color = {1, 0.8f, 0.1f, 1};
        gold->enable_keyword("_NORMALMAP");
        steel = &spawn("Steel", &materials.transform()).add_component<Material>();
        bystander = &spawn("Bystander").add_component<MeshRenderer>();
        bystander->materials.push_back(gold);
        pickup = &spawn("Pickup");
        pickup->set_active(false);
        body = &pickup->add_component<MeshRenderer>();
        body->materials.push_back(gold);
        grip = &spawn("Grip", &pickup->transform()).add_component<MeshRenderer>();
        grip->materials.push_back(gold);
        grip->materials.push_back(steel);
        glow = &pickup->add_component<GlowBlink>();
    }
    // Spends one frame itself, so the first frame a test steps afterwards is frame 2. Fields such
    // as Interval must be set before this call.
    void show() {
        pickup->set_active(true);
        frame();
    }
    // Goes through the registry by name, so the registered field name "EmissiveValue" must stay as
    // it is or every timing check here breaks at run time.
    float value() const { return registry.find("GlowBlink")->field("EmissiveValue")->get(glow).number; }

    Material* gold = nullptr;
    Material* steel = nullptr;
    MeshRenderer* bystander = nullptr;
    GameObject* pickup = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* grip = nullptr;
    GlowBlink* glow = nullptr;
};

TEST_F(GlowBlinkTest, EachRendererSlotGetsAPrivateEmissiveCopyOfItsMaterial) {
    show();
    // Order matters below: entries 0 and 1 both began as Gold, on different renderers, and entry 2
    // began as Steel.
    std::vector<Material*> copies{body->materials[0].get(), grip->materials[0].get(), grip->materials[1].get()};
    for (Material* copy : copies) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, gold);
        EXPECT_NE(copy, steel);
        EXPECT_TRUE(copy->is_keyword_enabled("_EMISSION"));
    }
    EXPECT_NE(copies[0], copies[1]) << "one copy per slot";
    expect_color(copies[1]->color, gold->color);
    EXPECT_TRUE(copies[1]->is_keyword_enabled("_NORMALMAP")) << "the original's keywords come along";
    EXPECT_EQ(bystander->materials[0].get(), gold);
    EXPECT_FALSE(gold->is_keyword_enabled("_EMISSION"));
    // Each copy sits below its renderer's object, so it goes with the renderer.
    EXPECT_EQ(copies[0]->transform().parent(), &body->transform());
    EXPECT_EQ(copies[2]->transform().parent(), &grip->transform());
}

// Defaults at 60 fps: the interval's count passes 2 s in frame 121 (a pulse starts in the next
// frame), the glow rises 5 a second to full in 12 frames, falls in 12 more, then stays dark.
TEST_F(GlowBlinkTest, APulseRisesAndFallsInAFifthOfASecondEachEveryInterval) {
    show();
    std::vector<float> values;
    // 300 frames are 5 s, enough for two pulses that start about 2 s apart.
    for (int i = 0; i < 300; ++i) {
        frame();
        values.push_back(value());
    }
    // Gives the index of the first match at or after from, or values.size() when there is none,
    // which the ASSERT_LT checks catch.
    auto first = [&](size_t from, auto pred) {
        for (size_t i = from; i < values.size(); ++i)
            if (pred(values[i])) return i;
        return values.size();
    };
    const size_t rise = first(0, [](float v) { return v > 0; });
    ASSERT_LT(rise, values.size());
    // Index 0 is frame 2, because show() ran frame 1. A pulse starting in frame 122 has index 120,
    // and 122 / 60 is 2.033 s.
    EXPECT_NEAR(static_cast<double>(rise + 2) / 60, 2.05, 0.04) << "the first pulse starts after the interval";
    EXPECT_NEAR(values[rise], 5.0f / 60, 1e-5f);
    // Comparing with exactly 1, and with exactly 0 below, relies on the strength being held at
    // both ends rather than stepping past them.
    const size_t full = first(rise, [](float v) { return v == 1; });
    EXPECT_NEAR(static_cast<double>(full - rise + 1) / 60, 0.2, 0.02) << "up in 0.2 s";
    const size_t dark = first(full, [](float v) { return v == 0; });
    EXPECT_NEAR(static_cast<double>(dark - full) / 60, 0.2, 0.02) << "down in 0.2 s";
    const size_t next = first(dark, [](float v) { return v > 0; });
    ASSERT_LT(next, values.size());
    EXPECT_NEAR(static_cast<double>(next - rise) / 60, 2.0, 0.04) << "one pulse every interval";
}

TEST_F(GlowBlinkTest, AtFullStrengthTheEmissionIsTheColourTimesTheIntensity) {
    glow->Interval = 0;
    glow->EmissiveColor = {1, 0.5f, 0.2f, 1};
    show();
    frame(60);
    EXPECT_FLOAT_EQ(value(), 1) << "an interval of 0 stays full";
    // The default intensity of 0.5 scales all four channels, alpha included: {1, 0.5, 0.2, 1}
    // becomes {0.5, 0.25, 0.1, 0.5}. One copy comes from Gold and one from Steel, and both end up
    // the same.
    for (Material* m : {body->materials[0].get(), grip->materials[1].get()})
        expect_color(m->get_color("_EmissionColor"), {0.5f, 0.25f, 0.1f, 0.5f});
    expect_color(gold->get_color("_EmissionColor"), {0, 0, 0, 1});
}

TEST_F(GlowBlinkTest, DisablingSwitchesEmissionOffAndEnablingAgainLeavesItOff) {
    glow->Interval = 0;
    show();
    // With no interval the rise takes 12 frames, so 20 leave the strength at 1 before emission is
    // switched off.
    frame(20);
    Material* copy = grip->materials[0].get();
    glow->DisableEmission();
    EXPECT_FALSE(copy->is_keyword_enabled("_EMISSION"));
    expect_color(copy->get_color("_EmissionColor"), {0, 0, 0, 0});
    glow->set_enabled(false);
    glow->set_enabled(true);
    frame();
    EXPECT_FALSE(copy->is_keyword_enabled("_EMISSION"));
    SCOPED_TRACE("the colour still follows the pulse");
    // One frame of rise would add only 5 / 60, so reaching 0.5 in every channel shows that the
    // strength stayed at 1 through the disabling.
    expect_color(copy->get_color("_EmissionColor"), {0.5f, 0.5f, 0.5f, 0.5f});
}

}  // namespace
}  // namespace cm::test
