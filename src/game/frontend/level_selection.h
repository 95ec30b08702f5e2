#pragma once
// level_selection.h: the level-selection screen and the chosen level index it leaves behind.
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

class LevelSelection : public Component {
public:
    static void describe(TypeBuilder<LevelSelection>& t);
    // Unlocks the button after every completed level.
    void start() override;

    void Selectlevel(int level);
    void OpenWorld();
    void ADinterBtn();
    void Slide();
    // Loads the gameplay scene; the delayed call of Selectlevel and OpenWorld.
    void Loading();

    // Current 0-based level index; lives as long as the process, never saved.
    static inline int levelno = 0;
    // Element a: the button of level index a + 1, unlocked by the flag "level" + a.
    List<Ref<GameObject>> levelbutton;
    Ref<GameObject> Loadingpanel;
    Ref<GameObject> LevelSelectionpanel;
    Ref<AudioSource> Sword;
};

}  // namespace cm
