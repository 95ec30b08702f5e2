// objectives.cpp: start, finish, delivery, pick-up, coins, movers and pedestrian hits.
#include "flow/objectives.h"

#include "common/checked.h"
#include "common/fixed_indices.h"
#include "common/saturating.h"
#include "common/shared_names.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "flow/gameplay.h"
#include "frontend/garage.h"
#include "frontend/level_selection.h"

namespace cm {
namespace {

// Turns triggers, collisions and frame updates into level progress. Trigger handlers first filter
// for the player, then change the shared Gameplay object directly or start a timed sequence that
// switches scene objects between waits. The sequences pick the car, character and passenger
// through the garage's static indices, and the level's marker cube through
// LevelSelection::levelno, so these must be valid positions in the mission's lists. The rotating
// and waypoint updates only scale a speed by the frame time and touch no mission state.
Gameplay& mission() { return Gameplay::Instance.checked(); }

}  // namespace

void StartLevel::on_trigger_enter(Collider& other) {
    if (!is_player(other.game_object())) return;
    if (level >= 0 && level != LevelSelection::levelno) return;
    Gameplay& g = mission();
    // What arrives with the start (a car and its driver) is braked with it; later arrivals pass.
    if (g.levelStarted && world().frame_count() != started_frame_) return;
    // Braking comes before the second levelStarted check so that a driver entering in the same
    // frame as the car is slowed too, without starting the opening twice.
    require<Rigidbody>(other.game_object()).drag = 10;
    if (g.levelStarted) return;
    // Recorded before the opening begins. If the car starts the level in frame 500, a driver also
    // entering in frame 500 still matches, while an arrival in frame 501 does not.
    started_frame_ = world().frame_count();
    g.mallboro();
}

// Only level index 8's finish switches the figures; the finishes of other levels leave Person empty.
void Finish::awake() {
    // The range covers the thirteen figures that Arrive() indexes, 0 to 5 and 6 to 12.
    if (LevelSelection::levelno == 8) FixedIndices(*this).objects(Person, 0, 12);
}

void Finish::on_trigger_enter(Collider& other) {
    if (!is_player(other.game_object()) || reached_) return;
    // Set before the sequence starts, because level 6 waits inside it and a second arrival must
    // not run it again. Nothing here resets the flag.
    reached_ = true;
    start_sequence(Arrive());
}

// Levels other than 6 and 8 complete at once; level 6 completes only after a three-second
// drop-off.
Sequence Finish::Arrive() {
    Gameplay& g = mission();
    const int level = LevelSelection::levelno;
    if (level == 8) {
        for (int i = 0; i <= 5; ++i) Person[i]->set_active(true);
        for (int i = 6; i <= 12; ++i) Person[i]->set_active(false);
        co_await wait_seconds(3);
    } else if (level == 6) {
        // Hides the passenger riding in the chosen car, the same entry that Level7Girl::PickUp()
        // shows, and then shows the one standing at the finish.
        g.Girls[Garage::_carindex]->set_active(false);
        girl->set_active(true);
        // The car is held while the passenger steps out.
        require<Rigidbody>(*g.Playercar[Garage::_carindex]).isKinematic = true;
        co_await wait_seconds(3);
        // Looked up again because g is a plain reference taken before the wait.
        mission().Complete();
    } else {
        g.Complete();
    }
}

void Level4Pizza::on_trigger_enter(Collider& other) {
    if (is_player(other.game_object())) start_sequence(Deliver());
}

// Plays the delivery as a scene of 4 + 9 + 3 + 2 = 18 seconds. The character, the images and the
// mobile controls change at the start and are switched back at the end, so a step added to one
// half usually needs its counterpart in the other.
Sequence Level4Pizza::Deliver() {
    Ref<Gameplay> g(&mission());
    auto& P = g->level4objects;
    GameObject* player = &*g->Player[Garage::_characterindex];
    Ref<GameObject> me(player);
    // Each fade is a sequence of its own, so this one carries on without waiting for it.
    for (auto& img : g->images) start_sequence(g->FadeImage(&*img, 0));
    g->MobileImage->set_active(true);
    g->BigMobile->set_active(false);
    me->set_active(false);
    P[0]->set_active(true);
    P[1]->set_active(true);
    co_await wait_seconds(4);
    P[0]->set_active(false);
    P[2]->set_active(true);
    co_await wait_seconds(9);
    P[7]->set_active(false);
    P[2]->set_active(false);
    P[3]->set_active(true);
    P[4]->set_active(true);
    P[6]->set_active(false);
    P[5]->set_active(true);
    co_await wait_seconds(3);
    g->Panel[6]->set_active(true);
    co_await wait_seconds(2);
    P[1]->set_active(false);
    P[3]->set_active(false);
    P[4]->set_active(false);
    P[8]->set_active(true);
    g->Panel[6]->set_active(false);
    me->set_active(true);
    // Copies local coordinates, so the cube lands on P[5] only if both parents share the same
    // frame of reference.
    g->cube[LevelSelection::levelno]->transform().set_local_position(P[5]->transform().local_position());
    for (auto& img : g->images) start_sequence(g->FadeImage(&*img, 1));
    g->MobileImage->set_active(false);
    g->BigMobile->set_active(true);
    require<BoxCollider>(game_object()).set_enabled(false);
}

void Level7Girl::awake() { FixedIndices(*this).objects(Girl, 0, 1); }

void Level7Girl::on_trigger_enter(Collider& other) {
    if (is_player(other.game_object())) start_sequence(PickUp());
}

Sequence Level7Girl::PickUp() {
    Ref<Gameplay> g(&mission());
    // Switched off before the first wait, so a car that leaves and returns during the next 7.5
    // seconds does not start a second pick-up.
    require<BoxCollider>(game_object()).set_enabled(false);
    g->Panel[6]->set_active(true);
    co_await wait_seconds(2);
    g->Panel[6]->set_active(false);
    Particle->set_active(false);
    Particle2->set_active(true);
    Girl[0]->set_active(false);
    Girl[1]->set_active(true);
    Ref<GameObject> car(&*g->Playercar[Garage::_carindex]);
    // The car is parked on this object's own position and rotation, so moving the pick-up volume
    // also moves the parking place.
    car->transform().set_position(transform().position());
    car->transform().set_rotation(transform().rotation());
    // A kinematic body ignores forces, which keeps the car on its new pose for half a second
    // before physics takes it back.
    require<Rigidbody>(*car).isKinematic = true;
    co_await wait_seconds(0.5);
    require<Rigidbody>(*car).isKinematic = false;
    co_await wait_seconds(5);
    Girl[1]->set_active(false);
    g->Girls[Garage::_carindex]->set_active(true);
    g->cube[LevelSelection::levelno]->transform().set_local_position(Particle2->transform().local_position());
}

void RotateObject::update() { transform().rotate({0, rotationSpeed * world().delta_time(), 0}); }

void RotateObject::on_trigger_enter(Collider& other) {
    if (!is_player(other.game_object())) return;
    Coinsound->play();
    Gameplay& g = mission();
    // Saturating, so the count stops at its limit instead of overflowing.
    g.coin = saturating_add(g.coin, 1);
    // Tested for equality, so going from 19 to 20 completes the level and a 21st coin does not
    // complete it again.
    if (g.coin == 20) g.Complete();
    game_object().set_active(false);
}

void moveObstacle::update() { transform().rotate({0, speed * world().delta_time(), 0}); }

void waypoints::update() {
    Vector3 here = transform().position();
    Vector3 there = target->transform().position();
    float step = speed * world().delta_time();
    Vector3 d = there - here;
    float remaining = d.magnitude();
    // Snaps to the target once it is within one step, which prevents overshooting and, with a
    // speed of zero or more, keeps a remaining distance of 0 out of the division. At speed 1 and a
    // 0.02 s frame, 5 units away moves 0.02, while 0.01 away lands exactly.
    transform().set_position(remaining <= step ? there : here + d / remaining * step);
}

void DamagePopulation::on_collision_enter(const Collision& c) {
    world().log().info("Collision");
    GameObject& other = c.collider->game_object();
    if (!other.compare_tag("Population")) return;
    world().log().info("Population Hit");
    // Reached only for objects tagged Population, so anything given that tag is expected to carry
    // NpcHealth.
    require<NpcHealth>(other).take_damage(100, &transform(), 1, true);
}

// started_frame_ is left out because it is run-time state, not a setting.
void StartLevel::describe(TypeBuilder<StartLevel>& t) { t.field("level", &StartLevel::level); }

void Finish::describe(TypeBuilder<Finish>& t) { t.field("girl", &Finish::girl).field("Person", &Finish::Person); }

void Level7Girl::describe(TypeBuilder<Level7Girl>& t) {
    t.field("Girl", &Level7Girl::Girl)
        .field("Particle", &Level7Girl::Particle)
        .field("Particle2", &Level7Girl::Particle2);
}

void RotateObject::describe(TypeBuilder<RotateObject>& t) {
    t.field("Coinsound", &RotateObject::Coinsound).field("rotationSpeed", &RotateObject::rotationSpeed);
}

void moveObstacle::describe(TypeBuilder<moveObstacle>& t) { t.field("speed", &moveObstacle::speed); }

void waypoints::describe(TypeBuilder<waypoints>& t) {
    t.field("speed", &waypoints::speed).field("target", &waypoints::target);
}

}  // namespace cm
