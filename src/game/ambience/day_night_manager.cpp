// day_night_manager.cpp: the light sequence, its thresholds and the sky and shader switches.
#include "ambience/day_night_manager.h"

#include <utility>

#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
namespace {

// True the first time t reaches `at` in this half; the flag keeps it from firing again.
bool first_reach(float t, float at, bool& flag) {
    // The comparison includes the threshold itself and tolerates overshoot: with at = 0.5, a step
    // from 0.48 to 0.53 fires on 0.53, and the flag then blocks every later frame until
    // ResetDebugFlags.
    if (flag || t < at) return false;
    flag = true;
    return true;
}

}  // namespace

// Enabling and disabling both put the materials in the night shader, so they never stay in the day
// shader after the component is switched off mid-cycle. The light sequence is not started here but
// in start.
void DayNightManager::on_enable() { change_shader_named(nightShaderName); }

void DayNightManager::on_disable() { change_shader_named(nightShaderName); }

void DayNightManager::start() { light_run_ = start_sequence(TransitionLightIntensity()); }

// Runs the day half, then the night half, advancing one step per frame. The state lives in member
// fields rather than locals, so the step and threshold methods share it, and a second run at the
// same time would disturb the first.
Sequence DayNightManager::TransitionLightIntensity() {
    set_up_run();
    // The test comes before the step, so the last pass overshoots the half and clamps t to 1. That
    // is what lets the full day threshold fire before the loop ends.
    while (elapsedTime < halfDuration) {
        check_day_thresholds(step_intensity());
        co_await next_frame();
    }
    // The turn: the night half fades back to the intensity the run began with, from this frame.
    elapsedTime = 0;
    // Swapping the ends lets step_intensity serve both halves unchanged. A run that began at 0.5
    // with a target of 2.5 rises from 0.5 to 2.5 by day and falls from 2.5 to 0.5 by night.
    std::swap(startIntensity, endIntensity);
    while (elapsedTime < halfDuration) {
        const float t = step_intensity();
        // Only the night half turns the sun; during the day half its rotation is left alone.
        swing_sun(t);
        check_night_thresholds(t);
        co_await next_frame();
    }
    // Must come before the next run starts, since a flag still set would keep its threshold silent
    // for that whole cycle.
    ResetDebugFlags();
    light_run_ = start_sequence(TransitionLightIntensity());
}

// Captures the sun as it stands when the run begins. The night half ends on the same intensity and
// rotation, so the next run picks up from matching values. Changes to targetIntensity or
// transitionDuration made during a run take effect at the next one.
void DayNightManager::set_up_run() {
    Light& sun = *directionalLight;
    elapsedTime = 0;
    startIntensity = sun.intensity;
    endIntensity = targetIntensity;
    // transitionDuration covers the whole cycle: 10 seconds give 5 for the day half and 5 for the
    // night half.
    halfDuration = transitionDuration * 0.5f;
    // The tilt in degrees shrinks with the sun's distance from the world origin: at a distance of
    // 4 it is 2 degrees, at 16 it is half a degree.
    angle = 8 / sun.transform().position().magnitude();
    startingRotation = sun.transform().rotation();
}

float DayNightManager::step_intensity() {
    elapsedTime += world().delta_time();
    // The clamp keeps a long frame from pushing the intensity past its end value. With a half of 5
    // seconds, 2 seconds elapsed give t = 0.4, and intensities running from 0.5 to 2.5 then give
    // 1.3.
    const float t = clamp01(elapsedTime / halfDuration);
    directionalLight->intensity = lerp(startIntensity, endIntensity, t);
    return t;
}

// Blends from a small tilt about the right axis back to the rotation saved in set_up_run. At t = 1
// the sun is exactly at that saved rotation, which keeps the pose from drifting from one cycle to
// the next.
void DayNightManager::swing_sun(float t) {
    const Quaternion tilt = Quaternion::angle_axis(angle, Vector3::right());
    directionalLight->transform().set_rotation(slerp(tilt, startingRotation, t));
}

// Each threshold has its own flag, so the order of the tests does not follow the order of the day.
// With a 5 second half the yellow sky comes at 1.25 seconds, and the day sky, day shader and hard
// shadows come together at 2.5.
void DayNightManager::check_day_thresholds(float t) {
    const Log& log = world().log();
    if (first_reach(t, 1, fullDayDebugged)) log.info("It's full day!");
    if (first_reach(t, 0.5f, fiftyPercentDayDebugged)) {
        log.info("It's 50% day!");
        start_sequence(TransitionSkybox(daySkybox.get()));
        change_shader_named(dayShaderName);
        directionalLight->shadows = LightShadows::Hard;
    }
    if (first_reach(t, 0.25f, twentyFivePercentDayDebugged)) {
        log.info("It's 25% day!");
        start_sequence(TransitionSkybox(yellowSkybox.get()));
    }
    if (first_reach(t, 0.75f, seventyFivePercentDayDebugged)) log.info("It's 75% day!");
}

void DayNightManager::check_night_thresholds(float t) {
    const Log& log = world().log();
    if (first_reach(t, 1, fullNightDebugged)) log.info("It's full night!");
    // The night look arrives late, at 4.25 seconds of a 5 second half, and its shader and missing
    // shadows last until the next run reaches 50% day.
    if (first_reach(t, 0.85f, eightyFivePercentNightDebugged)) {
        log.info("It's 85% night!");
        start_sequence(TransitionSkybox(nightSkybox.get()));
        change_shader_named(nightShaderName);
        directionalLight->shadows = LightShadows::None;
    }
    if (first_reach(t, 0.75f, seventyFivePercentNightDebugged)) log.info("It's 75% night!");
    if (first_reach(t, 0.5f, fiftyPercentNightDebugged)) {
        log.info("It's 50% night!");
        start_sequence(TransitionSkybox(yellowSkybox.get()));
        // Holds until the next frame's interpolation replaces it.
        directionalLight->intensity = 0.1f;
    }
    if (first_reach(t, 0.25f, twentyFivePercentNightDebugged)) log.info("It's 25% night!");
}

Sequence DayNightManager::TransitionSkybox(Material* targetSkybox) {
    Ref<RenderSettings>(RenderSettings::of(world()), *this, "RenderSettings")->skybox = targetSkybox;
    // The wait makes this function a coroutine, as its Sequence return type needs. The sky is
    // replaced in one step, with no blending over time.
    co_await next_frame();
}

void DayNightManager::change_shader_named(std::string_view shaderName) {
    ChangeShaderType(allShaders, find_shader(world(), shaderName));
}

// Writes the shader into the listed materials themselves, so whatever else draws with them changes
// too.
void DayNightManager::ChangeShaderType(const List<Ref<Material>>& materials, AssetRef targetShader) {
    for (const Ref<Material>& material : materials) material->shader = targetShader;
    // The name test is where a shader that was not found shows.
    if (!targetShader) missing_reference(&world(), RefSite{this, "targetShader", -1}, "shader");
    // The name is searched for a substring and the first match wins, so a shader matching neither
    // text is still applied but logs nothing.
    if (targetShader->name.find("Self-Illumin/VertexLit") != std::string::npos)
        world().log().error("Changing Shaders To Day type");
    else if (targetShader->name.find("Standard") != std::string::npos)
        world().log().error("Changing To NIGHT type");
}

// Lists the flags of both halves. A new threshold needs its flag added here, or it fires in the
// first cycle only.
void DayNightManager::ResetDebugFlags() {
    for (bool* flag : {&fullDayDebugged, &fullNightDebugged, &fiftyPercentDayDebugged, &fiftyPercentNightDebugged,
                       &twentyFivePercentDayDebugged, &twentyFivePercentNightDebugged, &seventyFivePercentDayDebugged,
                       &seventyFivePercentNightDebugged, &eightyFivePercentNightDebugged})
        *flag = false;
}

// The operation named ChangeShaderType is bound to change_shader_named, so callers by name pass a
// shader name and the material list is always allShaders.
void DayNightManager::describe(TypeBuilder<DayNightManager>& t) {
    t.field("directionalLight", &DayNightManager::directionalLight)
        .field("targetIntensity", &DayNightManager::targetIntensity)
        .field("transitionDuration", &DayNightManager::transitionDuration)
        .field("daySkybox", &DayNightManager::daySkybox)
        .field("nightSkybox", &DayNightManager::nightSkybox)
        .field("yellowSkybox", &DayNightManager::yellowSkybox)
        .field("dayShaderName", &DayNightManager::dayShaderName)
        .field("nightShaderName", &DayNightManager::nightShaderName)
        .field("allShaders", &DayNightManager::allShaders)
        .field("fullDayDebugged", &DayNightManager::fullDayDebugged)
        .field("fullNightDebugged", &DayNightManager::fullNightDebugged)
        .field("fiftyPercentDayDebugged", &DayNightManager::fiftyPercentDayDebugged)
        .field("fiftyPercentNightDebugged", &DayNightManager::fiftyPercentNightDebugged)
        .field("twentyFivePercentDayDebugged", &DayNightManager::twentyFivePercentDayDebugged)
        .field("twentyFivePercentNightDebugged", &DayNightManager::twentyFivePercentNightDebugged)
        .field("seventyFivePercentDayDebugged", &DayNightManager::seventyFivePercentDayDebugged)
        .field("seventyFivePercentNightDebugged", &DayNightManager::seventyFivePercentNightDebugged)
        .field("eightyFivePercentNightDebugged", &DayNightManager::eightyFivePercentNightDebugged)
        .readonly("elapsedTime", &DayNightManager::elapsedTime)
        .readonly("startIntensity", &DayNightManager::startIntensity)
        .readonly("endIntensity", &DayNightManager::endIntensity)
        .readonly("halfDuration", &DayNightManager::halfDuration)
        .readonly("angle", &DayNightManager::angle)
        .readonly("startingRotation", &DayNightManager::startingRotation)
        .op("ChangeShaderType", &DayNightManager::change_shader_named)
        .op("TransitionSkybox", &DayNightManager::TransitionSkybox)
        .op("ResetDebugFlags", &DayNightManager::ResetDebugFlags);
}

}  // namespace cm
