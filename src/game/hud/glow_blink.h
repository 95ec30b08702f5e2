#pragma once
// glow_blink.h: makes an object's meshes pulse with an emissive glow at a fixed interval.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/scene_components.h"

namespace cm {

template <class T> class TypeBuilder;

// At start each renderer of the object and its active children gets a private copy of each of
// its materials (a new object below the renderer's, holding a Material with the original's
// fields), with emission on. A pulse starts every Interval seconds: the glow rises to full at
// Speed a second, then falls back; full strength is EmissiveColor x EmissiveIntensity.
class GlowBlink : public Component {
public:
    static void describe(TypeBuilder<GlowBlink>& t);
    void on_enable() override;
    void start() override;
    void update() override;
    void on_destroy() override;
    // Emission off and black on every collected material; nothing before the start step.
    void DisableEmission();

    Color EmissiveColor{1, 1, 1, 1};
    float EmissiveIntensity = 0.5f;
    float Interval = 2;
    float Speed = 5;

private:
    void collect(GameObject& object);
    void give_private_materials(MeshRenderer& renderer);
    void count_interval(float dt);
    void paint(Color emission);

    List<Ref<MeshRenderer>> Meshes;
    float EmissiveValue = 0;
    bool IsBlinking = false;
    float currentime = 0;
    bool collected_ = false;
};

}  // namespace cm
