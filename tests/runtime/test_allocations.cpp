// Steady-state frames must not touch the heap: hooks, sequences and delayed calls reuse their buffers.
#include "common/allocation_count.h"
#include "engine/animator.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

class Busy : public Component {
public:
    static void describe(TypeBuilder<Busy>&) {}
    void fixed_update() override { ++fixed; }
    void update() override {
        ++updates;
        transform().set_local_position(transform().local_position() + Vector3{world().delta_time(), 0, 0});
    }
    void late_update() override { ++lates; }
    int64_t fixed = 0, updates = 0, lates = 0;
};

class Pulse : public Component {
public:
    static void describe(TypeBuilder<Pulse>& t) { t.op("Tick", &Pulse::Tick); }
    void Tick() {
        ++ticks;
        invoke("Tick", 0.1);
    }
    Sequence Scaled() {
        for (;;) {
            co_await wait_seconds(0.1);
            ++scaled;
        }
    }
    Sequence Real() {
        for (;;) {
            co_await wait_real_seconds(0.05);
            ++real;
        }
    }
    Sequence EveryFrame() {
        for (;;) {
            co_await next_frame();
            ++frames;
        }
    }
    Sequence FrameEnds() {
        for (;;) {
            co_await end_of_frame();
            ++ends;
        }
    }
    Sequence Once() { co_await next_frame(); }
    Sequence After(double s) { co_await wait_seconds(s); }
    Sequence Zeros() {
        for (;;) {
            co_await wait_seconds(0);
            ++zeros;
        }
    }
    int64_t ticks = 0, scaled = 0, real = 0, frames = 0, ends = 0, zeros = 0;
};

// Counts the passes of its state.
class Stance : public StateMachineBehaviour {
public:
    static void describe(TypeBuilder<Stance>& t) { describe_state(t); }
    void on_state_update(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
    int64_t updates = 0;
};

// Reaches with a hand and turns the head every IK layer.
class Poser : public Component {
public:
    static void describe(TypeBuilder<Poser>&) {}
    void on_animator_ik(int) override {
        ++passes;
        Animator& a = *game_object().get_component<Animator>();
        a.set_ik_position(AvatarIKGoal::RightHand, {0, 1, 1});
        a.set_ik_position_weight(AvatarIKGoal::RightHand, 1);
        a.set_look_at_weight(1);
        a.set_bone_local_rotation(HumanBodyBones::Head, Quaternion::euler({0, 30, 0}));
    }
    int64_t passes = 0;
};

class Allocations : public WorldTest {
protected:
    void register_extra(Registry& r) override {
        register_type<Busy>(r, "Busy");
        register_type<Pulse>(r, "Pulse");
        register_type<Stance>(r, "Stance");
        register_type<Poser>(r, "Poser");
    }
    // A rigged character: a bone per humanoid slot, behaviours of two states, an IK component.
    void rig() {
        GameObject& o = spawn("Hero");
        o.set_active(false);
        Animator& a = o.add_component<Animator>();
        a.ikPassLayers = {0, 1};
        for (int i = 0; i < kHumanBoneCount; ++i) a.humanBones.push_back(&spawn("Bone", &o.transform()));
        stance = &o.add_component<Stance>();
        stance->state = "Idle";
        o.add_component<Stance>().state = "Roll";
        poser = &o.add_component<Poser>();
        o.set_active(true);
    }
    void populate() {
        for (int i = 0; i < 100; ++i) busy.push_back(&spawn("B" + std::to_string(i)).add_component<Busy>());
        for (int i = 0; i < 5; ++i) {
            Pulse& p = spawn("P" + std::to_string(i)).add_component<Pulse>();
            p.start_sequence(p.Scaled());
            p.start_sequence(p.Real());
            p.start_sequence(p.EveryFrame());
            p.start_sequence(p.FrameEnds());
            p.invoke("Tick", 0.1);
            pulses.push_back(&p);
        }
        rig();
    }
    std::vector<Busy*> busy;
    std::vector<Pulse*> pulses;
    Stance* stance = nullptr;
    Poser* poser = nullptr;
};

TEST_F(Allocations, CountingSeesTheEngineAllocate) {
    populate();
    Pulse& p = *pulses.front();
    AllocationCount count;
    p.start_sequence(p.Once());
    spawn("Late");
    EXPECT_GE(count.value(), 2);
}

// Paused, the cursor stays on one bucket: zero waits pass through it every frame beside a wait
// that cannot come due there, and the bucket must not grow with them.
TEST_F(Allocations, PausedZeroWaitsBesideAPendingOneAllocateNothing) {
    constexpr int kSequences = 20, kWarmUp = 100, kFrames = 200;
    Pulse& p = spawn("P").add_component<Pulse>();
    // To a bucket's edge, so the pending wait falls in the cursor's bucket.
    for (int i = 0; i < 4; ++i) world->step(1.0 / 64);
    p.start_sequence(p.After(0.5 / 64));
    for (int i = 0; i < kSequences; ++i) p.start_sequence(p.Zeros());
    world->set_time_scale(0);
    for (int i = 0; i < kWarmUp; ++i) world->step(1.0 / 60);
    long allocated = 0;
    {
        AllocationCount count;
        for (int i = 0; i < kFrames; ++i) world->step(1.0 / 60);
        allocated = count.value();
    }
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(p.zeros, kSequences * (kWarmUp + kFrames));
}

struct SteadyCase {
    const char* name;
    double dt;
    float time_scale;
};
void PrintTo(const SteadyCase& c, std::ostream* os) { *os << c.name; }

class SteadyState : public Allocations, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(SteadyState, FramesAllocateNothingAfterWarmUp) {
    constexpr int kFrames = 200;
    const SteadyCase& c = GetParam();
    populate();
    world->set_time_scale(c.time_scale);
    // Warm-up: every queue and list reaches the size it keeps.
    for (int i = 0; i < 100; ++i) world->step(c.dt);
    const Busy& b = *busy.front();
    const Pulse& p = *pulses.front();
    const int64_t fixed = b.fixed, updates = b.updates, lates = b.lates, ticks = p.ticks, scaled = p.scaled,
                  real = p.real, frames = p.frames, ends = p.ends, stances = stance->updates, poses = poser->passes;
    long allocated = 0;
    {
        AllocationCount count;
        for (int i = 0; i < kFrames; ++i) world->step(c.dt);
        allocated = count.value();
    }
    EXPECT_EQ(allocated, 0);
    // The counted frames did the work: hooks, every kind of wait, the delayed call.
    EXPECT_EQ(b.updates - updates, kFrames);
    EXPECT_EQ(b.lates - lates, kFrames);
    EXPECT_EQ(p.frames - frames, kFrames);
    EXPECT_EQ(p.ends - ends, kFrames);
    EXPECT_EQ(stance->updates - stances, kFrames);
    EXPECT_EQ(poser->passes - poses, 2 * kFrames);
    EXPECT_GT(p.real - real, 0);
    EXPECT_EQ(b.fixed - fixed > 0, c.time_scale > 0);
    EXPECT_EQ(p.ticks - ticks > 0, c.time_scale > 0);
    EXPECT_EQ(p.scaled - scaled > 0, c.time_scale > 0);
}

// 30 fps runs fixed steps most frames; a paused world still runs frame and real-time waits.
const SteadyCase kSteadyCases[] = {
    {"At60fps", 1.0 / 60, 1}, {"At30fps", 1.0 / 30, 1},     {"At144fps", 1.0 / 144, 1},
    {"Paused", 1.0 / 60, 0},  {"DoubleSpeed", 1.0 / 60, 2},
};
INSTANTIATE_TEST_SUITE_P(Rates, SteadyState, ::testing::ValuesIn(kSteadyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cm::test
