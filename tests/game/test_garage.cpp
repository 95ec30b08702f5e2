// Garage: the availability rule, buying with cash, the character-panel difference, video rewards
// and the interstitial buttons.
#include <gtest/gtest.h>

#include <climits>

#include "engine/saved_state.h"
#include "menu_fixture.h"

namespace cm::test {
namespace {

// Two cars (free, 300$) and two characters (free, 250$), with open buy panels.
class GarageTest : public MenuTest {
protected:
    // The base fixture goes first because everything below is spawned into its world. No frame
    // runs here, so a test can still set the save and the static indices before the garage starts.
    void SetUp() override {
        MenuTest::SetUp();
        g = &spawn("Garage").add_component<Garage>();
        // The slots have fixed meanings that notice(i) relies on: 0 reports too little cash, 1 an
        // unlock. Both begin hidden, so a visible one was shown by the code under test.
        g->InstructionPanel = {&object("NotEnough", false), &object("Unlocked", false)};
        // Index i ties together an item, its marker and its price, so these lists must keep the
        // same length and order.
        for (int i = 0; i < 2; ++i) {
            g->car.push_back(&object("Car" + std::to_string(i)));
            g->carselecter.push_back(&object("CarMarker" + std::to_string(i)));
            g->Character.push_back(&object("Character" + std::to_string(i)));
            g->characterselecter.push_back(&object("CharacterMarker" + std::to_string(i)));
        }
        g->carPrice = {0, 300};
        g->characterprice = {0, 250};
        g->SelectBtnCar = &object("SelectCar");
        g->BuyCarBtn = &object("BuyCar");
        g->SelectBtnChar = &object("SelectChar");
        g->BuycharacterBtn = &object("BuyChar");
        g->CarPanel = &object("CarPanel");
        g->ChracterPanel = &object("CharacterPanel");
        g->GameCoins = &text("Coins");
        g->CarPurchasePrice = &text("CarPrice");
        g->CharacterPurchasePrice = &text("CharacterPrice");
    }
    SavedState& store() { return world->store(); }
    bool notice(int i) { return g->InstructionPanel[i]->active_self(); }

    // Belongs to its game object, so the pointer is dead once a test destroys that object.
    Garage* g = nullptr;
};

// The showroom shows the car and the character chosen earlier in the run.
TEST_F(GarageTest, StartSetsTimeScaleCashAndTheCharacterAndCarViews) {
    store().set_int("TotalCash", 250);
    // The indices are static and outlive a garage. They must be set before the first frame, in
    // which the garage reads them to choose its views.
    Garage::_characterindex = 1;
    Garage::_carindex = 1;
    // Starts from a stopped clock so that the 1 expected below can only come from the garage.
    world->set_time_scale(0);
    frame();
    EXPECT_EQ(world->time_scale(), 1);
    EXPECT_EQ(g->GameCoins->text(), "250$");
    EXPECT_EQ(g->CharacterPurchasePrice->text(), "250$");
    EXPECT_TRUE(g->Character[1]->active_self());
    EXPECT_FALSE(g->Character[0]->active_self());
    EXPECT_EQ(g->CarPurchasePrice->text(), "300$");
    EXPECT_TRUE(g->car[1]->active_self());
    EXPECT_FALSE(g->car[0]->active_self());
}

TEST_F(GarageTest, AnItemIsAvailableWhenOwnedOrFree) {
    struct Case {
        const char* name;
        int index;
        bool owned;
        const char* label;
        bool buy, select;
    };
    const Case cases[] = {
        {"priced, not owned", 1, false, "300$", true, false},
        {"priced, owned", 1, true, "", false, true},
        {"free, flag absent", 0, false, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is stored before the selection because Selectcar decides from it which button
        // and label to show.
        store().set_int(indexed_key("car", c.index), c.owned ? 1 : 0);
        ASSERT_TRUE(call(*g, "Selectcar", {number(c.index)}));
        EXPECT_EQ(Garage::_carindex, c.index);
        EXPECT_EQ(g->CarPurchasePrice->text(), c.label);
        EXPECT_EQ(g->BuyCarBtn->active_self(), c.buy);
        EXPECT_EQ(g->SelectBtnCar->active_self(), c.select);
        // Checks both cars and both markers, so an item left visible from the previous row fails
        // too.
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(g->car[k]->active_self(), k == c.index) << k;
            EXPECT_EQ(g->carselecter[k]->active_self(), k == c.index) << k;
        }
    }
    // The loop stored 0 for car0, so 0 here means that showing it did not mark it as owned; the
    // default of -1 would reveal a missing key.
    EXPECT_EQ(store().get_int("car0", -1), 0) << "showing a free car writes no flag";
}

// The car's panel closes once the car is bought (short of cash it stays, offering the video);
// the character's closes after any attempt on a character not owned.
TEST_F(GarageTest, BuyingSpendsThePriceOnlyWhenAffordableAndClosesThePanels) {
    struct Case {
        const char* name;
        // Relative to the price, so that one row serves both kinds: "one short" is 299 for the car
        // and 249 for the character. After a purchase it is also the cash left, as in 500 - 300 =
        // 200.
        int cash_over_price;
        bool owned;
        bool spent;
        bool not_enough, unlocked;
    };
    const Case cases[] = {
        {"affordable", 200, false, true, false, true},
        {"exactly the price", 0, false, true, false, true},
        {"one short", -1, false, false, true, false},
        {"already owned", 200, true, false, false, false},
    };
    // Car 1 costs 300, character 1 costs 250.
    for (bool cars : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cars ? "car: " : "character: ") + c.name);
            const int price = cars ? 300 : 250;
            const char* key = cars ? "car1" : "character1";
            const int cash = price + c.cash_over_price;
            store().set_int("TotalCash", cash);
            store().set_int(key, c.owned ? 1 : 0);
            // Notices and panels keep their state from the row before, and no frame runs here that
            // could hide a notice, so each row resets them.
            for (auto& n : g->InstructionPanel) n->set_active(false);
            g->CarPanel->set_active(true);
            g->ChracterPanel->set_active(true);
            // Buycar and Buycharacter take no index; they act on the item selected last, so the
            // selection has to come first.
            ASSERT_TRUE(call(*g, cars ? "Selectcar" : "Selectchar", {number(1)}));
            ASSERT_TRUE(call(*g, cars ? "Buycar" : "Buycharacter"));
            EXPECT_EQ(store().get_int("TotalCash"), c.spent ? c.cash_over_price : cash);
            EXPECT_EQ(store().get_int(key) == 1, c.owned || c.spent);
            EXPECT_EQ(notice(0), c.not_enough);
            EXPECT_EQ(notice(1), c.unlocked);
            // The car panel closes only on a paid purchase: one short or already owned leaves it
            // open, and so does buying a character.
            EXPECT_EQ(g->CarPanel->active_self(), !cars || !c.spent);
            // Being one short closes the character panel although nothing was bought; only an
            // owned character keeps it open.
            EXPECT_EQ(g->ChracterPanel->active_self(), cars || c.owned);
            EXPECT_EQ((cars ? g->BuyCarBtn : g->BuycharacterBtn)->active_self(), !(c.owned || c.spent));
            // No frame runs in this test, so the calls themselves must bring the label up to date,
            // also when nothing was spent.
            EXPECT_EQ(g->GameCoins->text(), std::to_string(store().get_int("TotalCash")) + "$");
        }
    }
}

// Prices come from the scene and cash from the save: neither may wrap the cash left, and a
// negative price (which would pay the buyer) is a refused configuration fault.
TEST_F(GarageTest, CashAndPricesAtTheIntLimitsNeverWrap) {
    // The rows sit where plain int arithmetic overflows: INT_MIN - 300 would wrap to 2147483348
    // and look like plenty of cash, and INT_MAX - (-1) would wrap to INT_MIN.
    const struct {
        const char* name;
        int cash;
        int price;
        int cash_after;
        bool bought;
    } cases[] = {
        {"all the cash for the dearest car", INT_MAX, INT_MAX, 0, true},
        {"a small price from the most cash", INT_MAX, 300, INT_MAX - 300, true},
        {"the dearest car with little cash", 100, INT_MAX, 100, false},
        {"cash an older build saved negative", INT_MIN, 300, INT_MIN, false},
        {"a negative price", INT_MAX, -1, INT_MAX, false},
        {"the most negative price", 0, INT_MIN, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().set_int("TotalCash", c.cash);
        store().set_int("car1", 0);
        g->carPrice[1] = c.price;
        for (auto& n : g->InstructionPanel) n->set_active(false);
        ASSERT_TRUE(call(*g, "Selectcar", {number(1)}));
        // Opened after the selection, so it holds only what Buycar logs.
        LogCapture log(world->log());
        const bool ran = call(*g, "Buycar");
        // Too little cash is an ordinary outcome, for which the call still succeeds; a negative
        // price makes the call itself fail.
        EXPECT_EQ(ran, c.price >= 0) << "only a negative price is a fault";
        EXPECT_EQ(store().get_int("TotalCash"), c.cash_after);
        EXPECT_EQ(store().get_int("car1") == 1, c.bought);
        // A refused price shows neither notice, so the shortage notice needs a call that ran and
        // did not buy.
        EXPECT_EQ(notice(0), ran && !c.bought);
        EXPECT_EQ(notice(1), c.bought);
        if (!ran) {
            EXPECT_TRUE(log.contains("negative price " + std::to_string(c.price) + " for car1"));
        }
    }
}

TEST_F(GarageTest, DelayHidesBothNoticesTwoSecondsAfterEveryAttempt) {
    frame();
    store().set_int("TotalCash", 0);
    ASSERT_TRUE(call(*g, "Selectcar", {number(1)}));
    ASSERT_TRUE(call(*g, "Buycar"));
    // A failed purchase shows only notice 0. Raising the other by hand proves that the delay hides
    // both.
    g->InstructionPanel[1]->set_active(true);
    // Pins the moment to a single frame: still visible after 119, hidden after the 120th, so two
    // seconds correspond to frames of 1/60 s.
    frame(119);
    EXPECT_TRUE(notice(0));
    frame();
    EXPECT_FALSE(notice(0));
    EXPECT_FALSE(notice(1));
}

TEST_F(GarageTest, TheInterstitialButtonsEachRequestOne) {
    FakeAds& ads = install_ads();
    for (const char* op : {"SelectInterstitial", "ADinterBtn"}) {
        SCOPED_TRACE(op);
        // Reset for each button, so the count of 1 belongs to that button alone.
        ads.interstitials = 0;
        ASSERT_TRUE(call(*g, op));
        EXPECT_EQ(ads.interstitials, 1);
    }
}

TEST_F(GarageTest, AVideoRewardUnlocksTheItemSelectedWhenItArrivesWithoutCash) {
    FakeAds& ads = install_ads();
    store().set_int("TotalCash", 40);
    ASSERT_TRUE(call(*g, "Selectcar", {number(0)}));
    ASSERT_TRUE(call(*g, "BuyCarVideo"));
    ASSERT_EQ(ads.rewards.size(), 1u);
    EXPECT_FALSE(store().has_key("car0")) << "nothing before the reward";
    // The selection changes between the request and the reward. The callback must read the index
    // when it runs, so car 1 is unlocked and car 0, for which the video was requested, is not.
    ASSERT_TRUE(call(*g, "Selectcar", {number(1)}));
    ads.rewards[0]();
    EXPECT_EQ(store().get_int("car1"), 1);
    EXPECT_FALSE(store().has_key("car0"));
    // 40 is far below the price of 300, so the unlock cannot have gone through the cash purchase.
    EXPECT_EQ(store().get_int("TotalCash"), 40);
    EXPECT_TRUE(notice(1));
    EXPECT_FALSE(g->CarPanel->active_self());
    EXPECT_TRUE(g->SelectBtnCar->active_self());
}

TEST_F(GarageTest, AVideoRewardForAnOwnedItemShowsNoNoticeAndKeepsThePanel) {
    FakeAds& ads = install_ads();
    for (bool cars : {true, false}) {
        SCOPED_TRACE(cars ? "car" : "character");
        store().set_int(cars ? "car1" : "character1", 1);
        ASSERT_TRUE(call(*g, cars ? "Selectcar" : "Selectchar", {number(1)}));
        ASSERT_TRUE(call(*g, cars ? "BuyCarVideo" : "BuyCharacterVideo"));
        // The fake keeps the callbacks of both passes, so the newest one belongs to this request.
        ads.rewards.back()();
        EXPECT_FALSE(notice(1));
        EXPECT_TRUE((cars ? g->CarPanel : g->ChracterPanel)->active_self());
    }
}

TEST_F(GarageTest, ACharacterRewardClosesTheCharacterPanel) {
    FakeAds& ads = install_ads();
    ASSERT_TRUE(call(*g, "Selectchar", {number(1)}));
    ASSERT_TRUE(call(*g, "BuyCharacterVideo"));
    ads.rewards.back()();
    EXPECT_EQ(store().get_int("character1"), 1);
    EXPECT_TRUE(notice(1));
    EXPECT_FALSE(g->ChracterPanel->active_self());
    // The two kinds close their own panel only; the car panel was open from the start and must
    // stay so.
    EXPECT_TRUE(g->CarPanel->active_self());
}

TEST_F(GarageTest, ARewardArrivingAfterTheGarageIsGoneDoesNothing) {
    FakeAds& ads = install_ads();
    ASSERT_TRUE(call(*g, "Selectcar", {number(1)}));
    ASSERT_TRUE(call(*g, "BuyCarVideo"));
    world->destroy(g->game_object());
    // The destruction takes effect during this frame. From here on g must not be used, while the
    // callback kept by the fake still exists and has to notice that its garage is gone.
    frame();
    ads.rewards.back()();
    EXPECT_FALSE(store().has_key("car1"));
}

}  // namespace
}  // namespace cm::test
