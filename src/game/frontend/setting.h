#pragma once
// setting.h: the settings panel's tabs and highlights, and the driving control type.
#include "engine/component.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

class Setting : public Component {
public:
    static void describe(TypeBuilder<Setting>& t);

    // Each hides every element of its own list, then shows the object passed in.
    void Topbtn(GameObject* Btn);
    void Topbtn2(GameObject* Pnl);
    void Qualitybtn(GameObject* img);
    void Vehiclebtn(GameObject* Veh);
    // The vehicle package's control type: 0 touch, 1 tilt, 2 steering wheel.
    void Touch();
    void Tilt();
    void Steering();

    List<Ref<GameObject>> Settingbtns;
    List<Ref<GameObject>> SettingPanels;
    List<Ref<GameObject>> Qualitybtns;
    List<Ref<GameObject>> Vehiclebtns;

private:
    void highlight(List<Ref<GameObject>>& list, GameObject* shown, const char* op);
    // The scene's vehicle manager is the package's control-type selection.
    void control_type(int type);
};

}  // namespace cm
