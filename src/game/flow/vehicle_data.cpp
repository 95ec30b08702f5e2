// vehicle_data.cpp: walking to the driver's door and taking the seat.
#include "flow/vehicle_data.h"

#include "common/checked.h"
#include "common/shared_names.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "navigation.h"

namespace cm {
namespace {

// Walks a character to a car's door and seats it. Entering the car's trigger records the object
// and shows the enter button; pressing that starts the agent toward the door, and update()
// measures the distance each frame until it is within this reach, then ends the walk. CarPlayer
// acts separately through its own volume, attaching the character to the car and swapping the
// on-screen controls.
constexpr float kDoorReach = 0.5f;

}  // namespace

void VehicleData::on_trigger_enter(Collider& other) {
    GameObject& o = other.game_object();
    player = &o;
    if (!is_player(o)) return;
    world().log().info("PlayerInRange");
    enterCarButton->set_active(true);
}

// Only the button is hidden; player stays set, so update() keeps following a walk that leaves the
// volume.
void VehicleData::on_trigger_exit(Collider& other) {
    if (is_player(other.game_object())) enterCarButton->set_active(false);
}

void VehicleData::EnterCarButtonFunction() {
    // Needs an earlier on_trigger_enter(), which sets player before it shows the button.
    GameObject& p = *player;
    NavMeshAgent& agent = require<NavMeshAgent>(p);
    // The door turns the agent off; the next walk to a door needs it back.
    agent.set_enabled(true);
    agent.set_destination(vehicleEnterPosition->transform().position());
    agent.obstacleAvoidanceType = 0;
    require<Animator>(p).set_bool("RunningNew", true);
}

void VehicleData::update() {
    GameObject* p = player.get();
    if (!p) return;
    Transform& door = vehicleEnterPosition->transform();
    const bool at_door = distance(p->transform().position(), door.position()) <= kDoorReach;
    // Called before the early return so that stepping away from the door hides the button again. A
    // distance of exactly 0.5 still counts as at the door.
    show_drive_button(at_door && is_player(*p));
    if (!at_door) return;
    world().log().info("PlayerInRangeFrontOfDoor");
    NavMeshAgent& agent = require<NavMeshAgent>(*p);
    agent.set_enabled(false);
    require<Animator>(*p).set_bool("RunningNew", false);
    p->transform().set_rotation(door.rotation());
}

// Runs every frame, so it switches the button only when its state differs; a car without a drive
// button is accepted.
void VehicleData::show_drive_button(bool shown) {
    if (driveButton && driveButton->active_self() != shown) driveButton->set_active(shown);
}

// Repeats while the character stays inside, and each call sets the same end state.
void CarPlayer::on_trigger_stay(Collider& other) {
    GameObject& o = other.game_object();
    if (!is_player(o)) return;
    require<Animator>(o).controller = Player1;
    o.transform().set_parent(&transform(), true);
    PlayerControl->set_active(false);
    CarControll->set_active(true);
}

void VehicleData::describe(TypeBuilder<VehicleData>& t) {
    t.field("vehicleEnterPosition", &VehicleData::vehicleEnterPosition)
        .field("vehicleExitPosition", &VehicleData::vehicleExitPosition)
        .field("npcThrowPosition", &VehicleData::npcThrowPosition)
        .field("enterCarButton", &VehicleData::enterCarButton)
        .field("isOccupied", &VehicleData::isOccupied)
        .field("player", &VehicleData::player)
        .field("driveButton", &VehicleData::driveButton)
        .op("EnterCarButtonFunction", &VehicleData::EnterCarButtonFunction);
}

void CarPlayer::describe(TypeBuilder<CarPlayer>& t) {
    t.field("Player1", &CarPlayer::Player1)
        .field("CarControll", &CarPlayer::CarControll)
        .field("PlayerControl", &CarPlayer::PlayerControl);
}

}  // namespace cm
