// The interaction prompt: the drive prompt on foot beside a vehicle, the pick-up prompt at an
// offered item, and a prompt hidden when there is nothing or nobody to prompt.
#include <gtest/gtest.h>

#include "character_combat.h"
#include "hud/ui_interact_messages.h"
#include "hud_fixture.h"
#include "runtime/vector_expect.h"

namespace cm::test {
namespace {

// Places a player, a rifle and a car near each other and checks which prompt the messages
// component chooses. Each frame it looks at the framework's current player, a vehicle nearby and
// the item the inventory offers, then shows, fills and places the prompt, or hides it. Vehicle and
// item use different offsets, so the screen position alone tells which one was followed. Tests
// step two frames after moving things, which lets both the inventory and the messages take in the
// change.
class InteractMessagesTest : public HudWorldTest {
protected:
    // The player 10 ahead of the camera, held still, with its inventory; the prompt is hidden.
    void SetUp() override {
        HudWorldTest::SetUp();
        GameObject& hero = spawn("Hero");
        hero.transform().set_position({0, 0, 10});
        player = &hero.add_component<PlayerCharacter>();
        player->playerControlled = false;
        inventory = &hero.add_component<Inventory>();
        spawn("GameManager").add_component<CharacterGameManager>().currentPlayer = player;
        prompt = &element("Prompt");
        // Starts hidden, so a visible prompt later must have been switched on by the component.
        prompt->set_active(false);
        label = &element("Label", prompt).add_component<Text>();
        // The component lives apart from the prompt, so hiding the prompt does not stop it from
        // updating.
        GameObject& o = spawn("Messages");
        messages = &o.add_component<UIInteractMessages>();
        messages->PickUpMessageObject = prompt;
        messages->WarningText = label;
        messages->ShowItemNameOnText = true;
        messages->Offset = {0, 1, 0};
        messages->VehicleOffset = {0, 2, 0};
    }
    GameObject& rifle_at(Vector3 at) {
        GameObject& o = spawn("Rifle");
        o.transform().set_position(at);
        o.add_component<Item>().itemName = "Rifle";
        return o;
    }
    GameObject& car_at(Vector3 at) {
        GameObject& o = spawn("Car");
        o.transform().set_position(at);
        o.add_component<Vehicle>();
        return o;
    }

    PlayerCharacter* player = nullptr;
    Inventory* inventory = nullptr;
    GameObject* prompt = nullptr;
    Text* label = nullptr;
    UIInteractMessages* messages = nullptr;
};

TEST_F(InteractMessagesTest, OnFootTheDrivePromptWinsAtTheVehicle) {
    rifle_at({1, 0, 10});
    car_at({-2, 0, 10});
    frame(2);
    // Makes sure the rifle really is on offer. Without this the drive prompt could win merely
    // because it had no rival.
    ASSERT_NE(inventory->itemToPickUp.get(), nullptr);
    EXPECT_TRUE(prompt->active_self());
    EXPECT_EQ(label->text(), "TO DRIVE");
    // The car at x = -2 is raised by 2. With 36 pixels to a unit at depth 10 around (640, 360),
    // that gives 640 - 72 = 568 and 360 + 72 = 432.
    expect_vec(prompt->transform().position(), {568, 432, 10}, 1e-3f);
}

TEST_F(InteractMessagesTest, DrivingOrWithoutAVehicleThePickUpPromptNamesTheItemAtItsPlace) {
    rifle_at({1, 0, 10});
    GameObject& car = car_at({-2, 0, 10});
    // The car stays where it is, so only this flag keeps the drive prompt away.
    player->isDriving = true;
    frame(2);
    EXPECT_TRUE(prompt->active_self());
    EXPECT_EQ(label->text(), "[HOLD] TO PICK UP Rifle");
    // The rifle at x = 1 is raised by 1, one unit each way from the centre: 640 + 36 and 360 + 36.
    expect_vec(prompt->transform().position(), {676, 396, 10}, 1e-3f);
    // On foot again, with the car gone: the same prompt.
    player->isDriving = false;
    world->destroy_immediate(car);
    // Emptied so that the same words below must have been written again and are not left from the
    // first half.
    label->set_text("");
    frame(2);
    EXPECT_EQ(label->text(), "[HOLD] TO PICK UP Rifle");
}

TEST_F(InteractMessagesTest, WithoutTheNameOptionThePickUpPromptKeepsTheLastText) {
    messages->ShowItemNameOnText = false;
    messages->SetMessagePositionToItemPosition = false;
    // The car comes first to leave "TO DRIVE" in the label, a text that the pick-up prompt would
    // replace if it wrote one.
    GameObject& car = car_at({-2, 0, 10});
    frame(2);
    EXPECT_EQ(label->text(), "TO DRIVE");
    world->destroy_immediate(car);
    rifle_at({1, 0, 10});
    // A position no projection here would give, so finding it unchanged shows the prompt was not
    // moved.
    prompt->transform().set_position({1, 2, 3});
    frame(2);
    EXPECT_TRUE(prompt->active_self());
    EXPECT_EQ(label->text(), "TO DRIVE");
    expect_vec(prompt->transform().position(), {1, 2, 3});
}

TEST_F(InteractMessagesTest, NothingOfferedHidesThePrompt) {
    GameObject& rifle = rifle_at({1, 0, 10});
    frame(2);
    EXPECT_TRUE(prompt->active_self());
    // From 1 unit away to 30, which is out of the inventory's reach, so the offer is withdrawn.
    rifle.transform().set_position({30, 0, 10});
    frame(2);
    EXPECT_FALSE(prompt->active_self());
}

TEST_F(InteractMessagesTest, WithoutAPlayerThePromptHidesAndWithoutAnInventoryTheMessagesStop) {
    rifle_at({1, 0, 10});
    frame(2);
    ASSERT_TRUE(prompt->active_self());
    // A disabled player counts as no player. This is a passing state: the prompt hides, and it
    // returns once the player is enabled.
    player->set_enabled(false);
    frame();
    EXPECT_FALSE(prompt->active_self());
    EXPECT_TRUE(messages->game_object().active_self()) << "it tries again next frame";
    player->set_enabled(true);
    frame(2);
    ASSERT_TRUE(prompt->active_self());
    // The inventory shares the hero's object, so the player goes with it. The manager therefore
    // needs another current player, this time one without an inventory.
    world->destroy_immediate(inventory->game_object());
    GameObject& other = spawn("Other");
    other.add_component<PlayerCharacter>().playerControlled = false;
    world->find_object_of_type<CharacterGameManager>()->currentPlayer = other.get_component<PlayerCharacter>();
    frame();
    EXPECT_FALSE(prompt->active_self());
    // Unlike a missing player, a missing inventory makes the component switch off its own object.
    EXPECT_FALSE(messages->game_object().active_self());
}

}  // namespace
}  // namespace cm::test
