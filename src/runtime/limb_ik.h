#pragma once
// limb_ik.h: a rig's limb reaching for a point, and a head turned to look at one.
#include "engine/math.h"
#include "engine/transform.h"

namespace cm::limb_ik {

// Turns upper and then lower so that end, below lower, lands on target, or as near as the
// limb's two lengths reach; the middle joint bends toward pole.
void reach(Transform& upper, Transform& lower, const Transform& end, Vector3 target, Vector3 pole);

// Turns the head by weight (0..1) from where it faces toward at.
void look(Transform& head, Vector3 at, float weight);

}  // namespace cm::limb_ik
