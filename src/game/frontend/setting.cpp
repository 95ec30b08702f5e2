// setting.cpp: one highlight shown per list, and the control type handed to the vehicle package.
#include "frontend/setting.h"

#include <string>

#include "engine/fault.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "vehicles.h"

namespace cm {

// Switches the highlights of the settings panel and forwards the driving control choice. The four
// button methods share one routine and differ in the list they clear and the name they give for
// error messages. The three control methods likewise funnel into control_type, which passes a
// number to the vehicle manager. Nothing is remembered here: the active state of the objects is
// the only record of a highlight.
void Setting::highlight(List<Ref<GameObject>>& list, GameObject* shown, const char* op) {
    // Hiding comes first because the chosen object is normally in the list itself; the other order
    // would hide it again. A null argument faults after this loop, with the whole list already
    // hidden.
    for (auto& o : list) o->set_active(false);
    if (!shown) config_fault(&world(), std::string("missing reference: Setting.") + op + " argument");
    shown->set_active(true);
}

void Setting::Topbtn(GameObject* Btn) { highlight(Settingbtns, Btn, "Topbtn"); }
void Setting::Topbtn2(GameObject* Pnl) { highlight(SettingPanels, Pnl, "Topbtn2"); }
void Setting::Qualitybtn(GameObject* img) { highlight(Qualitybtns, img, "Qualitybtn"); }
void Setting::Vehiclebtn(GameObject* Veh) { highlight(Vehiclebtns, Veh, "Vehiclebtn"); }

void Setting::control_type(int type) {
    // The manager is looked up on each call, so the choice goes to whichever instance is current
    // at that moment.
    VehicleManager* manager = VehicleManager::Instance.get();
    if (!manager) config_fault(&world(), "missing reference: VehicleManager.Instance (Setting)");
    manager->SetControlType(type);
}

void Setting::Touch() { control_type(0); }
void Setting::Tilt() { control_type(1); }
void Setting::Steering() { control_type(2); }

void Setting::describe(TypeBuilder<Setting>& t) {
    t.field("Settingbtns", &Setting::Settingbtns)
        .field("SettingPanels", &Setting::SettingPanels)
        .field("Qualitybtns", &Setting::Qualitybtns)
        .field("Vehiclebtns", &Setting::Vehiclebtns)
        .op("Topbtn", &Setting::Topbtn)
        .op("Topbtn2", &Setting::Topbtn2)
        .op("Qualitybtn", &Setting::Qualitybtn)
        .op("Vehiclebtn", &Setting::Vehiclebtn)
        .op("Touch", &Setting::Touch)
        .op("Tilt", &Setting::Tilt)
        .op("Steering", &Setting::Steering);
}

}  // namespace cm
