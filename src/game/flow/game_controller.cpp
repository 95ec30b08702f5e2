// game_controller.cpp: the on-foot and driving object groups.
#include "flow/game_controller.h"

#include "engine/reflect.h"

namespace cm {
namespace {

// Switches play between driving and on-foot by activating one list of objects and deactivating the
// other. No mode value is stored, so the objects' active state is the only record of the choice.
void show(List<Ref<GameObject>>& group, bool active) {
    for (auto& o : group) o->set_active(active);
}

}  // namespace

void GameController::ActivateDrev() {
    show(drevPackage, true);
    // Hiding comes second, so an object listed in both groups ends up inactive.
    show(tPSPackage, false);
}

void GameController::ActivateTPS() {
    show(tPSPackage, true);
    show(drevPackage, false);
}

void GameController::describe(TypeBuilder<GameController>& t) {
    t.field("deactivations", &GameController::deactivations)
        .field("minimapRenderer", &GameController::minimapRenderer)
        .field("player", &GameController::player)
        .field("tPSPackage", &GameController::tPSPackage)
        .field("drevPackage", &GameController::drevPackage)
        .field("minimapPackage", &GameController::minimapPackage)
        .op("ActivateDrev", &GameController::ActivateDrev)
        .op("ActivateTPS", &GameController::ActivateTPS);
}

}  // namespace cm
