// package_types.cpp: the one list of package component types.
#include "packages/package_types.h"

#include "ads_sdk.h"
#include "character.h"
#include "character_camera.h"
#include "character_combat.h"
#include "character_controls.h"
#include "character_driving.h"
#include "character_steps.h"
#include "engine/reflect.h"
#include "minimap.h"
#include "npc_ai.h"
#include "packages/ads/ad_network.h"
#include "packages/analytics/analytics_sink.h"
#include "packages/route/route_trail.h"
#include "route_guide.h"
#include "vehicles.h"

namespace cm {

// Registers the package component types in the given registry, one call per type, under a name
// spelled like the C++ class. The calls are independent here: none uses another's result.
// Reflected fields and operations are not listed in this function; they come from the describe
// function of the type concerned.
void register_package_types(Registry& r) {
    register_type<Health>(r, "Health");
    register_type<Item>(r, "Item");
    register_type<BodyPart>(r, "BodyPart");
    register_type<Weapon>(r, "Weapon");
    register_type<Bullet>(r, "Bullet");
    register_type<Inventory>(r, "Inventory");
    register_type<CharacterGameManager>(r, "CharacterGameManager");
    register_type<SlowMotion>(r, "SlowMotion");
    register_type<PlayerCharacter>(r, "PlayerCharacter");
    register_type<Footsteps>(r, "Footsteps");
    register_type<CameraController>(r, "CameraController");
    // Vehicle and CarController are separate components: Vehicle reads the steer and throttle of a
    // CarController on the same object.
    register_type<Vehicle>(r, "Vehicle");
    register_type<DrivingAbility>(r, "DrivingAbility");
    register_type<VirtualButton>(r, "VirtualButton");
    register_type<TouchButton>(r, "TouchButton");
    register_type<VirtualJoystick>(r, "VirtualJoystick");
    // VehicleManager looks this type up in the registry when it searches for the player's car. If
    // the lookup finds no type, it picks no car, so the driving controls depend on this
    // registration.
    register_type<CarController>(r, "CarController");
    register_type<AICarController>(r, "AICarController");
    register_type<VehicleManager>(r, "VehicleManager");
    register_type<VehicleCamera>(r, "VehicleCamera");
    register_type<CarSounds>(r, "CarSounds");
    register_type<RouteGuide>(r, "RouteGuide");
    register_type<WaypointMover>(r, "WaypointMover");
    register_type<RouteTrail>(r, "RouteTrail");
    register_type<NpcHealth>(r, "NpcHealth");
    register_type<MinimapRenderer>(r, "MinimapRenderer");
    register_type<AdNetwork>(r, "AdNetwork");
    register_type<ConsentController>(r, "ConsentController");
    register_type<AnalyticsSink>(r, "AnalyticsSink");
}

}  // namespace cm
