#pragma once
// cutscene_camera.h: an opening's camera, moving along authored points while its cue is on.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;
class Camera;

// Runs once per scene load: from the first frame its cue is on (the cue object shown, or
// hidden with cueShown false) while its own object shows, until either changes. Meanwhile the
// Camera beside it is enabled, so, tagged "MainCamera" and ahead of the players' camera in the
// scene, it is the main camera; then it is disabled for good and the main camera is the one
// it took over from. It reaches path[k] at times[k] seconds of scaled time from its start,
// moving in a straight line and turning between points (before the first and after the last it
// stays there); with lookAt it faces lookAt + lookOffset instead.
class CutsceneCamera : public Component {
public:
    static void describe(TypeBuilder<CutsceneCamera>& t);
    void awake() override;
    void on_disable() override;
    void late_update() override;
    bool running() const { return running_; }
    bool finished() const { return finished_; }

    Ref<GameObject> cue;
    bool cueShown = true;
    List<Ref<GameObject>> path;
    List<float> times;
    Ref<GameObject> lookAt;
    Vector3 lookOffset{0, 1, 0};

private:
    bool cue_on() const;
    void place();
    void hand_back();

    Camera* camera_ = nullptr;
    bool running_ = false;
    bool finished_ = false;
    float elapsed_ = 0;
};

}  // namespace cm
