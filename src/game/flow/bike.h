#pragma once
// bike.h: the bicycle's trigger volume and the process-wide flag it raises.
#include "engine/component.h"

namespace cm {

template <class T> class TypeBuilder;

class Bike : public Component {
public:
    static void describe(TypeBuilder<Bike>& t);
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    // Set by the trigger volume; nothing in the game reads it.
    static inline bool isbike = false;
};

}  // namespace cm
