// The hit marker: which hits count, the flash and its sounds, the damage number and the fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/registry.h"
#include "hud/hit_marker_effect.h"
#include "hud_fixture.h"
#include "runtime/vector_expect.h"

namespace cm::test {
namespace {

// Sends hits to the marker through its static entry point, as a weapon would, and checks what the
// hit changes. HitCheck filters by tag and owner, then sets the image colour, the number and the
// clip at once, so most checks need no frame. Later frames fade both colours toward clear white
// and keep the number at the hit point on screen. The marker is reached through a static instance,
// so it has to exist before a hit is sent, and one case removes it on purpose.
constexpr Color kClearWhite{1, 1, 1, 0};
constexpr Color kHitColor{1, 0.5f, 0, 1};

// Mixes all four channels by t without clamping, so t should stay between 0 and 1. The fade check
// passes rate times frame time.
Color toward(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

class HitMarkerTest : public HudWorldTest {
protected:
    // The scene's marker: its image and sound on its own object, the damage number beside it.
    void SetUp() override {
        HudWorldTest::SetUp();
        GameObject& o = hidden_element("HitMarker");
        image = &o.add_component<Image>();
        image->color = kClearWhite;
        sound = &o.add_component<AudioSource>();
        number = &element("Damage").add_component<Text>();
        // Hits never sent here produce "0", so this text tells a later check that the number was
        // not written.
        number->set_text("0");
        marker = &o.add_component<HitMarkerEffect>();
        marker->HitTags.push_back("Enemy");
        marker->HitColor = kHitColor;
        marker->HitAudioClip = &hit_clip;
        marker->CriticalDamageAudioClip = &critical_clip;
        marker->ShowDamage = true;
        marker->DamageText = number;
        o.set_active(true);
    }
    // Damage comes first here so tests can leave out the rest, while HitCheck itself takes it
    // last.
    void hit(float damage, const char* tag = "Enemy", const char* owner = "Player", Vector3 at = {0, 0, 10}) {
        HitMarkerEffect::HitCheck(tag, owner, at, damage);
    }

    Asset hit_clip{"clip", "Hit", {{"length", 0.2}}};
    Asset critical_clip{"clip", "Critical", {{"length", 0.4}}};
    Image* image = nullptr;
    AudioSource* sound = nullptr;
    Text* number = nullptr;
    HitMarkerEffect* marker = nullptr;
};

TEST_F(HitMarkerTest, TheMarkerIsTheInstanceAndHidesTheNumberAtCreation) {
    EXPECT_EQ(HitMarkerEffect::instance.get(), marker);
    expect_color(number->color, {0, 0, 0, 0});
}

TEST_F(HitMarkerTest, DamageAboveTheCriticalMaximumIsCriticalInColourAndClip) {
    struct Case {
        float damage;
        const char* text;
        Color color;
        const Asset* clip;
    };
    // The maximum of 50 is still an ordinary hit and only more than that is critical. The text
    // drops the fraction toward zero, so 50.5 is critical yet reads 50, and -3.7 reads -3.
    const Case cases[] = {
        {50, "50", {1, 1, 1, 1}, &hit_clip},    {50.5f, "50", {1, 0, 0, 1}, &critical_clip},
        {37.9f, "37", {1, 1, 1, 1}, &hit_clip}, {120.99f, "120", {1, 0, 0, 1}, &critical_clip},
        {-3.7f, "-3", {1, 1, 1, 1}, &hit_clip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        // Silences the previous case's clip, so is_playing() below can only be true because of
        // this hit.
        sound->stop();
        hit(c.damage);
        EXPECT_EQ(number->text(), c.text);
        expect_color(number->color, c.color);
        expect_color(image->color, kHitColor);
        EXPECT_EQ(sound->one_shot_clip(), c.clip);
        EXPECT_TRUE(sound->is_playing());
    }
}

TEST_F(HitMarkerTest, OnlyThePlayersHitsOnListedTagsCount) {
    struct Case {
        const char* tag;
        const char* owner;
    };
    // Tags match by exact case, so "enemy" does not pass for the listed "Enemy", and an empty
    // owner does not count as the player.
    for (Case c : {Case{"Untagged", "Player"}, Case{"enemy", "Player"}, Case{"Enemy", "Enemy"}, Case{"Enemy", ""}}) {
        SCOPED_TRACE(std::string(c.tag) + " by " + c.owner);
        hit(40, c.tag, c.owner);
        EXPECT_EQ(number->text(), "0");
        expect_color(image->color, kClearWhite);
        EXPECT_EQ(sound->one_shot_clip(), nullptr);
    }
}

TEST_F(HitMarkerTest, MarkerAndNumberFadeTowardClearWhiteAndTheNumberFollowsTheHitPoint) {
    hit(25, "Enemy", "Player", {1, 0, 10});
    frame();
    const float dt = 1.0f / 60;
    // The image fades at 5 a second, 1/12 of the way in this frame, so its alpha goes from 1 to
    // about 0.917. The number fades at 3 a second, 1/20 of the way, to 0.95.
    expect_color(image->color, toward(kHitColor, kClearWhite, 5 * dt));
    expect_color(number->color, toward({1, 1, 1, 1}, kClearWhite, 3 * dt));
    // At depth 10 one world unit spans 36 pixels from the screen centre at (640, 360), so x = 1
    // lands on 676.
    expect_vec(number->transform().position(), {676, 360, 10}, 1e-3f);
    // Each frame covers a fraction of what is left, so the colours only approach clear white. Ten
    // seconds bring them within the comparison's tolerance.
    frame(600);
    expect_color(image->color, kClearWhite);
    expect_color(number->color, kClearWhite);
    // Faded out, the number no longer follows the hit point.
    number->transform().set_position({0, 0, 0});
    frame();
    expect_vec(number->transform().position(), {0, 0, 0});
}

TEST_F(HitMarkerTest, WithoutShowDamageTheNumberIsNeverWrittenPlacedOrFaded) {
    marker->ShowDamage = false;
    // The number was made fully clear at creation, so it gets a visible colour here that a fade
    // would change.
    number->color = {0.2f, 0.2f, 0.2f, 1};
    number->transform().set_local_position({3, 4, 0});
    hit(80);
    frame(10);
    EXPECT_EQ(number->text(), "0");
    expect_color(number->color, {0.2f, 0.2f, 0.2f, 1});
    expect_vec(number->transform().local_position(), {3, 4, 0});
    // 80 is above the critical maximum, yet the ordinary clip plays: with ShowDamage off the
    // critical clip is not chosen.
    EXPECT_EQ(sound->one_shot_clip(), &hit_clip) << "the marker itself still shows";
}

TEST_F(HitMarkerTest, TheFrameworkReportsHitsThroughTheRegisteredOperation) {
    const StaticOpInfo* op = registry.find("HitMarkerEffect")->static_op("HitCheck");
    ASSERT_NE(op, nullptr);
    // The values must follow HitCheck's own order: tag, owner, point, damage. 64 is above 50,
    // hence the critical clip below.
    const std::vector<Value> args{Value::of(std::string("Enemy")), Value::of(std::string("Player")),
                                  Value::of(Vector3{0, 0, 10}), Value::of(64.0)};
    op->call(*world, args);
    EXPECT_EQ(number->text(), "64");
    EXPECT_EQ(sound->one_shot_clip(), &critical_clip);
}

TEST_F(HitMarkerTest, WithoutAMarkerInTheSceneHitsAreIgnored) {
    // The damage text sits on its own object, so it survives the marker and can still be read
    // afterwards.
    world->destroy_immediate(marker->game_object());
    EXPECT_EQ(HitMarkerEffect::instance.get(), nullptr);
    hit(30);
    EXPECT_EQ(number->text(), "0");
}

}  // namespace
}  // namespace cm::test
