// kes_animator_parameters.cpp: the record of animator names and layers the character brain drives.
#include "character.h"
#include "engine/reflect.h"

namespace cm {

// Registers the animator's layer indices and parameter names as fields of one record, which
// PlayerCharacter holds as animatorParameters and reads whenever it drives its animator.
void KesAnimatorParameters::describe_record(RecordInfo& r) {
    using K = KesAnimatorParameters;
    r.name = "KesAnimatorParameters";
    // PlayerCharacter::on_animator_ik compares its layer with this index and sets the look-at on
    // that layer alone.
    record_field(r, "_BaseLayerIndex", &K::_BaseLayerIndex);
    record_field(r, "_LegsLayerIndex", &K::_LegsLayerIndex);
    record_field(r, "_RightArmLayerIndex", &K::_RightArmLayerIndex);
    record_field(r, "_LeftArmLayerIndex", &K::_LeftArmLayerIndex);
    record_field(r, "_BothArmsLayerIndex", &K::_BothArmsLayerIndex);
    record_field(r, "_SwitchWeaponLayerIndex", &K::_SwitchWeaponLayerIndex);
    // The member's value, not this key, is the name drive_animator hands to the animator, so a
    // differently named parameter needs only a changed value.
    record_field(r, "Moving", &K::Moving);
    record_field(r, "Running", &K::Running);
    // Receives the walk or run speed scaled by the stick: walkSpeed 2 at half push gives 1.
    record_field(r, "Speed", &K::Speed);
    // This and VerticalInput receive the stick's two axes, both zero while the character is not
    // moving.
    record_field(r, "HorizontalInput", &K::HorizontalInput);
    record_field(r, "VerticalInput", &K::VerticalInput);
    record_field(r, "IdleTurn", &K::IdleTurn);
    record_field(r, "MovingTurn", &K::MovingTurn);
    record_field(r, "Grounded", &K::Grounded);
    record_field(r, "Jumping", &K::Jumping);
    // The key is spelled like the member, with one p, unlike isItemEquipped, which feeds it.
    record_field(r, "ItemEquiped", &K::ItemEquiped);
    record_field(r, "FireMode", &K::FireMode);
    record_field(r, "Crouch", &K::Crouch);
    record_field(r, "Prone", &K::Prone);
    record_field(r, "Driving", &K::Driving);
    record_field(r, "Dying", &K::Dying);
    record_field(r, "Punch", &K::Punch);
    record_field(r, "Roll", &K::Roll);
    record_field(r, "ReloadRightWeapon", &K::ReloadRightWeapon);
    record_field(r, "ReloadLeftWeapon", &K::ReloadLeftWeapon);
    record_field(r, "PullWeaponSlider", &K::PullWeaponSlider);
    record_field(r, "LandingIntensity", &K::LandingIntensity);
    record_field(r, "ItemWieldingRightHandPoseID", &K::ItemWieldingRightHandPoseID);
    record_field(r, "ItemWieldingLeftHandPoseID", &K::ItemWieldingLeftHandPoseID);
    record_field(r, "ItemsWieldingIdentifier", &K::ItemsWieldingIdentifier);
}

}  // namespace cm
