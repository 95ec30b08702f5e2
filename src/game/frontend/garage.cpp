// garage.cpp: browsing, buying with cash or a rewarded video, and the car and character choice.
#include "frontend/garage.h"

#include <string>

#include "common/ad_requests.h"
#include "common/labels.h"
#include "common/shared_names.h"
#include "engine/fault.h"
#include "engine/reflect.h"
#include "engine/saved_state.h"
#include "engine/world.h"

namespace cm {
namespace {}  // namespace

// Shows, sells and unlocks cars and characters through one set of routines. A Shelf bundles
// references to one kind's index, lists and widgets, so show(), buy() and unlock() work on either
// kind and see the current selection. Choosing an item stores its index and redraws; a purchase or
// a video reward writes ownership to the saved store, raises a notice, schedules delay() to hide
// it and redraws. Cash and ownership are saved, while the choice lives in static members that
// mission code reads later.
Garage::Shelf Garage::cars() {
    return {"car", _carindex, car, carselecter, carPrice, BuyCarBtn, SelectBtnCar, CarPurchasePrice};
}

// The values follow the field order of Shelf. The buy and select buttons have the same type, so
// swapping them would still compile.
Garage::Shelf Garage::characters() {
    return {"character",    _characterindex, Character,     characterselecter,
            characterprice, BuycharacterBtn, SelectBtnChar, CharacterPurchasePrice};
}

// A key that was never saved reads as 0, so an item counts as not owned until exactly 1 is stored
// for its index.
bool Garage::owned(const Shelf& s) { return world().store().get_int(indexed_key(s.key, s.index), 0) == 1; }

void Garage::start() {
    world().set_time_scale(1);
    GameCoins->set_text(money_label(world().store().get_int(kTotalCashKey, 0)));
    Setcharacter();
    // The showroom shows the car chosen earlier in this run, not the scene's first one.
    Setcar();
}

// The index must be valid in the prices, models and markers alike, since all three are read with
// it.
void Garage::show(const Shelf& s) {
    const int i = s.index;
    const bool have = owned(s);
    if (!have) {
        s.price_label->set_text(money_label(s.prices[i]));
        s.buy->set_active(true);
        s.select->set_active(false);
    }
    // Also catches free items and overrides the block above: an unowned item priced 500 keeps its
    // label and buy button, while one priced 0 ends with an empty label and the select button.
    if (have || s.prices[i] == 0) {
        s.price_label->set_text("");
        s.buy->set_active(false);
        s.select->set_active(true);
    }
    GameCoins->set_text(money_label(world().store().get_int(kTotalCashKey, 0)));
    // Everything is hidden first, so the previously shown item need not be remembered.
    hide_all(s);
    s.models[i]->set_active(true);
    s.markers[i]->set_active(true);
}

void Garage::hide_all(const Shelf& s) {
    // Counts by models, so the markers list needs at least as many entries.
    for (int k = 0; k < s.models.size(); ++k) {
        s.models[k]->set_active(false);
        s.markers[k]->set_active(false);
    }
}

// The result says that an attempt was made, not that it succeeded. With cash 1000 and price 300,
// 700 is stored and the item is owned; with cash 200 nothing is saved, the shortage notice appears
// and the result is still true.
bool Garage::buy(const Shelf& s) {
    if (owned(s)) return false;
    SavedState& store = world().store();
    const int cash = store.get_int(kTotalCashKey, 0);
    const int price = s.prices[s.index];
    // A negative price would pay the buyer; with 0 <= price <= cash the subtraction cannot wrap.
    if (price < 0) {
        // The purchase below relies on this call not returning, since nothing else keeps a
        // negative price from the subtraction.
        config_fault(&world(), "negative price " + std::to_string(price) + " for " + indexed_key(s.key, s.index));
    }
    if (cash < price) {
        InstructionPanel[0]->set_active(true);
    } else {
        store.set_int(kTotalCashKey, cash - price);
        store.set_int(indexed_key(s.key, s.index), 1);
        InstructionPanel[1]->set_active(true);
    }
    return true;
}

// Grants the item without touching cash. A reward for something already owned changes nothing and
// shows no notice.
bool Garage::unlock(const Shelf& s) {
    if (owned(s)) return false;
    world().store().set_int(indexed_key(s.key, s.index), 1);
    InstructionPanel[1]->set_active(true);
    return true;
}

// Taking the reward as a member pointer lets cars and characters share one request.
void Garage::request_video(void (Garage::*reward)()) {
    // The facade outlives the menu scene: a reward that arrives after it finds no garage.
    Ref<Garage> self(this);
    ads::ShowRewardedAd_Admob([self, reward] {
        if (Garage* g = self.get()) (g->*reward)();
    });
}

void Garage::Selectcar(int index) {
    // Stored before the redraw because show() reads the index through the shelf. It is not
    // range-checked here, so the caller must pass a valid position.
    _carindex = index;
    Setcar();
}

void Garage::Selectchar(int index) {
    _characterindex = index;
    Setcharacter();
}

void Garage::Setcar() { show(cars()); }
void Garage::Setcharacter() { show(characters()); }
void Garage::DisableAllcars() { hide_all(cars()); }
void Garage::DisableAllcharacters() { hide_all(characters()); }
void Garage::BuyCarPanel() { CarPanel->set_active(true); }
void Garage::BuyChracterPanel() { ChracterPanel->set_active(true); }

// Ownership is read again after buy(), because buy() returns true both for a purchase and for a
// shortage of cash.
void Garage::Buycar() {
    // Bought, the car's dialog has nothing left to offer; short of cash, it still offers the video.
    if (buy(cars()) && owned(cars())) CarPanel->set_active(false);
    // The string names the op registered in describe(), so renaming one means renaming the other.
    invoke("delay", 2);
    Setcar();
}

void Garage::Buycharacter() {
    if (buy(characters())) ChracterPanel->set_active(false);
    invoke("delay", 2);
    Setcharacter();
}

void Garage::BuyCarVideo() { request_video(&Garage::carOnVideoReward); }
void Garage::BuyCharacterVideo() { request_video(&Garage::characterOnVideoReward); }

// The shelf is built when the reward arrives, so the car unlocked is the one selected at that
// moment.
void Garage::carOnVideoReward() {
    if (unlock(cars())) CarPanel->set_active(false);
    invoke("delay", 2);
    Setcar();
}

void Garage::characterOnVideoReward() {
    if (unlock(characters())) ChracterPanel->set_active(false);
    invoke("delay", 2);
    Setcharacter();
}

// Hides both notices, so it need not know which one the attempt raised.
void Garage::delay() {
    InstructionPanel[0]->set_active(false);
    InstructionPanel[1]->set_active(false);
}

void Garage::SelectInterstitial() { ads::ShowInterstitialAd_Admob(); }
void Garage::ADinterBtn() { ads::ShowInterstitialAd_Admob(); }

// The two choices are registered as static fields because they belong to the class, not to one
// garage.
void Garage::describe(TypeBuilder<Garage>& t) {
    t.field("InstructionPanel", &Garage::InstructionPanel)
        .field("Character", &Garage::Character)
        .field("car", &Garage::car)
        .field("characterselecter", &Garage::characterselecter)
        .field("carselecter", &Garage::carselecter)
        .field("carPrice", &Garage::carPrice)
        .field("characterprice", &Garage::characterprice)
        .field("SelectBtnChar", &Garage::SelectBtnChar)
        .field("SelectBtnCar", &Garage::SelectBtnCar)
        .field("BuyCarBtn", &Garage::BuyCarBtn)
        .field("BuycharacterBtn", &Garage::BuycharacterBtn)
        .field("ChracterPanel", &Garage::ChracterPanel)
        .field("CarPanel", &Garage::CarPanel)
        .field("GameCoins", &Garage::GameCoins)
        .field("CharacterPurchasePrice", &Garage::CharacterPurchasePrice)
        .field("CarPurchasePrice", &Garage::CarPurchasePrice)
        .static_field("_carindex", &Garage::_carindex)
        .static_field("_characterindex", &Garage::_characterindex)
        .op("Selectcar", &Garage::Selectcar)
        .op("Selectchar", &Garage::Selectchar)
        .op("Setcar", &Garage::Setcar)
        .op("Setcharacter", &Garage::Setcharacter)
        .op("BuyCarPanel", &Garage::BuyCarPanel)
        .op("BuyChracterPanel", &Garage::BuyChracterPanel)
        .op("Buycar", &Garage::Buycar)
        .op("Buycharacter", &Garage::Buycharacter)
        .op("BuyCarVideo", &Garage::BuyCarVideo)
        .op("BuyCharacterVideo", &Garage::BuyCharacterVideo)
        .op("carOnVideoReward", &Garage::carOnVideoReward)
        .op("characterOnVideoReward", &Garage::characterOnVideoReward)
        .op("delay", &Garage::delay)
        .op("SelectInterstitial", &Garage::SelectInterstitial)
        .op("ADinterBtn", &Garage::ADinterBtn)
        .op("DisableAllcars", &Garage::DisableAllcars)
        .op("DisableAllcharacters", &Garage::DisableAllcharacters);
}

}  // namespace cm
