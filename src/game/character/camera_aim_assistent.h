#pragma once
// camera_aim_assistent.h: turns the camera's target angles a little toward a tagged target at the screen centre.
#include <string>

#include "character.h"
#include "character_camera.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;
struct RecordInfo;

// Beside the framework's camera controller: each frame a target at the screen centre eases the
// controller's target yaw and pitch toward a point UpOffset above the target's origin.
class CameraAimAssistent : public Component {
public:
    // One target tag and how high above such a target's origin to aim.
    struct TargetTagOffset {
        static void describe_record(RecordInfo& r);
        TargetTagOffset() = default;
        TargetTagOffset(std::string tag, float upOffset) : Tag(std::move(tag)), UpOffset(upOffset) {}
        // The UpOffset of the first entry whose Tag is the object's tag (exact case); 0 without
        // the list, the object or a match.
        static float GetUpOffset(const List<TargetTagOffset>* targetTagList, const GameObject* objectTag);

        std::string Tag = "Enemy";
        float UpOffset = 0;
    };

    static void describe(TypeBuilder<CameraAimAssistent>& t);
    void start() override;
    void update() override;

    float DistanceToDetect = 50;  // length of the screen-centre ray
    float AssistentForce = 3;     // per second
    LayerMask TargetLayer = 0;
    List<TargetTagOffset> TargetsTagsAndOffsets{TargetTagOffset("Enemy", 1)};

private:
    float up_offset() const;
    bool is_target(const GameObject& object) const;
    // Eases the target angles toward the direction from the camera to aim_point.
    void steer_toward(Vector3 aim_point);

    Ref<CameraController> targetCamera;
    List<std::string> AllTags;  // the target tags, fixed at set-up
    Ref<GameObject> ObjectInCameraCenter;
};

}  // namespace cm
