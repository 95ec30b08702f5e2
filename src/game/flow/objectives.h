#pragma once
// objectives.h: the level objective volumes and movers of the gameplay scene.
#include <cstdint>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "npc_ai.h"

namespace cm {

template <class T> class TypeBuilder;

// The level's start marker: brakes what arrives and starts the opening, once per load.
class StartLevel : public Component {
public:
    static void describe(TypeBuilder<StartLevel>& t);
    void on_trigger_enter(Collider& other) override;

    // The level index this marker starts; -1 starts whichever level is loaded.
    int level = -1;

private:
    int64_t started_frame_ = -1;
};

// The level's finish.
class Finish : public Component {
public:
    static void describe(TypeBuilder<Finish>& t);
    // On level index 8, logs every figure of Person it would miss.
    void awake() override;
    void on_trigger_enter(Collider& other) override;
    Sequence Arrive();

    Ref<GameObject> girl;
    List<Ref<GameObject>> Person;

private:
    // The car and its driver both arrive: the first arrival is the one that counts.
    bool reached_ = false;
};

// The delivery point of level index 3.
class Level4Pizza : public Component {
public:
    static void describe(TypeBuilder<Level4Pizza>&) {}
    void on_trigger_enter(Collider& other) override;
    Sequence Deliver();
};

// The pick-up point of level index 6.
class Level7Girl : public Component {
public:
    static void describe(TypeBuilder<Level7Girl>& t);
    // Logs each of the two passengers of Girl it would miss.
    void awake() override;
    void on_trigger_enter(Collider& other) override;
    Sequence PickUp();

    List<Ref<GameObject>> Girl;
    Ref<GameObject> Particle;
    Ref<GameObject> Particle2;
};

// A spinning coin; the 20th collected completes the level.
class RotateObject : public Component {
public:
    static void describe(TypeBuilder<RotateObject>& t);
    void update() override;
    void on_trigger_enter(Collider& other) override;

    Ref<AudioSource> Coinsound;
    float rotationSpeed = 100;
};

// Turns about its own vertical axis.
class moveObstacle : public Component {
public:
    static void describe(TypeBuilder<moveObstacle>& t);
    void update() override;
    float speed = 5;
};

// Moves straight toward its target.
class waypoints : public Component {
public:
    static void describe(TypeBuilder<waypoints>& t);
    void update() override;
    float speed = 1;
    Ref<GameObject> target;
};

// Hurts the pedestrians it hits.
class DamagePopulation : public Component {
public:
    static void describe(TypeBuilder<DamagePopulation>&) {}
    void on_collision_enter(const Collision& c) override;
};

// The player as the NPC AI package sees it: neutral to every question.
class TestPlayerBridge : public PlayerBridge {
public:
    static void describe(TypeBuilder<TestPlayerBridge>&) {}
};

}  // namespace cm
