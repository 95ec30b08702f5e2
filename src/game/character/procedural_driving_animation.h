#pragma once
// procedural_driving_animation.h: holds a driver's hands, feet, knees, head and spine to the vehicle.
#include "character.h"
#include "character_driving.h"
#include "engine/range.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

// The Euler component a spine lean turns: the unit vector along x, y or z.
enum class LeanAxis { X = 0, Y = 1, Z = 2 };
template <> struct EnumRange<LeanAxis> : EnumUpTo<LeanAxis::Z> {};

// A character action: in each IK pass while its character drives, it poses the body on the
// vehicle's IK targets (or the feet on the ground below them at low speed) and leans the spine.
class ProceduralDrivingAnimation : public CharacterAction {
public:
    static void describe(TypeBuilder<ProceduralDrivingAnimation>& t);
    void start() override;
    void on_animator_ik(int layer) override;

    bool Enabled = true;
    bool FootPlacer = false;
    LayerMask GroundLayer = 0;
    bool SpineLean = true;
    float LeanDirection = 0.2f;  // side-lean axis from world up (0) to SidesLeanAxis (1)
    LeanAxis ForwardLeanAxis = LeanAxis::X;
    LeanAxis SidesLeanAxis = LeanAxis::Z;
    bool InvertForwardLean = false;
    bool InvertSideLean = false;

protected:
    // Poses the body for one IK pass; nothing when the character is not in a complete vehicle.
    virtual void DoProceduralDrivingAnimation(Vehicle* vehicle);

    // The framework's IK operations, over the animator.
    void hand_on_target(AvatarIKGoal hand, const Transform& target, float weight);
    void foot_on_target(AvatarIKGoal foot, Vector3 position, Quaternion rotation, float weight, AvatarIKHint knee,
                        Vector3 hint, float hint_weight);
    void head_look_at(Vector3 position, float weight);

private:
    // Which vehicle targets the feet take this pass.
    struct Feet {
        const Transform* left;
        const Transform* right;
    };
    static bool has_all_targets(const Vehicle& vehicle);
    Feet place_feet_on_ground(const Vehicle& vehicle, float speed);
    void lean_spine(const Vehicle& vehicle, float speed);

    Ref<DrivingAbility> drive_ability_;
    Ref<GameObject> left_foot_target_;
    Ref<GameObject> right_foot_target_;
};

}  // namespace cm
