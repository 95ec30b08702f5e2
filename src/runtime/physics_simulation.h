#pragma once
// physics_simulation.h: the bodies and colliders as Bullet objects, kept in step with the components.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/physics.h"
#include "runtime/host.h"

namespace cm {

class ContactTracker;
class PhysicsScene;

// What a Bullet object stands for: a collider of its own, or a dynamic body's compound.
enum class ObjectKind : int { Collider = 0, Body = 1 };

struct ColliderRecord {
    Collider* collider = nullptr;  // null: a free slot
    ObjectId object;
    int32_t body = -1;  // the slot of the body it belongs to; -1 while static
    bool built = false;
    bool trigger = false;
    int layer = 0;   // its object's layer as it joined
    int child = -1;  // its place among its dynamic body's shapes; -1 for an object of its own
    btTransform local = btTransform::getIdentity();  // its frame in the body's object, as a body's shape
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own;  // its object, unless it is a compound child
    Vector3 built_extent{};                  // the scaled size its shape was made for
    uint64_t order = 0;                      // when it joined, for the overlap list
    uint32_t placed = 0;                     // the sync that last placed it
};

// The settings of a Rigidbody as Bullet was last given them.
struct BodySettings {
    float mass = 0, drag = 0, angular_drag = 0;
    bool gravity = false;
    uint32_t constraints = 0;
    CollisionDetectionMode mode = CollisionDetectionMode::Discrete;
    bool operator==(const BodySettings&) const = default;
};

struct BodyRecord {
    Rigidbody* rb = nullptr;  // null: a free slot
    ObjectId object;
    bool built = false;
    bool kinematic = false;
    std::unique_ptr<btCompoundShape> compound;        // for none or several solid colliders
    std::unique_ptr<btRigidBody> body;                // while dynamic
    btTransform offset = btTransform::getIdentity();  // the body's frame in its object's
    std::vector<int32_t> children;                    // its solid collider slots, by compound child index
    std::vector<int32_t> members;                     // every collider slot that belongs to it
    BodySettings settings;
    Vector3 velocity_out{}, angular_out{};  // what the last write-back left in the component
    Vector3 velocity_before{};              // at the start of the last step
    Transform::Pose pose_out{};             // the pose the last write-back gave the object
    bool asleep = false;
};

// Bullet's world and our records of what is in it.
class Simulation {
public:
    Simulation(WorldState& state, const PhysicsScene& scene);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void moved(Transform& t) { moved_.push_back(t.game_object().id()); }

    // Brings Bullet in line with the components: new members, settings, moved transforms.
    void sync();
    // One step of dt; then the moved bodies go back to their transforms and the contacts to tracker.
    void step(float dt, ContactTracker& tracker);
    bool empty() const { return live_colliders_ == 0 && live_bodies_ == 0; }

    btDiscreteDynamicsWorld& world() { return *world_; }
    const ColliderRecord& collider(int32_t slot) const { return colliders_[static_cast<size_t>(slot)]; }
    const BodyRecord& body(int32_t slot) const { return bodies_[static_cast<size_t>(slot)]; }
    // The collider a Bullet object and compound child index stand for; null for none.
    Collider* collider_of(const btCollisionObject* o, int child) const;
    // The colliders a Bullet object stands for (one, or a compound's children).
    template <class F> void each_collider(const btCollisionObject* o, F&& f) const {
        if (o->getUserIndex2() == static_cast<int>(ObjectKind::Body)) {
            for (int32_t slot : body(o->getUserIndex()).children) f(collider(slot));
        } else {
            f(collider(o->getUserIndex()));
        }
    }

    // Calls f(object) for each Bullet object whose bounds meet the box.
    template <class F> void objects_in(const btVector3& lo, const btVector3& hi, F&& f) {
        Leaves<F> leaves(f);
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (btDbvt& set : broadphase_->m_sets) set.collideTVNoStackAlloc(set.m_root, box, stack_, leaves);
    }
    // The same for the bounds a ray from `from` along unit for length crosses.
    template <class F> void objects_along(const btVector3& from, const btVector3& unit, float length, F&& f) {
        Leaves<F> leaves(f);
        btVector3 inverse;
        unsigned signs[3];
        for (int i = 0; i < 3; ++i) {
            inverse[i] = unit[i] == 0 ? BT_LARGE_FLOAT : 1 / unit[i];
            signs[i] = inverse[i] < 0;
        }
        for (btDbvt& set : broadphase_->m_sets)
            set.rayTestInternal(set.m_root, from, from + unit * length, inverse, signs, length, btVector3(0, 0, 0),
                                btVector3(0, 0, 0), stack_, leaves);
    }

private:
    friend struct PairFilter;
    // Bullet's tree walk handing each leaf's object to f.
    template <class F> struct Leaves : btDbvt::ICollide {
        explicit Leaves(F& fn) : f(fn) {}
        void Process(const btDbvtNode* leaf) override {
            f(static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject));
        }
        F& f;
    };
    void build(BodyRecord& b, int32_t slot);
    void build(ColliderRecord& c, int32_t slot);
    void unbuild(ColliderRecord& c, int32_t slot);
    void unbuild(BodyRecord& b);
    // Puts the collider into its body (or none) as things stand, its shape made afresh.
    void attach(int32_t slot);
    void reattach_members(BodyRecord& b);
    void apply_settings(BodyRecord& b);
    void place_moved();
    void place(GameObject& o);
    void place(ColliderRecord& c, int32_t slot);
    void place(BodyRecord& b);
    void join(btCollisionObject& o, bool fixed);
    void leave(btCollisionObject& o);
    void reshape(BodyRecord& b);
    void update_mass(BodyRecord& b);
    void write_back();
    void gather(ContactTracker& tracker);
    int32_t body_slot_of(const Collider& c, const Rigidbody* except) const;
    // Keeps the watch counts of a participant's transform and its parents.
    static void watch(Transform& t, int by);

    WorldState& state_;
    const PhysicsScene& scene_;
    // Rigidbody and the three colliders, told apart by type on the walks over what moved.
    const TypeInfo* types_[4];
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<ColliderRecord> colliders_;
    std::vector<BodyRecord> bodies_;
    std::vector<int32_t> free_colliders_, free_bodies_;
    std::vector<int32_t> unbuilt_colliders_, unbuilt_bodies_;
    std::vector<ObjectId> moved_;
    std::vector<Transform*> walk_;
    btAlignedObjectArray<const btDbvtNode*> stack_;  // the queries' tree walks, kept between them
    size_t live_colliders_ = 0, live_bodies_ = 0;
    uint32_t next_serial_ = 1;
    uint64_t next_order_ = 1;
    uint32_t syncs_ = 0;
    int statics_joined_ = 0;
    float step_dt_ = 0.02f;
};

}  // namespace cm
