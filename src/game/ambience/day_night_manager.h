#pragma once
// day_night_manager.h: an endless day/night cycle of the sun, the sky and the world materials' shader.
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/scene_components.h"

namespace cm {

class DayNightManager : public Component {
public:
    static void describe(TypeBuilder<DayNightManager>& t);
    void on_enable() override;
    void on_disable() override;
    void start() override;

    // One whole cycle (day half, then night half); its last step starts the next run.
    Sequence TransitionLightIntensity();
    // Sets the scene's sky at once, then waits a frame.
    Sequence TransitionSkybox(Material* targetSkybox);
    // Gives every material the shader and names the switch in the log; a null shader is a fault.
    void ChangeShaderType(const List<Ref<Material>>& materials, AssetRef targetShader);
    void ResetDebugFlags();

    Ref<Light> directionalLight;
    float targetIntensity = 2.5f;
    float transitionDuration = 10;
    Ref<Material> daySkybox;
    Ref<Material> nightSkybox;
    Ref<Material> yellowSkybox;
    std::string dayShaderName;
    std::string nightShaderName;
    List<Ref<Material>> allShaders;
    bool fullDayDebugged = false;
    bool fullNightDebugged = false;
    bool fiftyPercentDayDebugged = false;
    bool fiftyPercentNightDebugged = false;
    bool twentyFivePercentDayDebugged = false;
    bool twentyFivePercentNightDebugged = false;
    bool seventyFivePercentDayDebugged = false;
    bool seventyFivePercentNightDebugged = false;
    bool eightyFivePercentNightDebugged = false;

    // The running light sequence's state (read only from outside).
    float elapsedTime = 0;
    float startIntensity = 0;
    float endIntensity = 0;
    float halfDuration = 0;
    float angle = 0;
    Quaternion startingRotation{};

private:
    void set_up_run();
    // Advances the half by this frame's scaled time; returns t.
    float step_intensity();
    void swing_sun(float t);
    void check_day_thresholds(float t);
    void check_night_thresholds(float t);
    void change_shader_named(std::string_view shaderName);

    SequenceId light_run_{};
};

}  // namespace cm
