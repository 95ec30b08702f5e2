#pragma once
// physics_settings.h: the scene's collision layers: which layers' colliders never meet.
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;
struct RecordInfo;

// Two layers whose colliders never meet: no contact, no trigger (queries still see both).
struct LayerPair {
    static void describe_record(RecordInfo& r);
    int layerA = 0;
    int layerB = 0;
};

// The scene's collision layers. Pairs apart when colliders join take effect for them; it is
// undone when the settings go (with their scene).
class PhysicsSettings : public Component {
public:
    static void describe(TypeBuilder<PhysicsSettings>&);
    void on_enable() override;
    void on_disable() override;

    List<LayerPair> ignoredLayerCollisions;
};

}  // namespace cm
