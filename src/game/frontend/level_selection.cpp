// level_selection.cpp: unlocking from the completion flags, the level choice and the load after it.
#include "frontend/level_selection.h"

#include <string>

#include "common/ad_requests.h"
#include "common/checked.h"
#include "common/shared_names.h"
#include "engine/reflect.h"
#include "engine/saved_state.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "flow/scenes.h"

namespace cm {

// Turns saved completion flags into unlocked level buttons, and a level choice into a delayed load
// of the gameplay scene. The start step walks the flags and leaves an index in the static levelno.
// Selectlevel overwrites that index while OpenWorld keeps it; both show the loading panel and
// schedule Loading by its name, so the panel stays up until the delay is over.
void LevelSelection::start() {
    SavedState& store = world().store();
    for (int a = 0; a < levelbutton.size(); ++a) {
        if (store.get_int(indexed_key(kLevelDonePrefix, a), 0) != 1) continue;
        require<Button>(*levelbutton[a]).interactable = true;
        // Later flags overwrite earlier ones: with flags 0, 1 and 4 set, levelno ends at 5. If no
        // flag is set, it keeps the value it already had in this process.
        levelno = a + 1;
        world().log().info(std::to_string(a + 1));
    }
}

void LevelSelection::Selectlevel(int level) {
    levelno = level;
    Loadingpanel->set_active(true);
    invoke("Loading", 2);
    ads::ShowInterstitialAd_Admob();
}

void LevelSelection::OpenWorld() {
    ads::ShowInterstitialAd_Admob();
    Loadingpanel->set_active(true);
    invoke("Loading", 3);
}

void LevelSelection::ADinterBtn() { ads::ShowInterstitialAd_Admob(); }

void LevelSelection::Slide() { Sword->play(); }

void LevelSelection::Loading() { world().load_scene(kGameplayScene); }

void LevelSelection::describe(TypeBuilder<LevelSelection>& t) {
    t.static_field("levelno", &LevelSelection::levelno)
        .field("levelbutton", &LevelSelection::levelbutton)
        .field("Loadingpanel", &LevelSelection::Loadingpanel)
        .field("LevelSelectionpanel", &LevelSelection::LevelSelectionpanel)
        .field("Sword", &LevelSelection::Sword)
        .op("Selectlevel", &LevelSelection::Selectlevel)
        .op("OpenWorld", &LevelSelection::OpenWorld)
        .op("ADinterBtn", &LevelSelection::ADinterBtn)
        .op("Slide", &LevelSelection::Slide)
        .op("Loading", &LevelSelection::Loading);
}

}  // namespace cm
