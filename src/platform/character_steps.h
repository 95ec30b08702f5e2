#pragma once
// character_steps.h: the character framework's footsteps.
#include "engine/assets.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;
class GameObject;

// A character's steps: a sound each stride while it walks or runs on the ground (not driving, not
// carried or put somewhere), hard (a road, a pavement: inside a box of hardGround's children) or
// soft (anything else, the grass).
class Footsteps : public Component {
public:
    static void describe(TypeBuilder<Footsteps>& t);
    void start() override;
    void update() override;

    AssetRef hardStep = nullptr;
    AssetRef softStep = nullptr;
    List<Ref<GameObject>> hardGround;  // parents of axis-aligned boxes (their scale is their size)
    float strideLength = 0.8f;         // metres between steps
    float runVolume = 1;               // a step's volume when running, walking 0.6 of it

private:
    bool on_hard_ground(Vector3 at) const;
    Vector3 last_{};
    float travelled_ = 0;
};

}  // namespace cm
