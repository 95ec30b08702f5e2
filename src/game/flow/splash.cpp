// splash.cpp: consent, splash and the way to the menu.
#include "flow/splash.h"

#include "common/ad_requests.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "flow/scenes.h"

namespace cm {

// Takes the player from consent to the menu. start goes straight to DelaySplash when consent was
// saved earlier; otherwise the panels stay as they are until Accept saves it and starts the same
// sequence, which swaps the panels and loads the menu after three seconds.
void Splash::start() {
    world().app().set_sleep_timeout(-1);
    if (world().store().get_int("Accepted", 0) == 1) start_sequence(DelaySplash());
}

void Splash::Accept() {
    world().store().set_int("Accepted", 1);
    // The ad loader is optional: when the search finds none, the splash goes on without it.
    if (auto* loader = world().find_object_of_type<AppOpenAdLoader>()) loader->LoadAppOpenAd();
    start_sequence(DelaySplash());
}

void Splash::PPolicy() { world().app().open_url(privacyPolicyUrl); }

Sequence Splash::DelaySplash() {
    splashPanels[0]->set_active(false);
    splashPanels[1]->set_active(true);
    co_await wait_seconds(3);
    world().load_scene(kMenuScene);
}

void Splash::describe(TypeBuilder<Splash>& t) {
    t.field("splashPanels", &Splash::splashPanels)
        .field("privacyPolicyUrl", &Splash::privacyPolicyUrl)
        .op("Accept", &Splash::Accept)
        .op("PPolicy", &Splash::PPolicy)
        .op("DelaySplash", &Splash::DelaySplash);
}

void SceneLoad::start() { world().load_scene(kMenuScene); }

}  // namespace cm
