// destructible_object.cpp: the prop's contact rules, its destruction sequence and the fracture.
#include "combat/destructible_object.h"

#include <string>
#include <string_view>

#include "character_combat.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

namespace {

constexpr std::string_view kBulletTag = "Bullet";
constexpr float kBreakingSpeed = 5;  // world units per second; only a faster body breaks the prop
constexpr float kSlowMotionFactor = 0.1f;
constexpr float kSlowMotionLength = 5;
constexpr double kPropRemovalDelay = 0.01;

// The other side as a collision names it: its body's object, else its collider's.
const GameObject& other_object(const Collision& c) {
    return c.rigidbody ? c.rigidbody->game_object() : c.collider->game_object();
}

}  // namespace

void DestructibleObject::on_trigger_enter(Collider& other) {
    if (other.game_object().compare_tag(kBulletTag)) begin_destruction();
}

// A fast bullet body starts two runs: the tag and the speed are separate rules.
void DestructibleObject::on_collision_enter(const Collision& collision) {
    if (other_object(collision).compare_tag(kBulletTag)) begin_destruction();
    // The relative velocity is taken as the contact begins, before the bodies are pushed apart:
    // against a static prop it is the other body's own velocity as it hit.
    if (collision.rigidbody && collision.relativeVelocity.magnitude() > kBreakingSpeed) begin_destruction();
}

void DestructibleObject::on_collision_stay(const Collision& collision) {
    if (other_object(collision).compare_tag(kBulletTag)) begin_destruction();
}

void DestructibleObject::begin_destruction() { start_sequence(_DestroyObject()); }

Sequence DestructibleObject::_DestroyObject() {
    if (!IsFractured) {
        if (FracturedObject) {
            invoke("FractureThisObject", TimeToFracture);
            AudioSource::play_clip_at_point(world(), BreakSound, transform().position());
            if (DestructionFX)
                world().instantiate(DestructionFX, transform().position(), transform().rotation(), &transform());
        } else {
            world().log().warning("There is no 'Fractured Object' linked in " + game_object().name());
        }
        slow_down_time();
    }
    co_await end_of_frame();
}

void DestructibleObject::slow_down_time() {
    if (DoSlowmotionWhenDestroy) SlowMotion::start(world(), kSlowMotionFactor, kSlowMotionLength);
    if (DoSlowmotionWhenPlayerIsJumping && player_is_jumping())
        SlowMotion::start(world(), kSlowMotionFactor, kSlowMotionLength);
}

bool DestructibleObject::player_is_jumping() const {
    const auto* character = world().find_object_of_type<PlayerCharacter>();
    return character && character->isJumping;
}

void DestructibleObject::FractureThisObject() {
    if (IsFractured) return;
    const Transform& t = transform();
    GameObject* broken = world().instantiate(FracturedObject, t.position() + PositionOffset, t.rotation());
    world().destroy(game_object(), kPropRemovalDelay);
    if (broken) world().destroy(*broken, TimeToDestroy);
    IsFractured = true;
}

void DestructibleObject::describe(TypeBuilder<DestructibleObject>& t) {
    t.field("Strength", &DestructibleObject::Strength)
        .field("FracturedObject", &DestructibleObject::FracturedObject)
        .field("PositionOffset", &DestructibleObject::PositionOffset)
        .field("TimeToDestroy", &DestructibleObject::TimeToDestroy)
        .readonly("IsFractured", &DestructibleObject::IsFractured)
        .field("DoSlowmotionWhenDestroy", &DestructibleObject::DoSlowmotionWhenDestroy)
        .field("DoSlowmotionWhenPlayerIsJumping", &DestructibleObject::DoSlowmotionWhenPlayerIsJumping)
        .field("TimeToFracture", &DestructibleObject::TimeToFracture)
        .field("DestructionFX", &DestructibleObject::DestructionFX)
        .field("BreakSound", &DestructibleObject::BreakSound)
        .op("FractureThisObject", &DestructibleObject::FractureThisObject)
        .op("_DestroyObject", &DestructibleObject::_DestroyObject);
}

}  // namespace cm
