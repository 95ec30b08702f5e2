#pragma once
// game_controller.h: switches between on-foot and driving play by showing one object group.
#include "engine/component.h"
#include "engine/ref.h"
#include "minimap.h"

namespace cm {

template <class T> class TypeBuilder;

// The two control modes; the mode is whichever group is active.
enum class CurrentGameState { tpsPlayer = 0, drevPlayer = 1 };

class GameController : public Component {
public:
    static void describe(TypeBuilder<GameController>& t);
    void ActivateDrev();
    void ActivateTPS();

    List<Ref<GameObject>> deactivations;
    Ref<MinimapRenderer> minimapRenderer;
    Ref<GameObject> player;
    List<Ref<GameObject>> tPSPackage;
    List<Ref<GameObject>> drevPackage;
    List<Ref<GameObject>> minimapPackage;
};

}  // namespace cm
