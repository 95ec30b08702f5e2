// damageable_body.cpp: the hit zones of a humanoid, set up when the character is created.
#include "combat/damageable_body.h"

#include "common/hierarchy.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

namespace {

// Prepares a humanoid's colliders on one layer as hit zones: each gets a body part, a kinematic
// rigid body and, if it sits on a listed bone, that zone's damage multiplier. awake runs this
// distribution from the hips down and then gathers the active body parts under the whole character
// into AllParts. The distribution is static and stores nothing in the component, which is why the
// gathering is a separate search that also finds parts placed by hand.
constexpr int kBodyPartLayer = 15;

enum class Zone { Torso, Head, Legs, Arms };

struct ZoneBone {
    HumanBodyBones bone;
    Zone zone;
};

// Torso first, then head, legs and arms: the first bone a part sits on decides. Our rig has no
// upper chest bone. Bones left out (the neck) keep the part's own multiplier.
constexpr ZoneBone kZoneBones[] = {
    {HumanBodyBones::Hips, Zone::Torso},         {HumanBodyBones::Spine, Zone::Torso},
    {HumanBodyBones::Chest, Zone::Torso},        {HumanBodyBones::Head, Zone::Head},
    {HumanBodyBones::LeftLowerLeg, Zone::Legs},  {HumanBodyBones::LeftUpperLeg, Zone::Legs},
    {HumanBodyBones::LeftFoot, Zone::Legs},      {HumanBodyBones::RightLowerLeg, Zone::Legs},
    {HumanBodyBones::RightUpperLeg, Zone::Legs}, {HumanBodyBones::RightFoot, Zone::Legs},
    {HumanBodyBones::LeftLowerArm, Zone::Arms},  {HumanBodyBones::LeftUpperArm, Zone::Arms},
    {HumanBodyBones::LeftHand, Zone::Arms},      {HumanBodyBones::RightLowerArm, Zone::Arms},
    {HumanBodyBones::RightUpperArm, Zone::Arms}, {HumanBodyBones::RightHand, Zone::Arms},
};

struct ZoneValues {
    float head, torso, legs, arms;
    float of(Zone z) const {
        switch (z) {
        case Zone::Torso: return torso;
        case Zone::Head: return head;
        case Zone::Legs: return legs;
        case Zone::Arms: return arms;
        }
        // Each of the four zones returns above, so only a value outside the enum gets here.
        return 1;
    }
};

BodyPart& part_on(GameObject& o) {
    // An existing part is kept with its settings, and an object with several colliders ends up
    // with one part, not one for each collider.
    if (auto* part = o.get_component<BodyPart>()) return *part;
    return o.add_component<BodyPart>();
}

void make_kinematic(GameObject& o) {
    auto* body = o.get_component<Rigidbody>();
    if (!body) body = &o.add_component<Rigidbody>();
    // A kinematic body is not pushed by forces or gravity, so the bone keeps following the
    // animation. An existing body is switched over too.
    body->isKinematic = true;
    body->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
}

void apply_zone(const Animator& animator, const ZoneValues& values, BodyPart& part) {
    for (const ZoneBone& zb : kZoneBones) {
        // The part has to be on the bone's own object: a collider on a child of the bone matches
        // nothing and keeps its multiplier. A bone the rig lacks gives null, which equals no
        // part's address.
        if (animator.get_bone_transform(zb.bone) == &part.transform()) {
            part.damageMultiplier = values.of(zb.zone);
            return;
        }
    }
}

}  // namespace

void DamageableBody::awake() {
    if (auto* animator = game_object().get_component<Animator>()) {
        DistributeDamageableComponentsInTheBody(animator, HeadDamageIntensity, TorsoDamageIntensity,
                                                LegsDamageIntensity, ArmsDamageIntensity);
    } else {
        world().log().error(
            "Damageable Body: Could not find the Animator, without it it is not possible to distribute the bones "
            "normally");
    }
    // Has to follow the distribution so that the parts just added are listed. It also runs without
    // an animator, when only parts already on the character are found.
    collect_parts();
}

std::vector<BodyPart*> DamageableBody::DistributeDamageableComponentsInTheBody(Animator* animator, float HeadValue,
                                                                               float TorsoValue, float LegValue,
                                                                               float ArmValue) {
    std::vector<BodyPart*> parts;
    Transform* hips = animator ? animator->get_bone_transform(HumanBodyBones::Hips) : nullptr;
    // Without an animator or a hips bone the result is empty and nothing on the character has been
    // changed.
    if (!hips) return parts;
    std::vector<Collider*> colliders;
    active_components_in_children(hips->game_object(), colliders);
    for (Collider* c : colliders) {
        GameObject& o = c->game_object();
        // Disabled colliders and those on other layers are left as they are, with no part or rigid
        // body added.
        if (!c->enabled() || o.layer() != kBodyPartLayer) continue;
        // An object with two colliders comes by twice, so its part is in the result twice; its
        // multiplier is then set to the same value again.
        parts.push_back(&part_on(o));
        make_kinematic(o);
    }
    // Filled by position as head, torso, legs, arms, which is not the order of Zone. All four are
    // floats, so a swapped pair would still compile and give the wrong zone its value.
    const ZoneValues values{HeadValue, TorsoValue, LegValue, ArmValue};
    for (BodyPart* part : parts) apply_zone(*animator, values, *part);
    return parts;
}

void DamageableBody::collect_parts() {
    std::vector<BodyPart*> parts;
    active_components_in_children(game_object(), parts);
    // Emptied first, so a second call replaces the list and does not double it.
    AllParts.clear();
    for (BodyPart* part : parts) AllParts.push_back(part);
}

void DamageableBody::describe(TypeBuilder<DamageableBody>& t) {
    t.field("HeadDamageIntensity", &DamageableBody::HeadDamageIntensity)
        .field("TorsoDamageIntensity", &DamageableBody::TorsoDamageIntensity)
        .field("LegsDamageIntensity", &DamageableBody::LegsDamageIntensity)
        .field("ArmsDamageIntensity", &DamageableBody::ArmsDamageIntensity)
        .readonly("AllParts", &DamageableBody::AllParts)
        .static_op("DistributeDamageableComponentsInTheBody", &DamageableBody::DistributeDamageableComponentsInTheBody);
}

}  // namespace cm
