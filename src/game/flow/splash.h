#pragma once
// splash.h: the consent scene's controller: waits for consent once, shows the splash, moves on.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

class Splash : public Component {
public:
    static void describe(TypeBuilder<Splash>& t);
    void start() override;

    void Accept();
    void PPolicy();
    Sequence DelaySplash();

    // 0: the consent panel; 1: the splash panel.
    List<Ref<GameObject>> splashPanels;
    std::string privacyPolicyUrl;
};

// Loads the menu scene as soon as its own scene starts.
class SceneLoad : public Component {
public:
    static void describe(TypeBuilder<SceneLoad>&) {}
    void start() override;
};

}  // namespace cm
