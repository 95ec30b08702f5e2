// main_menu.cpp: the menu's start-up and its buttons.
#include "frontend/main_menu.h"

#include "common/ad_requests.h"
#include "common/shared_names.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "frontend/level_selection.h"

namespace cm {

// Puts the menu scene into its starting state and then serves its buttons. At start it restores
// normal time, publishes this component through Instance, and fills the labels from the saved cash
// total and from the level index that LevelSelection keeps in a static. The link methods hand
// configured addresses to the application object, and cashreward can be called again on its own.
void MainMenu::start() {
    ads::ShowBanner_Top();
    world().app().set_sleep_timeout(-1);
    Instance = this;
    world().set_time_scale(1);
    cashreward();
    restore_settings();
    // Writes element 0 alone, so the list needs at least one label and further ones keep their
    // text.
    Levelnoinmain[0]->set_text(std::to_string(LevelSelection::levelno));
    levelnoslider->set_value(static_cast<float>(LevelSelection::levelno));
}

void MainMenu::cashreward() {
    // A total that was never saved reads as 0. The labels hold a copy of the text, so this has to
    // run again after the stored total changes.
    const std::string amount = std::to_string(world().store().get_int(kTotalCashKey, 0));
    for (auto& t : cash) t->set_text(amount);
}

void MainMenu::More() { world().app().open_url(developerPageUrl); }
void MainMenu::PvivacyPolicy() { world().app().open_url(privacyPolicyUrl); }
// The two parts are joined without a separator, so the configured prefix must end exactly where
// the application identifier begins.
void MainMenu::RateUs() { world().app().open_url(storeDetailsPrefix + world().app().identifier()); }
void MainMenu::Addeer() { world().app().open_url(otherTitleUrl); }
void MainMenu::Adcar() { world().app().open_url(furtherTitleUrl); }
void MainMenu::Exit() { world().app().quit(); }

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
    t.field("cash", &MainMenu::cash)
        .field("Levelnoinmain", &MainMenu::Levelnoinmain)
        .field("levelnoslider", &MainMenu::levelnoslider)
        .static_field("Instance", &MainMenu::Instance)
        .field("developerPageUrl", &MainMenu::developerPageUrl)
        .field("privacyPolicyUrl", &MainMenu::privacyPolicyUrl)
        .field("storeDetailsPrefix", &MainMenu::storeDetailsPrefix)
        .field("otherTitleUrl", &MainMenu::otherTitleUrl)
        .field("furtherTitleUrl", &MainMenu::furtherTitleUrl)
        .op("cashreward", &MainMenu::cashreward)
        .op("More", &MainMenu::More)
        .op("PvivacyPolicy", &MainMenu::PvivacyPolicy)
        .op("RateUs", &MainMenu::RateUs)
        .op("Addeer", &MainMenu::Addeer)
        .op("Adcar", &MainMenu::Adcar)
        .op("Exit", &MainMenu::Exit);
    // Passes on the same builder, so the settings entries join this type's own.
    describe_settings(t);
}

}  // namespace cm
