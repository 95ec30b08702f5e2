// The health bar: the fill eased toward the health fraction, its colours while moving and still,
// and the health numbers.
#include <gtest/gtest.h>

#include "character.h"
#include "hud/ui_healh_bar.h"
#include "hud_fixture.h"

namespace cm::test {
namespace {

// Builds a world with one player and one health bar, changes the player's Health, steps a counted
// number of frames and reads back the bar's image and text. The bar is never handed the player's
// health in SetUp; it finds it during the first frame, so tests only touch health and then look at
// image and numbers. The two colours here are the tints expected while the fill is moving; once it
// is still, a blend that depends on the fraction takes over.
constexpr Color kLoss{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kHealing{0, 1, 1, 1};

class HealthBarTest : public HudWorldTest {
protected:
    // A player tagged "Player" at full health, and its bar with a fill image and a number text.
    void SetUp() override {
        HudWorldTest::SetUp();
        GameObject& player = spawn("Hero");
        player.set_tag("Player");
        health = &player.add_component<Health>();
        GameObject& bar_object = hidden_element("HealthBar");
        image = &bar_object.add_component<Image>();
        numbers = &element("Numbers", &bar_object).add_component<Text>();
        bar = &bar_object.add_component<UIHealhBar>();
        bar->HealthBarImage = image;
        bar->HealthPointsText = numbers;
        // Activated only after the image and the text are assigned, so the bar's first frame
        // already has both.
        bar_object.set_active(true);
        frame();
    }

    Health* health = nullptr;
    Image* image = nullptr;
    Text* numbers = nullptr;
    UIHealhBar* bar = nullptr;
};

TEST_F(HealthBarTest, ALossEasesTheFillAtSpeedShowingTheLossColourUntilItIsStill) {
    ASSERT_EQ(bar->HealthComponent.get(), health) << "the player's health, found at start";
    health->set_current_health(50);
    // Speed 6 at 60 fps: 0.1 a frame, so 0.5 within five frames (0.083 s).
    for (int i = 1; i <= 5; ++i) {
        frame();
        SCOPED_TRACE(i);
        EXPECT_NEAR(image->fillAmount, 1 - 0.1f * i, 1e-5f);
        expect_color(image->color, kLoss);
    }
    // A last float-sized step may still land on 0.5; the first still frame shows the blend.
    frame(2);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    expect_color(image->color, {0.5f, 0.5f, 0, 1});
    EXPECT_EQ(numbers->text(), "050/100");
    // The text tint equals the bar's blend moved 60% of the way to white: 0.5 + 0.5 * 0.6 = 0.8
    // and 0 + 1 * 0.6 = 0.6.
    expect_color(numbers->color, {0.8f, 0.8f, 0.6f, 1});
}

TEST_F(HealthBarTest, HealingShowsTheHealingColourWhileTheFillRises) {
    health->set_current_health(20);
    // The fall from 1 to 0.2 takes eight frames at 0.1 each; the rest leave the fill still, so the
    // rise starts from rest.
    frame(12);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.2f);
    health->heal(30);
    frame();
    EXPECT_NEAR(image->fillAmount, 0.3f, 1e-5f);
    expect_color(image->color, kHealing);
    // Two of these frames finish the rise from 0.3 to 0.5, and the others are still, which brings
    // the blend back.
    frame(4);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    expect_color(image->color, {0.5f, 0.5f, 0, 1});
}

TEST_F(HealthBarTest, TheNumbersAreRoundedHealthPaddedToThreeDigitsOverTheMaximum) {
    struct Case {
        float current, max;
        const char* text;
    };
    // 2.5 gives 003, so halves go up, not to even. Three digits is a minimum width, as 1000 shows,
    // and the maximum is printed unrounded.
    for (Case c : {Case{7.6f, 100, "008/100"}, Case{75, 100, "075/100"}, Case{0, 100, "000/100"},
                   Case{99.5f, 100.5f, "100/100.5"}, Case{1000, 1500, "1000/1500"}, Case{2.5f, 100, "003/100"}}) {
        health->maxHealth = c.max;
        health->currentHealth = c.current;
        frame();
        EXPECT_EQ(numbers->text(), c.text) << c.current << " of " << c.max;
    }
}

TEST_F(HealthBarTest, WithoutTextTintTheNumbersKeepTheirColour) {
    bar->ChangeHPTextColorToo = false;
    numbers->color = {0.1f, 0.2f, 0.3f, 1};
    health->set_current_health(40);
    // The fall to 0.4 needs six frames, so the colour is read after the fill has settled.
    frame(8);
    EXPECT_EQ(numbers->text(), "040/100");
    expect_color(numbers->color, {0.1f, 0.2f, 0.3f, 1});
}

TEST_F(HealthBarTest, ABarWithoutAHealthOrAnImageIsLeftAlone) {
    GameObject& other = hidden_element("EnemyBar");
    Image& fill = other.add_component<Image>();
    fill.fillAmount = 0.7f;
    auto& unset = other.add_component<UIHealhBar>();
    // Without this flag the bar would look up the player's health; with it, HealthComponent stays
    // unset.
    unset.IsPlayerHealthBar = false;
    unset.HealthBarImage = &fill;
    other.set_active(true);
    bar->HealthBarImage = nullptr;
    health->set_current_health(10);
    frame(3);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.7f);
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
    // The text is still assigned, so a missing image stops the numbers as well as the fill.
    EXPECT_EQ(numbers->text(), "100/100") << "the last numbers shown";
}

TEST_F(HealthBarTest, ANonPlayerBarShowsTheHealthItWasGiven) {
    GameObject& enemy = spawn("Enemy");
    Health& enemy_health = enemy.add_component<Health>();
    enemy_health.maxHealth = 200;
    enemy_health.currentHealth = 150;
    GameObject& other = hidden_element("EnemyBar");
    Image& fill = other.add_component<Image>();
    auto& enemy_bar = other.add_component<UIHealhBar>();
    enemy_bar.IsPlayerHealthBar = false;
    enemy_bar.HealthComponent = &enemy_health;
    enemy_bar.HealthBarImage = &fill;
    other.set_active(true);
    // The target is 150 / 200 = 0.75, well within reach in ten frames.
    frame(10);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.75f);
    EXPECT_EQ(bar->HealthComponent.get(), health);
}

}  // namespace
}  // namespace cm::test
