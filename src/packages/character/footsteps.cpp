// footsteps.cpp: a step sound every stride on the ground, by the surface under the feet.
#include <cmath>

#include "character.h"
#include "character_steps.h"
#include "engine/audio.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
namespace {

// Moving slower than this (m/s) is standing; faster than this, being carried or put somewhere.
constexpr float kStill = 0.3f;
constexpr float kFastestRun = 12;

}  // namespace

// Gives the first update a real position to measure from.
void Footsteps::start() { last_ = transform().position(); }

// Each direct child of a group counts as a box lined up with the world axes, its local scale being
// its full size. Height is ignored: a box at x 10 with size.x 4 covers x from 8 to 12, edges
// included, at any y.
bool Footsteps::on_hard_ground(Vector3 at) const {
    for (const Ref<GameObject>& group : hardGround) {
        const GameObject* parent = group.get();
        if (!parent) continue;
        const Transform& t = parent->transform();
        for (int i = 0; i < t.child_count(); ++i) {
            const Transform& box = *t.child(i);
            const Vector3 centre = box.position(), size = box.local_scale();
            if (std::abs(at.x - centre.x) <= size.x / 2 && std::abs(at.z - centre.z) <= size.z / 2) return true;
        }
    }
    return false;
}

void Footsteps::update() {
    const Vector3 now = transform().position();
    const Vector3 moved{now.x - last_.x, 0, now.z - last_.z};
    // Stored before the early return, so after a ride or a jump the next distance again spans one
    // frame only.
    last_ = now;
    const auto* character = game_object().get_component<PlayerCharacter>();
    const float dt = world().delta_time();
    const float distance = moved.magnitude();
    const bool on_foot = !character || (character->isGrounded && !character->isDriving);
    // dt is tested before the divisions. A move of 0.5 in 0.02 s is 25 m/s, above kFastestRun, so
    // it clears the stride instead of sounding a step.
    if (!on_foot || dt <= 0 || distance / dt < kStill || distance / dt > kFastestRun) {
        travelled_ = 0;
        return;
    }
    travelled_ += distance;
    if (travelled_ < strideLength) return;
    // Distance beyond the stride is dropped, so one update plays at most one step.
    travelled_ = 0;
    const bool running = character && character->isRunning;
    AudioSource::play_clip_at_point(world(), on_hard_ground(now) ? hardStep : softStep, now,
                                    running ? runVolume : 0.6f * runVolume);
}

void Footsteps::describe(TypeBuilder<Footsteps>& t) {
    t.field("hardStep", &Footsteps::hardStep)
        .field("softStep", &Footsteps::softStep)
        .field("hardGround", &Footsteps::hardGround)
        .field("strideLength", &Footsteps::strideLength)
        .field("runVolume", &Footsteps::runVolume);
}

}  // namespace cm
