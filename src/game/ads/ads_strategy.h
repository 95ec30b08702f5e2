#pragma once
// ads_strategy.h: the timer that raises an ad-break marker after adTimer seconds of game time.
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

class AdsStrategy : public Component {
public:
    static void describe(TypeBuilder<AdsStrategy>& t);
    void start() override;
    void update() override;
    void on_disable() override;
    void on_destroy() override;

    void EarnedReward();
    void Timertrue();
    void Timerfalse();
    void Delay();

    static inline Ref<AdsStrategy> Instance;
    int adTimer = 40;
    bool stoptimer = false;
    Ref<GameObject> Loading;

private:
    // Disabling or destroying a timer ends the single instance for good.
    void retire_instance();

    float timer = 0;
    // The engine cannot remove one component, so a destroyed timer stays on its object, inert.
    bool retired_ = false;
};

// Asks the facade for an interstitial behind the loading countdown; for a scene control.
class ShowInterstital : public Component {
public:
    static void describe(TypeBuilder<ShowInterstital>& t);
    void ShowInterStitial();
};

}  // namespace cm
