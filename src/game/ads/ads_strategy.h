#pragma once
// ads_strategy.h: the timer that raises an ad-break marker.
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

class AdsStrategy : public Component {
public:
    static void describe(TypeBuilder<AdsStrategy>& t);
    static inline Ref<AdsStrategy> Instance;
};

}  // namespace cm
