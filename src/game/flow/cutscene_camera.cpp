// cutscene_camera.cpp: when an opening's camera takes over, where it is along its path, and the hand-back.
#include "flow/cutscene_camera.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/scene_components.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace cm {

void CutsceneCamera::describe(TypeBuilder<CutsceneCamera>& t) {
    using C = CutsceneCamera;
    t.field("cue", &C::cue)
        .field("cueShown", &C::cueShown)
        .field("path", &C::path)
        .field("times", &C::times)
        .field("lookAt", &C::lookAt)
        .field("lookOffset", &C::lookOffset)
        .readonly("running", &C::running)
        .readonly("finished", &C::finished);
}

// The scene's camera waits disabled, so it is never the main camera before its cue.
void CutsceneCamera::awake() {
    camera_ = game_object().get_component<Camera>();
    if (camera_) camera_->set_enabled(false);
}

void CutsceneCamera::on_disable() {
    if (running_) hand_back();
}

bool CutsceneCamera::cue_on() const { return cue->active_in_hierarchy() == cueShown; }

void CutsceneCamera::late_update() {
    if (finished_) return;
    if (!cue_on()) {
        if (running_) hand_back();
        return;
    }
    if (!running_) {
        running_ = true;
        elapsed_ = 0;
        if (camera_) camera_->set_enabled(true);
    } else {
        elapsed_ += world().delta_time();
    }
    place();
}

void CutsceneCamera::hand_back() {
    running_ = false;
    finished_ = true;
    if (camera_) camera_->set_enabled(false);
}

// The leg it is on, then the point between its ends by the time spent on it.
void CutsceneCamera::place() {
    const int n = std::min(path.size(), times.size());
    if (n == 0) return;
    int k = 0;
    while (k + 1 < n && elapsed_ >= times[k + 1]) ++k;
    const Transform& a = path[k]->transform();
    const Transform& b = path[std::min(k + 1, n - 1)]->transform();
    const float span = times[std::min(k + 1, n - 1)] - times[k];
    const float f = span > 0 ? std::clamp((elapsed_ - times[k]) / span, 0.f, 1.f) : 1.f;
    Transform& self = transform();
    self.set_position(lerp(a.position(), b.position(), f));
    if (GameObject* target = lookAt.get()) {
        const Vector3 toward = target->transform().position() + lookOffset - self.position();
        if (toward.sqr_magnitude() > 1e-6f) self.set_rotation(Quaternion::look_rotation(toward));
    } else {
        self.set_rotation(slerp(a.rotation(), b.rotation(), f));
    }
}

}  // namespace cm
