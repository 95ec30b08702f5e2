// camera_aim_assistent.cpp: the screen-centre target, its aim point and the eased target angles.
#include "character/camera_aim_assistent.h"

#include <algorithm>

#include "common/checked.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

// Looks for an object on the camera's screen-centre ray each frame, checks its tag against the
// configured ones and, on a match, turns the controller's target angles part of the way toward a
// point above it. start has to run first, because it finds the controller and copies the tags that
// is_target searches. update stores the object it found, and up_offset reads that stored object to
// pick the height. Only the controller's target yaw and pitch are written here, not the camera's
// transform.
void CameraAimAssistent::TargetTagOffset::describe_record(RecordInfo& r) {
    r.name = "TargetTagOffset";
    record_field(r, "Tag", &TargetTagOffset::Tag);
    record_field(r, "UpOffset", &TargetTagOffset::UpOffset);
}

float CameraAimAssistent::TargetTagOffset::GetUpOffset(const List<TargetTagOffset>* targetTagList,
                                                       const GameObject* objectTag) {
    if (!targetTagList || !objectTag) return 0;
    for (const TargetTagOffset& entry : *targetTagList)
        if (entry.Tag == objectTag->tag()) return entry.UpOffset;
    return 0;
}

void CameraAimAssistent::describe(TypeBuilder<CameraAimAssistent>& t) {
    using C = CameraAimAssistent;
    t.readonly("targetCamera", &C::targetCamera)
        .field("DistanceToDetect", &C::DistanceToDetect)
        .field("AssistentForce", &C::AssistentForce)
        .field("TargetLayer", &C::TargetLayer)
        .field("TargetsTagsAndOffsets", &C::TargetsTagsAndOffsets)
        .readonly("AllTags", &C::AllTags)
        .readonly("ObjectInCameraCenter", &C::ObjectInCameraCenter)
        .readonly("UpOffset", &C::up_offset);
}

void CameraAimAssistent::start() {
    targetCamera = &require<CameraController>(game_object());
    // The tags are copied once, so a tag added to the list later is not aimed at; a changed
    // UpOffset does count at once, since up_offset reads the list itself.
    AllTags.clear();
    for (const TargetTagOffset& entry : TargetsTagsAndOffsets) AllTags.push_back(entry.Tag);
}

// Without its controller (reported at set-up) there is nothing to steer.
void CameraAimAssistent::update() {
    if (!targetCamera) return;
    ObjectInCameraCenter = targetCamera->object_at_screen_center(DistanceToDetect, TargetLayer);
    const GameObject* object = ObjectInCameraCenter.get();
    if (!object || !is_target(*object)) return;
    // The offset runs along this component's own up, not the target's, so a tilted target does not
    // shift it.
    steer_toward(object->transform().position() + transform().up() * up_offset());
}

float CameraAimAssistent::up_offset() const {
    return TargetTagOffset::GetUpOffset(&TargetsTagsAndOffsets, ObjectInCameraCenter.get());
}

bool CameraAimAssistent::is_target(const GameObject& object) const {
    return std::find(AllTags.begin(), AllTags.end(), object.tag()) != AllTags.end();
}

void CameraAimAssistent::steer_toward(Vector3 aim_point) {
    CameraController& controller = *targetCamera;
    const Vector3 direction = (aim_point - controller.camera->transform().position()).normalized();
    const Vector3 angles = Quaternion::look_rotation(direction).euler_angles();
    // Force 3 and a frame of 0.02 s give 0.06, so 6% of the remaining angle is closed; the clamp
    // keeps a long frame from overshooting.
    const float k = clamp01(AssistentForce * world().delta_time());
    controller.targetYaw = lerp_angle(controller.targetYaw, angles.y, k);
    controller.targetPitch = lerp_angle(controller.targetPitch, angles.x, k);
}

}  // namespace cm
