// The held-item panel: a firearm's rounds, a melee weapon's health, another item's quantity and
// empty hands, for the framework's current player; and the crosshair its fire mode shows.
#include <gtest/gtest.h>

#include "character_combat.h"
#include "hud/fire_mode_crosshair.h"
#include "hud/ui_item_information.h"
#include "hud_fixture.h"

namespace cm::test {
namespace {

// Puts items in the right hand of the framework's current player, steps frames and reads what the
// panel wrote to its icon, texts, bullet label and fill image. The panel is not given a player: it
// gets one through the CharacterGameManager's currentPlayer, and the frame that finds the player
// shows nothing yet. Tests that check an item therefore step one frame before calling hold, which
// steps the frame that shows it. The last test uses the same player to drive the crosshair instead
// of the panel.
class ItemInformationTest : public HudWorldTest {
protected:
    // The current player with an inventory, and the panel with all its widgets.
    void SetUp() override {
        HudWorldTest::SetUp();
        GameObject& hero = spawn("Hero");
        player = &hero.add_component<PlayerCharacter>();
        player->playerControlled = false;
        hero.add_component<Inventory>();
        spawn("GameManager").add_component<CharacterGameManager>().currentPlayer = player;
        GameObject& panel = element("ItemPanel");
        info = &panel.add_component<UIItemInformation>();
        info->EmptySprite = &hand_icon;
        info->Icon = &element("Icon", &panel).add_component<Image>();
        info->ItemName = &element("Name", &panel).add_component<Text>();
        info->ItemQuantity = &element("Quantity", &panel).add_component<Text>();
        bullets = &element("BulletLabel", &panel);
        info->BulletLabel = bullets;
        info->BulletQuantity = &element("Bullets", bullets).add_component<Text>();
        info->ItemHealth = &element("Health", &panel).add_component<Image>();
    }
    // The quantities are left at their defaults, which the panel shows as 1/1.
    Weapon& weapon(const char* name, bool melee) {
        Weapon& w = spawn(name).add_component<Weapon>();
        w.itemName = name;
        w.icon = &gun_icon;
        w.isMelee = melee;
        return w;
    }
    // Passing null empties the hand. The frame stepped here brings the panel up to date before the
    // caller checks it, provided the panel has already found the player.
    void hold(Item* item) {
        player->rightHandItem = item;
        frame();
    }
    // One image serves three measures: the magazine for a firearm, health for a melee weapon and
    // quantity for other items.
    float fill() const { return info->ItemHealth->fillAmount; }

    Asset hand_icon{"sprite", "HandIcon", {}};
    Asset gun_icon{"sprite", "GunIcon", {}};
    PlayerCharacter* player = nullptr;
    UIItemInformation* info = nullptr;
    GameObject* bullets = nullptr;
};

TEST_F(ItemInformationTest, AFirearmShowsMagazineOverSpareRoundsAndTheMagazinesFill) {
    Weapon& rifle = weapon("Rifle", false);
    rifle.magazineSize = 30;
    rifle.bulletsInMagazine = 7;
    rifle.totalBullets = 60;
    // Spent on finding the player; without it the single frame in hold would leave the panel
    // unwritten.
    frame();
    hold(&rifle);
    EXPECT_EQ(info->Icon->sprite, &gun_icon);
    EXPECT_EQ(info->ItemName->text(), "Rifle");
    EXPECT_EQ(info->ItemQuantity->text(), "1/1");
    EXPECT_TRUE(bullets->active_self());
    EXPECT_EQ(info->BulletQuantity->text(), "7/60");
    // 7 of 30 rounds is 0.2333; the 60 spare rounds do not count toward the fill.
    EXPECT_NEAR(fill(), 0.2333f, 1e-4f);
    rifle.bulletsInMagazine = 30;
    rifle.totalBullets = 0;
    frame();
    EXPECT_EQ(info->BulletQuantity->text(), "30/0");
    EXPECT_FLOAT_EQ(fill(), 1);
}

TEST_F(ItemInformationTest, OtherItemsHideTheRoundsAndFillByQuantityOrMeleeHealth) {
    struct Case {
        const char* what;
        bool weapon, melee;
        int quantity, max;
        float health;
        float fill;
        const char* quantity_text;
    };
    // Melee health is measured against 100, so 12.5 fills 0.125 even though a quantity of 2 of 3
    // would give 0.667. The grenades have no health to show and fill by 3 / 4.
    const Case cases[] = {
        {"a melee weapon at health 40", true, true, 1, 1, 40, 0.4f, "1/1"},
        {"a worn melee weapon", true, true, 2, 3, 12.5f, 0.125f, "2/3"},
        {"three of four grenades", false, false, 3, 4, 0, 0.75f, "3/4"},
    };
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shown again for each case, so finding it hidden afterwards proves that this item hid it
        // and not the one before.
        bullets->set_active(true);
        Item* item = nullptr;
        if (c.weapon) {
            Weapon& w = weapon("Bat", c.melee);
            w.meleeHealth = c.health;
            item = &w;
        } else {
            item = &spawn("Grenades").add_component<Item>();
        }
        item->quantity = c.quantity;
        item->maxQuantity = c.max;
        hold(item);
        EXPECT_FALSE(bullets->active_self());
        EXPECT_EQ(info->ItemQuantity->text(), c.quantity_text);
        EXPECT_FLOAT_EQ(fill(), c.fill);
    }
}

TEST_F(ItemInformationTest, EmptyHandsShowTheHand) {
    frame();
    // A rifle comes first so that there is an icon, a name and a bullet label for the empty hand
    // to replace.
    hold(&weapon("Rifle", false));
    hold(nullptr);
    EXPECT_EQ(info->Icon->sprite, &hand_icon);
    EXPECT_FALSE(bullets->active_self());
    EXPECT_EQ(info->ItemName->text(), "Hand");
    EXPECT_EQ(info->ItemQuantity->text(), "");
    EXPECT_FLOAT_EQ(fill(), 1);
}

TEST_F(ItemInformationTest, TheFrameThatFindsThePlayerShowsNothingYet) {
    Weapon& rifle = weapon("Rifle", false);
    player->rightHandItem = &rifle;
    // A marker the panel would never write itself: while it is still there, the panel has not
    // touched the name.
    info->ItemName->set_text("-");
    frame();
    EXPECT_EQ(info->ItemName->text(), "-");
    frame();
    EXPECT_EQ(info->ItemName->text(), "Rifle");
}

TEST_F(ItemInformationTest, APlayerWithoutAnInventoryIsNotShown) {
    GameObject& other = spawn("Other");
    auto& unequipped = other.add_component<PlayerCharacter>();
    unequipped.playerControlled = false;
    // Swapped before the first frame, so the panel never sees the fixture's player, who does have
    // an inventory.
    world->find_object_of_type<CharacterGameManager>()->currentPlayer = &unequipped;
    info->ItemName->set_text("-");
    // One more than the two frames that suffice for a player with an inventory.
    frame(3);
    EXPECT_EQ(info->ItemName->text(), "-");
}

TEST_F(ItemInformationTest, TheCrosshairShowsInFireModeWhileTheOnFootControlsShow) {
    GameObject& controls = element("Controls");
    GameObject& mark = element("Crosshair");
    mark.set_active(false);
    // The component sits on the canvas and not on the mark, since the mark is what it hides and
    // shows.
    auto& crosshair = canvas->add_component<FireModeCrosshair>();
    crosshair.crosshair = &mark;
    crosshair.controls = &controls;
    struct Case {
        bool firing, controls_shown, shown;
    };
    // The crosshair needs both conditions. The cases drop one at a time, restore both to see it
    // return, then drop both together.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                          Case{true, true, true}, Case{false, false, false}}) {
        player->firingMode = c.firing;
        controls.set_active(c.controls_shown);
        frame();
        EXPECT_EQ(mark.active_self(), c.shown) << c.firing << " " << c.controls_shown;
    }
}

}  // namespace
}  // namespace cm::test
