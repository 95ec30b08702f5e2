// What the game sounds like in the shipped gameplay scene: rounds, empty clicks, reloads and the
// impact on a body; steps by surface; the car's doors and engine; button clicks; the phone; the
// city by day and by night. And where a bullet lands on stone, metal or a body, in a small world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shipped_game.h"
#include "character_combat.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/scene_components.h"
#include "runtime/world_state.h"
#include "vehicles.h"

namespace cm::test {
namespace {

// The clips played at points (or on the interface) since the last call.
class Heard {
public:
    // Starts at the newest sound already numbered, so whatever was played before construction is
    // left out of the first since().
    explicit Heard(World& world) : world_(world), seen_(points().latest()) {}
    std::vector<std::string> since() {
        std::vector<std::string> out;
        // Sounds carry consecutive numbers, so this reads each new one once, in the order played:
        // with seen_ at 4 and latest() at 7 it reads 5, 6 and 7.
        for (uint64_t s = seen_ + 1; s <= points().latest(); ++s) out.push_back(points().at(s).clip->name);
        // Moving the mark makes each call cover only the stretch since the previous one. The tests
        // use this to split a run into phases, so an added call to since() changes what the next
        // one returns.
        seen_ = points().latest();
        return out;
    }
    const PointSounds& points() { return WorldState::of(world_).point_sounds; }

private:
    World& world_;
    uint64_t seen_;
};

long count(const std::vector<std::string>& heard, const std::string& clip) {
    return std::count(heard.begin(), heard.end(), clip);
}

class GameSounds : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a game that
        // did not open.
        ASSERT_TRUE(game.open(error)) << error;
        game.enter_gameplay();
        game.frames(2);
    }
    HostWorld& world() { return game.world(); }
    // Looked up afresh on each call and dereferenced unchecked, so it needs the gameplay scene
    // with the player's pistol in place.
    Weapon& pistol() { return *world().find("Player0/ItemPivot/Pistol")->get_component<Weapon>(); }
    void fire_for(double seconds) {
        world().input().set_button("Fire", true);
        game.run(seconds);
        world().input().set_button("Fire", false);
        // One more frame with the button up lets the game see the release before the test goes on.
        game.frames(1);
    }
    ShippedGame game;
};

TEST_F(GameSounds, RoundsEmptyClicksAndReloadsAreHeardAtTheirRate) {
    Heard heard(world());
    fire_for(0.5);
    // The trigger is up for this half second, which gives the last bullet time to land, so its
    // impact falls into the same since() as its shot. At 0.2 s apart, the shots of the first half
    // second come at about 0, 0.2 and 0.4.
    game.run(0.5);
    std::vector<std::string> h = heard.since();
    EXPECT_EQ(count(h, "PistolShot"), 3) << "five rounds a second";
    EXPECT_EQ(count(h, "ImpactBody"), 3) << "each into the thug on the road";
    // Both counts must be zero: spare rounds could otherwise refill the magazine and turn clicks
    // into shots.
    pistol().bulletsInMagazine = 0;
    pistol().totalBullets = 0;
    game.run(0.5);
    fire_for(1);
    h = heard.since();
    EXPECT_EQ(count(h, "PistolShot"), 0);
    // One second at five pulls a second gives about 5 clicks; the bounds 4 and 6 leave one either
    // way for where the frames fall.
    EXPECT_GE(count(h, "EmptyClick"), 4) << "a click each pull the fire rate allows";
    EXPECT_LE(count(h, "EmptyClick"), 6) << "not one a frame";
    pistol().totalBullets = 12;
    pistol().reload();
    // Comparing the whole list, not a count, also proves that nothing else sounded. The call
    // empties the record for the second reload.
    EXPECT_EQ(heard.since(), std::vector<std::string>{"Reload"});
    pistol().reload();
    EXPECT_TRUE(heard.since().empty()) << "a full magazine takes nothing, and makes no sound";
}

TEST_F(GameSounds, StepsSoundHardOnTheRoadAndSoftOnTheGrass) {
    struct Case {
        Vector3 at;
        const char* step;
    };
    // The player starts on the first avenue; far out in the field is grass.
    for (Case c : {Case{{0, 0, 0}, "FootstepConcrete"}, Case{{-400, 0, -400}, "FootstepGrass"}}) {
        world().find("Player0")->transform().set_position(c.at);
        // Lets the player settle at the new place before listening starts, so sounds of the move
        // itself are not counted.
        game.frames(5);
        Heard heard(world());
        world().input().set_axis("Vertical", 1);
        game.run(2);
        world().input().set_axis("Vertical", 0);
        const std::vector<std::string> h = heard.since();
        EXPECT_GE(count(h, c.step), 2) << c.step;
        // The matching steps must make up the whole list, so a step of the other surface, or any
        // other clip, fails the case.
        EXPECT_EQ(static_cast<size_t>(count(h, c.step)), h.size()) << c.step << ": every step on its surface";
    }
    // Listening starts right after the axis went back to zero, with no frame between, so the
    // second also covers coming to a halt.
    Heard still(world());
    game.run(1);
    EXPECT_TRUE(still.since().empty()) << "standing makes no steps";
}

TEST_F(GameSounds, TheCarsDoorsAndEngineFollowItsDriver) {
    Heard heard(world());
    game.click("Canvas/EnterButtons/EnterCar0");
    game.run(1);
    game.click("Canvas/Controls/DriveButton");
    game.frames(2);
    const CarSounds& car = *world().find("Cars/Car0")->get_component<CarSounds>();
    AudioSource& engine = *car.engine.get();
    // Covers everything since the test began, so getting in and taking the wheel together make one
    // door sound.
    EXPECT_EQ(count(heard.since(), "Door"), 1);
    EXPECT_TRUE(engine.clip_playing());
    // A copy, because engine is a reference whose pitch changes as the car drives.
    const float idle = engine.pitch;
    world().input().set_axis("Vertical", 1);
    game.run(1.5);
    EXPECT_GT(engine.pitch, idle + 0.3f) << "pitched up with the wheels' turning";
    EXPECT_EQ(count(heard.since(), "FootstepConcrete"), 0) << "a driver takes no steps";
    EXPECT_GT(engine.volume, 0.9f) << "loud under full throttle";
    world().input().set_axis("Vertical", 0);
    game.run(1);
    game.click("Canvas/DriveControls/ExitCarButton");
    game.frames(2);
    // The call to since() while driving emptied the record, so this one door belongs to getting
    // out.
    EXPECT_EQ(count(heard.since(), "Door"), 1);
    EXPECT_FALSE(engine.clip_playing()) << "silent once nobody drives";
}

TEST_F(GameSounds, ButtonsClickThePhoneRingsAndTheCityFollowsTheSun) {
    Heard heard(world());
    game.click("Canvas/Controls/PauseButton");
    EXPECT_EQ(heard.since(), std::vector<std::string>{"ButtonClick"});
    // The click is still the latest sound here, since no frame has run after it. Not being placed
    // marks it as an interface sound without a point in the world.
    EXPECT_FALSE(heard.points().at(heard.points().latest()).placed) << "heard alike everywhere";
    game.click("Canvas/PausePanel/ResumeButton");
    GameObject& phone = *world().find("Canvas/Smallmobile");
    AudioSource& ring = *phone.get_component<AudioSource>();
    phone.set_active(true);
    game.frames(1);
    EXPECT_TRUE(ring.clip_playing());
    EXPECT_EQ(ring.clip->name, "PhoneRing");
    phone.set_active(false);
    // No frame runs after the phone is switched off, so the ring has to stop within set_active
    // itself.
    EXPECT_FALSE(ring.clip_playing());

    struct Case {
        float sun;
        float birds, crickets;
    };
    Light& sun = *world().find("Sun")->get_component<Light>();
    AudioSource& birds = *world().find("CitySounds/Birds")->get_component<AudioSource>();
    AudioSource& crickets = *world().find("CitySounds/Crickets")->get_component<AudioSource>();
    // The rows fit a linear crossfade that is full at 2.5: a sun of 1.25 is half of that, so each
    // source gets half of 0.4, which is 0.2.
    for (Case c : {Case{2.5f, 0.4f, 0}, Case{1.25f, 0.2f, 0.2f}, Case{0, 0, 0.4f}}) {
        // The day/night cycle moves the sun itself; each case sets it just before a frame's update.
        world().find("Environment")->set_active(false);
        sun.intensity = c.sun;
        game.frames(1);
        EXPECT_NEAR(birds.volume, c.birds, 1e-5) << "sun " << c.sun;
        EXPECT_NEAR(crickets.volume, c.crickets, 1e-5) << "sun " << c.sun;
    }
    // Checked after the last row, where the birds' volume is 0: a source faded to nothing still
    // plays on.
    EXPECT_TRUE(birds.clip_playing() && crickets.clip_playing());
}

TEST_F(GameSounds, AnAmmoBoxIsHeardUsedUpAndACrateBreaking) {
    Heard heard(world());
    GameObject& box = *world().find("AmmoBoxes/PistolAmmo");
    world().find("Player0")->transform().set_position(box.transform().position());
    game.frames(3);
    EXPECT_EQ(count(heard.since(), "Pickup"), 1);
    // A rock of the planet knocked into the crate's face faster than it stands.
    GameObject& rock = *world().find("GravityPlanet/Rock0");
    // A frame may move the rock, so it is put back before each one and again before the throw,
    // which then starts from a known spot.
    for (int i = 0; i < 2; ++i) {
        rock.transform().set_position({-4.8f, 0.5f, 14});
        game.frames(1);
    }
    rock.transform().set_position({-4.8f, 0.5f, 14});
    rock.get_component<Rigidbody>()->velocity = {8, 0, 0};
    // At 8 units a second the rock could cover 4 in this time, enough to reach the crate.
    game.run(0.5);
    EXPECT_EQ(count(heard.since(), "Break"), 1);
}

// A gun with nobody holding it fires along its forward into whatever stands there.
class ImpactTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game.open(error)) << error;
        // A scene without the gameplay objects keeps other sounds and obstacles out of the exact
        // comparison below.
        world().load_scene(0);
        game.frames(1);
    }
    HostWorld& world() { return game.world(); }
    ShippedGame game;
    // Held by the fixture because the weapon is given their addresses; they must outlive the shots
    // of the test body.
    Asset stone{"clip", "Stone", {}}, metal{"clip", "Metal", {}}, body{"clip", "Body", {}};
};

TEST_F(ImpactTest, ABulletSoundsOfWhatItHits) {
    // Wall is a bare collider, Crate adds a body that physics moves, Kinematic a body it does not
    // move, and Character has Health but no body. Kinematic expects stone, so having a Rigidbody
    // is not enough to sound of metal.
    enum class Target { Wall, Crate, Kinematic, Character };
    struct Case {
        Target target;
        const Asset* expected;
    };
    const Case cases[] = {
        {Target::Wall, &stone}, {Target::Crate, &metal}, {Target::Kinematic, &stone}, {Target::Character, &body}};
    for (const Case& c : cases) {
        GameObject& target = world().create_object("Target");
        target.transform().set_position({0, 0, 10});
        target.add_component<BoxCollider>().size = {4, 4, 1};
        if (c.target == Target::Crate || c.target == Target::Kinematic) {
            auto& rb = target.add_component<Rigidbody>();
            // Without this the crate would fall out of the line of fire.
            rb.useGravity = false;
            rb.isKinematic = c.target == Target::Kinematic;
        }
        if (c.target == Target::Character) target.add_component<Health>();
        GameObject& gun = world().create_object("Gun");
        Weapon& w = gun.add_component<Weapon>();
        w.stoneImpact = &stone;
        w.metalImpact = &metal;
        w.bodyImpact = &body;
        game.frames(1);
        Heard heard(world());
        ASSERT_TRUE(w.fire());
        game.run(0.5);
        std::vector<std::string> h = heard.since();
        // Only the three impact clips are set on the gun, and exactly one of them may be heard,
        // once.
        EXPECT_EQ(h, std::vector<std::string>{c.expected->name}) << static_cast<int>(c.target);
        world().destroy(target);
        world().destroy(gun);
        // Lets the destruction take effect, so the next case's bullet does not meet the old target
        // in the same place.
        game.frames(1);
    }
}

}  // namespace
}  // namespace cm::test
