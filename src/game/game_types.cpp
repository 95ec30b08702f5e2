// game_types.cpp: the one list of the game's component types.
#include "game_types.h"

#include "ads/admob_manager.h"
#include "ads/ads_controller.h"
#include "ads/ads_strategy.h"
#include "ambience/day_night_manager.h"
#include "ambience/speed_cam_manager.h"
#include "character/aim_on_mouse_position.h"
#include "character/aim_on_right_joystick_direction.h"
#include "character/bike_pedal.h"
#include "character/camera_aim_assistent.h"
#include "character/force_root_motion.h"
#include "character/gravity_sphere.h"
#include "character/procedural_driving_animation.h"
#include "character/run_button.h"
#include "combat/ammo_box.h"
#include "combat/damageable_body.h"
#include "combat/destructible_object.h"
#include "combat/hit_reaction.h"
#include "engine/reflect.h"
#include "flow/bike.h"
#include "flow/cutscene_camera.h"
#include "flow/game_controller.h"
#include "flow/gameplay.h"
#include "flow/objectives.h"
#include "flow/splash.h"
#include "flow/vehicle_data.h"
#include "frontend/garage.h"
#include "frontend/level_lock.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu.h"
#include "frontend/profile_creator.h"
#include "frontend/setting.h"
#include "hud/fire_mode_crosshair.h"
#include "hud/glow_blink.h"
#include "hud/hit_marker_effect.h"
#include "hud/ui_element_to_world_position.h"
#include "hud/ui_healh_bar.h"
#include "hud/ui_interact_messages.h"
#include "hud/ui_item_information.h"

namespace cm {

// Pairs each component class named here with a text name in the registry it is given. The strings
// repeat the class names letter for letter, unusual spellings and lower-case initials included,
// but the compiler does not compare the two, so renaming a class leaves its string behind. Other
// code finds types by these strings, which makes a changed string a change for its readers too. A
// new type needs its header included above as well as a line in the list.
void register_game_types(Registry& r) {
    register_type<Splash>(r, "Splash");
    register_type<SceneLoad>(r, "SceneLoad");
    register_type<Gameplay>(r, "Gameplay");
    register_type<Bike>(r, "Bike");
    register_type<GameController>(r, "GameController");
    register_type<VehicleData>(r, "VehicleData");
    register_type<CarPlayer>(r, "CarPlayer");
    register_type<carAIplayer>(r, "carAIplayer");
    register_type<StartLevel>(r, "StartLevel");
    register_type<Finish>(r, "Finish");
    register_type<Level4Pizza>(r, "Level4Pizza");
    register_type<Level7Girl>(r, "Level7Girl");
    register_type<RotateObject>(r, "RotateObject");
    register_type<moveObstacle>(r, "moveObstacle");
    register_type<waypoints>(r, "waypoints");
    register_type<DamagePopulation>(r, "DamagePopulation");
    register_type<TestPlayerBridge>(r, "TestPlayerBridge");
    register_type<MainMenu>(r, "MainMenu");
    register_type<LevelSelection>(r, "LevelSelection");
    // The class's describe names its fields and the operation Tapped as strings in the same way,
    // so those names need the same care as this one.
    register_type<LevelLock>(r, "LevelLock");
    register_type<Garage>(r, "Garage");
    register_type<ProfileCreator>(r, "ProfileCreator");
    // Declared in profile_creator.h beside ProfileCreator, which reaches it through its selecter
    // field; the marker is a component of its own and so has its own entry.
    register_type<StickWithItUI>(r, "StickWithItUI");
    register_type<Setting>(r, "Setting");
    register_type<AdsStrategy>(r, "AdsStrategy");
    register_type<AdmobManager>(r, "AdmobManager");
    register_type<AdsController>(r, "AdsController");
    register_type<ShowInterstital>(r, "ShowInterstital");
    register_type<DayNightManager>(r, "DayNightManager");
    register_type<SpeedCamManager>(r, "SpeedCamManager");
    register_type<ProceduralDrivingAnimation>(r, "ProceduralDrivingAnimation");
    register_type<BikePedal>(r, "BikePedal");
    register_type<ForceRootMotion>(r, "ForceRootMotion");
    // The desktop input looks up this name and the next with registry.find to switch players
    // between pointer and stick aiming. It skips a type it cannot find, so a changed string would
    // end the switching without any fault.
    register_type<AimOnMousePosition>(r, "AimOnMousePosition");
    register_type<AimOnRightJoystickDirection>(r, "AimOnRightJoystickDirection");
    register_type<CameraAimAssistent>(r, "CameraAimAssistent");
    register_type<GravitySphere>(r, "GravitySphere");
    register_type<RunButton>(r, "RunButton");
    register_type<DamageableBody>(r, "DamageableBody");
    register_type<DestructibleObject>(r, "DestructibleObject");
    register_type<AmmoBox>(r, "AmmoBox");
    register_type<HitReaction>(r, "HitReaction");
    // SetUIWorldPosition is a static member of this class, so other components can place an
    // element through it without holding an instance.
    register_type<UIElementToWorldPosition>(r, "UIElementToWorldPosition");
    register_type<UIHealhBar>(r, "UIHealhBar");
    register_type<HitMarkerEffect>(r, "HitMarkerEffect");
    register_type<GlowBlink>(r, "GlowBlink");
    register_type<CutsceneCamera>(r, "CutsceneCamera");
    register_type<UIInteractMessages>(r, "UIInteractMessages");
    register_type<UIItemInformation>(r, "UIItemInformation");
    register_type<FireModeCrosshair>(r, "FireModeCrosshair");
}

}  // namespace cm
