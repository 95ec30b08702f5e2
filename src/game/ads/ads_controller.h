#pragma once
// ads_controller.h: the ads facade: the single instance every screen's ad request goes to.
#include "engine/component.h"
#include "engine/ref.h"
#include "game/common/ad_requests.h"

namespace cm {

class AdsController : public Component, public AdFacade {
public:
    // The facade kept alive across scene loads; empty until one is created.
    static inline Ref<AdsController> Instance;
};

}  // namespace cm
