// ads_strategy.cpp: the ad-break timer.
#include "game/ads/ads_strategy.h"

#include "engine/reflect.h"

namespace cm {

void AdsStrategy::describe(TypeBuilder<AdsStrategy>& t) { t.static_field("Instance", &AdsStrategy::Instance); }

}  // namespace cm
