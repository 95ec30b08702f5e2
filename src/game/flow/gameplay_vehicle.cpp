// gameplay_vehicle.cpp: showing, bringing and leaving the selected car; the cameras; the push control.
#include "common/ad_requests.h"
#include "common/checked.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "flow/gameplay.h"
#include "frontend/garage.h"
#include "frontend/level_selection.h"
#include "vehicles.h"

namespace cm {
namespace {

// Moves the player between walking and driving by placing the selected car or character and
// changing the car's drag. Low drag lets the car drop or roll freely, and Carspawn or pointerup
// puts the higher value back. Car and character are picked by Garage's static indices, whereas the
// push control acts on VehicleManager's active vehicle.
constexpr float kPlacingDrag = 0.01f;
constexpr float kDrivingDrag = 2;

}  // namespace

void Gameplay::CarControl(bool a) {
    Playercar[Garage::_carindex]->set_active(a);
    Player[Garage::_characterindex]->set_active(a);
}

void Gameplay::CarEnter() { require<Rigidbody>(*Playercar[Garage::_carindex]).drag = kPlacingDrag; }

void Gameplay::Controltocar() {
    ads::ShowInterstitialAd_Admob();
    Transform& player = Player[Garage::_characterindex]->transform();
    GameObject& car = *Playercar[Garage::_carindex];
    // The car is set down ahead of and above the player: from (0, 0, 0) facing +z, with y up, it
    // goes to (0, 10, 10) and drops with little drag until Carspawn runs.
    car.transform().set_local_position(player.position() + player.forward() * 10 + player.up() * 10);
    require<Rigidbody>(car).drag = kPlacingDrag;
    invoke("Carspawn", 2);
}

void Gameplay::Carspawn() { require<Rigidbody>(*Playercar[Garage::_carindex]).drag = kDrivingDrag; }

void Gameplay::cartocontrol() {
    Transform& player = Player[Garage::_characterindex]->transform();
    Transform& car = Playercar[Garage::_carindex]->transform();
    player.set_local_position(car.local_position());
    player.set_local_rotation(car.local_rotation());
    RCam->set_active(false);
}

void Gameplay::B() {
    // Level index 3 keeps its cameras as they are.
    if (LevelSelection::levelno == 3) return;
    RCam->set_active(true);
    TCam->set_active(false);
}

void Gameplay::pointerdown() {
    VehicleManager& manager = VehicleManager::Instance.checked();
    require<Rigidbody>(manager.activeVehicle->game_object()).drag = kPlacingDrag;
}

void Gameplay::pointerup() {
    VehicleManager& manager = VehicleManager::Instance.checked();
    require<Rigidbody>(manager.activeVehicle->game_object()).drag = kDrivingDrag;
}

}  // namespace cm
