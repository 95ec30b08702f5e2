#pragma once
// city_ambience.h: the city heard around the player: traffic always, birds by day, crickets at night.
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_components.h"

namespace cm {

class CityAmbience : public Component {
public:
    static void describe(TypeBuilder<CityAmbience>& t);
    void update() override;
    // 1 in full day, 0 at night: the sun's intensity against a full day's.
    float daylight() const;

    Ref<Light> sun;
    float fullDayIntensity = 2.5f;
    Ref<AudioSource> traffic;
    Ref<AudioSource> birds;
    Ref<AudioSource> crickets;
    float trafficVolume = 0.35f;
    float birdsVolume = 0.4f;
    float cricketsVolume = 0.4f;
};

}  // namespace cm
