// physics_simulation.cpp: bodies and colliders as Bullet objects: built as they join, placed as
// their transforms move, stepped, written back, and their contacts read from Bullet's manifolds.
#include "runtime/physics_simulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "runtime/physics_contacts.h"
#include "runtime/physics_scene.h"
#include "runtime/physics_shapes.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// Keeps a weightless body's inverse mass finite.
constexpr float kMinMass = 1e-6f;
// A solid pair touches within this gap (Bullet keeps resting bodies about this close).
constexpr float kTouching = 0.005f;
// A trigger pair overlaps past this depth: a capsule standing on the ground only touches it.
constexpr float kOverlapping = 1e-4f;
// Static colliders added before the broad phase is rebalanced, and the leaves below which the
// rebuild pairs them bottom-up.
constexpr int kRebalance = 256;
constexpr int kBottomUp = 8;
// Below these speeds for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.05f, kSleepAngular = 0.05f;

// Bullet's damping keeps (1 - d)^dt of a velocity each step: this d keeps 1 / (1 + drag x dt).
float damping(float drag, float dt) { return drag > 0 ? 1 - std::pow(1 + drag * dt, -1 / dt) : 0.0f; }

btVector3 factors(uint32_t constraints, uint32_t x, uint32_t y, uint32_t z) {
    return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f, constraints & z ? 0.0f : 1.0f};
}

bool same_frame(const btTransform& a, const btTransform& b) {
    constexpr float kSame = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kSame * kSame) return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > kSame * kSame) return false;
    return true;
}

bool is_body(const btCollisionObject* o) { return o->getUserIndex2() == static_cast<int>(ObjectKind::Body); }

}  // namespace

// Only pairs the game can tell apart reach the narrow phase: never two colliders of one body or
// two static ones; a solid pair needs a dynamic body; a trigger meets anything with a body.
struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const Simulation& s) : sim(s) {}
    struct Side {
        int32_t body;
        bool trigger, dynamic;
        uint32_t layers;  // its colliders' layers
    };
    Side side(const btBroadphaseProxy* p) const {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (!is_body(o)) {
            const ColliderRecord& c = sim.collider(o->getUserIndex());
            return {c.body, c.trigger, false, 1u << c.layer};
        }
        uint32_t layers = 0;
        for (int32_t slot : sim.body(o->getUserIndex()).children) layers |= 1u << sim.collider(slot).layer;
        return {o->getUserIndex(), false, true, layers};
    }
    // Some layer of one side meets some layer of the other (the contacts check each collider pair).
    bool layers_meet(uint32_t a, uint32_t b) const {
        for (int i = 0; a; ++i, a >>= 1)
            if ((a & 1u) && (sim.scene_.layer_mask(i) & b)) return true;
        return false;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Side a = side(p0), b = side(p1);
        if (a.body < 0 && b.body < 0) return false;
        if (a.body == b.body) return false;
        if (!(a.trigger || b.trigger || a.dynamic || b.dynamic)) return false;
        return layers_meet(a.layers, b.layers);
    }
    const Simulation& sim;
};

Simulation::Simulation(WorldState& state, const PhysicsScene& scene)
    : state_(state),
      scene_(scene),
      types_{state.registry.find<Rigidbody>(), state.registry.find<BoxCollider>(),
             state.registry.find<SphereCollider>(), state.registry.find<CapsuleCollider>()},
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<PairFilter>(*this)),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    // Gravity, forces and drag are added to the velocities before each step (see apply_settings).
    world_->setGravity({0, 0, 0});
    // Only what moved gets new bounds: static geometry stays put in the broad phase's tree.
    world_->setForceUpdateAllAabbs(false);
    world_->getSolverInfo().m_numIterations = 20;
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
}

Simulation::~Simulation() {
    for (ColliderRecord& c : colliders_)
        if (c.own) leave(*c.own);
    for (BodyRecord& b : bodies_)
        if (b.body) world_->removeRigidBody(b.body.get());
    world_.reset();
}

void Simulation::watch(Transform& t, int by) {
    for (Transform* a = &t; a; a = a->parent()) WorldState::watched(*a) += static_cast<uint32_t>(by);
}

template <class Record> static int32_t take_slot(std::vector<Record>& records, std::vector<int32_t>& free) {
    if (!free.empty()) {
        int32_t slot = free.back();
        free.pop_back();
        return slot;
    }
    records.emplace_back();
    return static_cast<int32_t>(records.size() - 1);
}

void Simulation::add(Rigidbody& rb) {
    int32_t slot = take_slot(bodies_, free_bodies_);
    BodyRecord& b = bodies_[static_cast<size_t>(slot)];
    b.rb = &rb;
    b.object = rb.game_object().id();
    WorldState::physics_slot(rb) = slot;
    unbuilt_bodies_.push_back(slot);
    watch(rb.transform(), 1);
    ++live_bodies_;
}

void Simulation::remove(Rigidbody& rb) {
    int32_t& slot = WorldState::physics_slot(rb);
    if (slot < 0) return;
    BodyRecord& b = bodies_[static_cast<size_t>(slot)];
    const int32_t gone = std::exchange(slot, -1);
    // Its colliders go to the next body up, or become static.
    unbuild(b);
    b = BodyRecord{};
    free_bodies_.push_back(gone);
    watch(rb.transform(), -1);
    --live_bodies_;
}

void Simulation::add(Collider& c) {
    // Kept across disable and enable, so a collider switched off and on between steps stays in its contacts.
    if (uint32_t& serial = WorldState::serial(c); serial == 0) serial = next_serial_++;
    int32_t slot = take_slot(colliders_, free_colliders_);
    ColliderRecord& r = colliders_[static_cast<size_t>(slot)];
    r.collider = &c;
    r.object = c.game_object().id();
    r.order = next_order_++;
    WorldState::physics_slot(c) = slot;
    unbuilt_colliders_.push_back(slot);
    watch(c.transform(), 1);
    ++live_colliders_;
}

void Simulation::remove(Collider& c) {
    int32_t& slot = WorldState::physics_slot(c);
    if (slot < 0) return;
    const int32_t gone = std::exchange(slot, -1);
    ColliderRecord& r = colliders_[static_cast<size_t>(gone)];
    unbuild(r, gone);
    r = ColliderRecord{};
    free_colliders_.push_back(gone);
    watch(c.transform(), -1);
    --live_colliders_;
}

int32_t Simulation::body_slot_of(const Collider& c, const Rigidbody* except) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->game_object().get_component<Rigidbody>(); rb && rb != except)
            if (int32_t slot = WorldState::physics_slot(*rb); slot >= 0) return slot;
    return -1;
}

Collider* Simulation::collider_of(const btCollisionObject* o, int child) const {
    if (!is_body(o)) return collider(o->getUserIndex()).collider;
    const BodyRecord& b = body(o->getUserIndex());
    // A body of one collider has its shape; a compound's contacts name the child.
    if (!b.compound) return b.children.size() == 1 ? collider(b.children[0]).collider : nullptr;
    if (child < 0 || static_cast<size_t>(child) >= b.children.size()) return nullptr;
    return collider(b.children[static_cast<size_t>(child)]).collider;
}

void Simulation::sync() {
    ++syncs_;
    for (size_t i = 0; i < unbuilt_bodies_.size(); ++i) {
        int32_t slot = unbuilt_bodies_[i];
        if (BodyRecord& b = bodies_[static_cast<size_t>(slot)]; b.rb && !b.built) build(b, slot);
    }
    unbuilt_bodies_.clear();
    for (size_t i = 0; i < unbuilt_colliders_.size(); ++i) {
        int32_t slot = unbuilt_colliders_[i];
        if (ColliderRecord& c = colliders_[static_cast<size_t>(slot)]; c.collider && !c.built) attach(slot);
    }
    unbuilt_colliders_.clear();
    place_moved();
    // After a scene's worth of static geometry came, the broad phase's trees are built again
    // from the top, so queries through them stay short.
    if (statics_joined_ >= kRebalance) {
        // Bullet's own optimize() pairs up to 128 leaves bottom-up, cubic in their number.
        for (btDbvt& set : broadphase_->m_sets) set.optimizeTopDown(kBottomUp);
        statics_joined_ = 0;
    }
}

void Simulation::place_moved() {
    // Placing writes no transform, so the list does not grow while it is read.
    for (size_t i = 0; i < moved_.size(); ++i) {
        GameObject* o = state_.world.resolve(moved_[i]);
        if (!o) continue;
        WorldState::moved(o->transform()) = false;
        place(*o);
    }
    moved_.clear();
}

// Everything watched on o and below it, each once per sync, a body before the colliders below it.
void Simulation::place(GameObject& o) {
    walk_.clear();
    walk_.push_back(&o.transform());
    while (!walk_.empty()) {
        Transform* t = walk_.back();
        walk_.pop_back();
        if (WorldState::watched(*t) == 0) continue;
        for (const ComponentPtr& component : t->game_object().components()) {
            const TypeInfo* type = &component->type();
            if (type == types_[0]) {
                auto* rb = static_cast<Rigidbody*>(component.get());
                if (int32_t slot = WorldState::physics_slot(*rb); slot >= 0) place(bodies_[static_cast<size_t>(slot)]);
            } else if (type == types_[1] || type == types_[2] || type == types_[3]) {
                auto* c = static_cast<Collider*>(component.get());
                int32_t slot = WorldState::physics_slot(*c);
                if (slot >= 0 && colliders_[static_cast<size_t>(slot)].placed != syncs_)
                    place(colliders_[static_cast<size_t>(slot)], slot);
            }
        }
        for (int k = t->child_count() - 1; k >= 0; --k) walk_.push_back(t->child(k));
    }
}

void Simulation::place(BodyRecord& b) {
    if (!b.body || !b.built) return;
    const Transform::Pose pose = b.rb->transform().world_pose();
    if (pose.position == b.pose_out.position && pose.rotation == b.pose_out.rotation) return;
    // Code moved a dynamic body: it goes there, keeping its velocity.
    b.pose_out = pose;
    const btTransform tr = bullet_frame(pose.position, pose.rotation) * b.offset;
    b.body->setWorldTransform(tr);
    b.body->setInterpolationWorldTransform(tr);
    b.body->activate(true);
    world_->updateSingleAabb(b.body.get());
}

void Simulation::place(ColliderRecord& c, int32_t slot) {
    if (!c.built) return;
    c.placed = syncs_;
    const Transform::Pose pose = c.collider->transform().world_pose();
    if (!(shape_extent(*c.collider, pose.scale) == c.built_extent)) {
        attach(slot);
        return;
    }
    const btTransform tr = collider_frame(*c.collider, pose);
    if (c.child >= 0) {
        BodyRecord& b = bodies_[static_cast<size_t>(c.body)];
        const Transform::Pose body_pose = b.rb->transform().world_pose();
        // Recomputed from the world poses the frame carries rounding: only a real move reshapes.
        const btTransform local = bullet_frame(body_pose.position, body_pose.rotation).inverse() * tr;
        if (!same_frame(local, c.local)) reshape(b);
        return;
    }
    c.own->setWorldTransform(tr);
    c.own->setInterpolationWorldTransform(tr);
    world_->updateSingleAabb(c.own.get());
}

void Simulation::build(BodyRecord& b, int32_t slot) {
    Rigidbody& rb = *b.rb;
    b.built = true;
    b.kinematic = rb.isKinematic;
    b.settings = {};
    b.asleep = false;
    if (!b.kinematic) {
        b.compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, kMinMass), nullptr, b.compound.get());
        info.m_friction = 0;
        info.m_restitution = 0;
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
        b.offset.setIdentity();
        b.pose_out = rb.transform().world_pose();
        b.body->setWorldTransform(bullet_frame(b.pose_out.position, b.pose_out.rotation));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        b.body->setUserIndex(slot);
        b.body->setUserIndex2(static_cast<int>(ObjectKind::Body));
        // Both velocities are given before the first step, with its frozen axes.
        b.velocity_out = rb.velocity;
        b.angular_out = {};
        world_->addRigidBody(b.body.get());
        // Applied in full before the first step.
        b.settings.mass = -1;
    }
    // The colliders already built below it that are now its own.
    walk_.clear();
    walk_.push_back(&rb.transform());
    std::vector<int32_t> adopted;
    while (!walk_.empty()) {
        Transform* t = walk_.back();
        walk_.pop_back();
        if (WorldState::watched(*t) == 0) continue;
        for (const ComponentPtr& component : t->game_object().components())
            if (auto* c = dynamic_cast<Collider*>(component.get()))
                if (int32_t cs = WorldState::physics_slot(*c);
                    cs >= 0 && colliders_[static_cast<size_t>(cs)].built && body_slot_of(*c, nullptr) == slot)
                    adopted.push_back(cs);
        for (int k = t->child_count() - 1; k >= 0; --k) walk_.push_back(t->child(k));
    }
    for (int32_t cs : adopted) attach(cs);
}

void Simulation::unbuild(BodyRecord& b) {
    if (!b.built) return;
    std::vector<int32_t> members = std::move(b.members);
    b.members.clear();
    for (int32_t slot : members) unbuild(colliders_[static_cast<size_t>(slot)], slot);
    if (b.body) world_->removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    b.children.clear();
    b.built = false;
    for (int32_t slot : members)
        if (colliders_[static_cast<size_t>(slot)].collider) attach(slot);
}

void Simulation::attach(int32_t slot) {
    ColliderRecord& c = colliders_[static_cast<size_t>(slot)];
    unbuild(c, slot);
    Collider& collider = *c.collider;
    c.body = body_slot_of(collider, nullptr);
    BodyRecord* b = c.body >= 0 ? &bodies_[static_cast<size_t>(c.body)] : nullptr;
    if (b && !b->built) {
        // Its body is built later in this sync and takes it then.
        c.body = -1;
        b = nullptr;
    }
    c.trigger = collider.isTrigger;
    c.layer = collider.game_object().layer();
    const Transform::Pose pose = collider.transform().world_pose();
    c.built_extent = shape_extent(collider, pose.scale);
    c.shape = make_shape(collider.shape(), c.built_extent);
    const btTransform tr = collider_frame(collider, pose);
    c.built = true;
    c.placed = syncs_;
    if (b) b->members.push_back(slot);
    if (b && b->body && !c.trigger) {
        c.child = static_cast<int>(b->children.size());
        b->children.push_back(slot);
        reshape(*b);
        return;
    }
    c.own = std::make_unique<btCollisionObject>();
    c.own->setCollisionShape(c.shape.get());
    c.own->setWorldTransform(tr);
    c.own->setInterpolationWorldTransform(tr);
    int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.own->setCollisionFlags(flags);
    // Static ones rest; a body's are moved by code at any time, so they never sleep.
    c.own->setActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.own->setFriction(0);
    c.own->setRestitution(0);
    c.own->setUserIndex(slot);
    c.own->setUserIndex2(static_cast<int>(ObjectKind::Collider));
    join(*c.own, b == nullptr);
}

// Wakes the dynamic bodies whose bounds meet these, so nothing rests on what has gone.
struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (is_body(o)) o->activate(true);
        return true;
    }
};

void Simulation::unbuild(ColliderRecord& c, int32_t slot) {
    if (!c.built) return;
    if (c.body >= 0) std::erase(bodies_[static_cast<size_t>(c.body)].members, slot);
    if (c.child >= 0) {
        BodyRecord& b = bodies_[static_cast<size_t>(c.body)];
        std::erase(b.children, slot);
        c.child = -1;
        reshape(b);
        b.body->activate(true);
    } else if (c.own) {
        btVector3 lo, hi;
        c.own->getCollisionShape()->getAabb(c.own->getWorldTransform(), lo, hi);
        leave(*c.own);
        WakeBodies wake;
        broadphase_->aabbTest(lo, hi, wake);
        c.own.reset();
    }
    c.shape.reset();
    c.child = -1;
    c.built = false;
}

// One solid collider is the body's own shape, the body's frame at the collider's centre (so its
// contacts are found as early as any shape's); more than one make a compound about the object.
void Simulation::reshape(BodyRecord& b) {
    world_->removeRigidBody(b.body.get());
    const Transform::Pose pose = b.rb->transform().world_pose();
    const btTransform object = bullet_frame(pose.position, pose.rotation);
    b.compound.reset();
    b.offset.setIdentity();
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderRecord& c = colliders_[static_cast<size_t>(b.children[i])];
        c.child = static_cast<int>(i);
        c.local = object.inverse() * collider_frame(*c.collider, c.collider->transform().world_pose());
    }
    if (b.children.size() == 1) {
        const ColliderRecord& c = colliders_[static_cast<size_t>(b.children[0])];
        b.offset = c.local;
        b.body->setCollisionShape(c.shape.get());
    } else {
        b.compound = std::make_unique<btCompoundShape>();
        for (int32_t slot : b.children) {
            const ColliderRecord& c = colliders_[static_cast<size_t>(slot)];
            b.compound->addChildShape(c.local, c.shape.get());
        }
        b.body->setCollisionShape(b.compound.get());
    }
    const btTransform frame = object * b.offset;
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    update_mass(b);
    world_->addRigidBody(b.body.get());
}

// A static collider is in the broad phase only: the world's own per-step passes (bounds, islands,
// kinematic state) walk its object list, which so holds only what can move.
void Simulation::join(btCollisionObject& o, bool fixed) {
    if (!fixed) {
        world_->addCollisionObject(&o);
        return;
    }
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    o.setBroadphaseHandle(broadphase_->createProxy(
        lo - reach, hi + reach, o.getCollisionShape()->getShapeType(), &o, btBroadphaseProxy::StaticFilter,
        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter, dispatcher_.get()));
    ++statics_joined_;
}

void Simulation::leave(btCollisionObject& o) {
    if (o.getWorldArrayIndex() >= 0) {
        world_->removeCollisionObject(&o);
        return;
    }
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        broadphase_->destroyProxy(proxy, dispatcher_.get());
        o.setBroadphaseHandle(nullptr);
    }
}

void Simulation::update_mass(BodyRecord& b) {
    if (!b.body) return;
    const float mass = std::max(b.rb->mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (!b.children.empty()) b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    b.body->setMassProps(mass, inertia);
    b.body->updateInertiaTensor();
    // A continuous body is swept along each step once it moves more than half its size.
    btVector3 centre;
    btScalar radius = 0;
    if (!b.children.empty()) b.body->getCollisionShape()->getBoundingSphere(centre, radius);
    const bool swept = b.rb->collisionDetectionMode != CollisionDetectionMode::Discrete;
    b.body->setCcdMotionThreshold(swept ? radius * 0.5f : 0.0f);
    b.body->setCcdSweptSphereRadius(swept ? radius * 0.4f : 0.0f);
    if (b.body->getBroadphaseHandle()) world_->updateSingleAabb(b.body.get());
}

void Simulation::apply_settings(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic) {
        unbuild(b);
        build(b, WorldState::physics_slot(rb));
    }
    Vector3& force = WorldState::force(rb);
    if (!b.body) {
        force = {};
        return;
    }
    btRigidBody& body = *b.body;
    const BodySettings s{rb.mass, rb.drag, rb.angularDrag, rb.useGravity, rb.constraints, rb.collisionDetectionMode};
    if (!(s == b.settings)) {
        b.settings = s;
        update_mass(b);
        body.setDamping(0, damping(std::max(rb.angularDrag, 0.0f), step_dt_));
        body.setLinearFactor(factors(rb.constraints, FreezePositionX, FreezePositionY, FreezePositionZ));
        body.setAngularFactor(factors(rb.constraints, FreezeRotationX, FreezeRotationY, FreezeRotationZ));
        body.activate(true);
    }
    const bool forced = !(force == Vector3{});
    if (forced || !(rb.velocity == b.velocity_out) || !(rb.angularVelocity == b.angular_out)) body.activate(true);
    // Bullet's factors hold back what it adds to a velocity, not what is set: set ones are held here.
    if (!(rb.angularVelocity == b.angular_out))
        body.setAngularVelocity(bullet(scale(rb.angularVelocity, from_bullet(body.getAngularFactor()))));
    // The step's velocity as the engine has always integrated it: forces, gravity, then drag
    // as v / (1 + drag x dt) (stable for any drag); Bullet then moves the body with it.
    Vector3 v = rb.velocity;
    if (body.isActive()) {
        if (rb.mass > 0) v += force * (step_dt_ / rb.mass);
        if (rb.useGravity) v += Physics::kGravity * step_dt_;
        v = scale(v * (1 / (1 + std::max(rb.drag, 0.0f) * step_dt_)), from_bullet(body.getLinearFactor()));
        body.setLinearVelocity(bullet(v));
    }
    force = {};
    b.velocity_before = v;
    b.velocity_out = rb.velocity;
    b.angular_out = rb.angularVelocity;
}

void Simulation::step(float dt, ContactTracker& tracker) {
    step_dt_ = dt;
    sync();
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (BodyRecord& b = bodies_[i]; b.rb && b.built) apply_settings(b);
    world_->stepSimulation(dt, 0, dt);
    write_back();
    gather(tracker);
}

// Bodies Bullet moved this step go back to their objects; a sleeping body stays as it lies.
void Simulation::write_back() {
    for (BodyRecord& b : bodies_) {
        if (!b.rb || !b.body) continue;
        const bool active = b.body->isActive();
        if (!active && b.asleep) continue;
        b.asleep = !active;
        Rigidbody& rb = *b.rb;
        const btTransform tr = b.body->getWorldTransform() * b.offset.inverse();
        Transform& t = rb.transform();
        t.set_position_and_rotation(from_bullet(tr.getOrigin()), from_bullet(tr.getRotation()));
        b.pose_out = t.world_pose();
        rb.velocity = b.velocity_out = from_bullet(b.body->getLinearVelocity());
        rb.angularVelocity = b.angular_out = from_bullet(b.body->getAngularVelocity());
    }
}

void Simulation::gather(ContactTracker& tracker) {
    auto side = [&](const btCollisionObject* o, int child, ContactSide& out, Vector3& velocity) {
        Collider* c = collider_of(o, child);
        if (!c) return false;
        const ColliderRecord& r = collider(WorldState::physics_slot(*c));
        const BodyRecord* b = r.body >= 0 ? &body(r.body) : nullptr;
        out = {c, b ? b->rb : nullptr, r.object, b ? b->object : ObjectId{}, WorldState::serial(*c)};
        velocity = !b ? Vector3{} : b->body ? b->velocity_before : b->rb->velocity;
        return true;
    };
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
        btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject *a = m.getBody0(), *b = m.getBody1();
        // Bodies moved after the contacts were found: measure them where they are now.
        if ((is_body(a) && a->isActive()) || (is_body(b) && b->isActive()))
            m.refreshContactPoints(a->getWorldTransform(), b->getWorldTransform());
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        for (int k = 0; k < m.getNumContacts(); ++k) {
            const btManifoldPoint& p = m.getContactPoint(k);
            if (trigger ? p.getDistance() > -kOverlapping : p.getDistance() > kTouching) continue;
            ContactSide sa, sb;
            Vector3 va, vb;
            if (!side(a, p.m_index0, sa, va) || !side(b, p.m_index1, sb, vb)) break;
            const int la = collider(WorldState::physics_slot(*sa.collider)).layer;
            const int lb = collider(WorldState::physics_slot(*sb.collider)).layer;
            if (scene_.layers_meet(la, lb)) tracker.add(sa, sb, trigger, vb - va);
            break;
        }
    }
}

}  // namespace cm
