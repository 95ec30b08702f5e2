// city_ambience.cpp: the ambient loops' volumes follow the sun.
#include "ambience/city_ambience.h"

#include <algorithm>

#include "engine/reflect.h"

namespace cm {

// Turns the sun's intensity into a day factor every frame and crossfades birds against crickets
// with it, while traffic keeps its set volume.
float CityAmbience::daylight() const {
    const Light* light = sun.get();
    // Without a sun or a positive full-day intensity it counts as full day, which also avoids
    // dividing by zero.
    if (!light || fullDayIntensity <= 0) return 1;
    return std::clamp(light->intensity / fullDayIntensity, 0.0f, 1.0f);
}

void CityAmbience::update() {
    const float day = daylight();
    if (AudioSource* s = traffic.get()) s->volume = trafficVolume;
    if (AudioSource* s = birds.get()) s->volume = birdsVolume * day;
    // At intensity 1 of 2.5, day is 0.4: birds play at 0.16 and crickets at 0.24.
    if (AudioSource* s = crickets.get()) s->volume = cricketsVolume * (1 - day);
}

void CityAmbience::describe(TypeBuilder<CityAmbience>& t) {
    t.field("sun", &CityAmbience::sun)
        .field("fullDayIntensity", &CityAmbience::fullDayIntensity)
        .field("traffic", &CityAmbience::traffic)
        .field("birds", &CityAmbience::birds)
        .field("crickets", &CityAmbience::crickets)
        .field("trafficVolume", &CityAmbience::trafficVolume)
        .field("birdsVolume", &CityAmbience::birdsVolume)
        .field("cricketsVolume", &CityAmbience::cricketsVolume)
        .readonly("daylight", &CityAmbience::daylight);
}

}  // namespace cm
