// Timed sequences and delayed calls: when they resume, and when they end.
#include <cmath>
#include <limits>

#include "world_fixture.h"

namespace cm::test {
namespace {

// Records the frame at which each step of its sequences ran.
class Timed : public Component {
public:
    static void describe(TypeBuilder<Timed>& t) { t.op("Mark", &Timed::Mark).op("Chain", &Timed::Chain); }

    void Mark() { marks.push_back(world().frame_count()); }

    Sequence Scaled(double s) {
        Mark();
        co_await wait_seconds(s);
        Mark();
    }
    Sequence Real(double s) {
        co_await wait_real_seconds(s);
        Mark();
    }
    Sequence Ticker(std::vector<int64_t>* out, int n) {
        for (int i = 0; i < n; ++i) {
            co_await next_frame();
            out->push_back(world().frame_count());
        }
    }
    Sequence StopsAll() {
        co_await wait_seconds(0.5);
        Mark();
        stop_all_sequences();
        // Runs on to the next wait, then ends there.
        Mark();
        co_await next_frame();
        Mark();
    }
    Sequence Chain() {
        co_await wait_seconds(0.1);
        start_sequence(Scaled(0.2));
        Mark();
    }
    Sequence Counted(int* resumes, double s) {
        for (;;) {
            co_await wait_seconds(s);
            ++*resumes;
        }
    }
    Sequence Labeled(std::vector<std::string>* out, std::string label, double s) {
        co_await wait_seconds(s);
        out->push_back(label);
    }
    Sequence AtEnd(std::vector<std::string>* out) {
        out->push_back("begin");
        co_await end_of_frame();
        out->push_back("end-of-frame");
    }
    void late_update() override {
        if (log) log->push_back("late_update");
    }
    Sequence Child(double s, bool fault) {
        Mark();
        if (s > 0) co_await wait_seconds(s);
        if (fault) missing->checked();
        Mark();
    }
    Sequence Parent(double s, bool fault) {
        co_await Child(s, fault);
        Mark();
        co_await wait_seconds(0.5);
        Mark();
    }
    Ref<GameObject>* missing = nullptr;

    bool sequences_done() const { return WorldState::of(world()).scheduler.running_count() == 0; }
    std::vector<int64_t> marks;
    std::vector<std::string>* log = nullptr;
};

class Sequences : public WorldTest {
protected:
    void register_extra(Registry& r) override { register_type<Timed>(r, "Timed"); }
    Timed& timed() {
        if (!timed_) timed_ = &spawn("T").add_component<Timed>();
        return *timed_;
    }
    Timed* timed_ = nullptr;
};

TEST_F(Sequences, ScaledWaitResumesAtTheFirstFrameReachingItsTime) {
    struct Case {
        double seconds;
        int64_t frames;
    };
    // 0.95 s at 60 fps is exactly 57 frames; a wait of 0 or less still yields one frame; waits
    // past the first 4 s are kept apart until they come near.
    for (Case c : {Case{2.0, 120}, Case{0.95, 57}, Case{1.0 / 60, 1}, Case{0.0, 1}, Case{0.02, 2}, Case{-1.0, 1},
                   Case{1e-7, 1}, Case{4.0 + 1.0 / 60, 241}, Case{10.0, 600}}) {
        Timed& t = spawn("T").add_component<Timed>();
        t.start_sequence(t.Scaled(c.seconds));
        frame(static_cast<int>(c.frames) + 5);
        ASSERT_EQ(t.marks.size(), 2u) << c.seconds;
        EXPECT_EQ(t.marks[1] - t.marks[0], c.frames) << c.seconds;
    }
}

TEST_F(Sequences, WaitsThatNeverEndStandStill) {
    for (double s : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        Timed& t = spawn("T").add_component<Timed>();
        t.start_sequence(t.Scaled(s));
        frame(300);
        EXPECT_EQ(t.marks.size(), 1u) << s;
    }
    auto& t = timed();
    t.start_sequence(t.Scaled(0.5));
    frame(30);
    EXPECT_EQ(t.marks.size(), 2u) << "a wait behind them still ends";
}

TEST_F(Sequences, ChainedWaitsDoNotDrift) {
    struct Case {
        double step, seconds;
        int frames, resumes;
    };
    // 0.05 s is exactly 3 frames at 60 fps; waits shorter than a frame resume every frame.
    for (Case c :
         {Case{1.0 / 60, 0.05, 600, 200}, Case{1.0 / 256, 1.0 / 512, 512, 512}, Case{1.0 / 60, 1.0 / 600, 120, 120}}) {
        Timed& t = spawn("T").add_component<Timed>();
        int resumes = 0;
        t.start_sequence(t.Counted(&resumes, c.seconds));
        for (int i = 0; i < c.frames; ++i) world->step(c.step);
        EXPECT_EQ(resumes, c.resumes) << c.seconds;
        t.stop_all_sequences();
    }
}

// Waits that end in the same frame resume by due time, then in the order they were asked. Frames
// of 1/64 s keep every time exact; groups of one and of five take both ways of ordering a frame.
TEST_F(Sequences, WaitsEndingInOneFrameResumeByDueThenByAsking) {
    struct Ask {
        int frame;
        const char* label;
        double seconds;
    };
    constexpr double kStep = 1.0 / 64, kTick = 1.0 / 256;
    const std::vector<Ask> asks = {
        {0, "a", 1 + 3 * kTick}, {0, "b", 1 + kTick},     {0, "f", 1 + 2 * kTick},
        {1, "c", 1 - 3 * kTick}, {1, "d", 1 - 2 * kTick}, {2, "e", 1 - 5 * kTick},
    };
    for (int group : {1, 5}) {
        auto& t = timed();
        std::vector<std::string> resumed;
        const double start = world->time();
        for (int f = 0; f < 3; ++f) {
            for (const Ask& a : asks)
                for (int i = 0; a.frame == f && i < group; ++i)
                    t.start_sequence(t.Labeled(&resumed, a.label, a.seconds));
            world->step(kStep);
        }
        while (resumed.empty() && world->time() < start + 2) world->step(kStep);
        std::vector<std::string> expected;
        for (const char* l : {"b", "c", "f", "d", "a", "e"}) expected.insert(expected.end(), group, l);
        EXPECT_EQ(resumed, expected) << "groups of " << group;
    }
}

// Zero and negative waits all resume in the next frame, by due then by asking, whether they
// are asked in due order or not.
TEST_F(Sequences, AlreadyDueWaitsResumeNextFrameByDueThenByAsking) {
    struct Ask {
        const char* label;
        double seconds;
    };
    const std::vector<std::vector<Ask>> cases = {
        {{"a", -1}, {"b", 0}, {"c", 0}},
        {{"late", 0}, {"early", -1}, {"mid", -0.5}, {"late2", 0}},
    };
    const std::vector<std::vector<std::string>> expected = {{"a", "b", "c"}, {"early", "mid", "late", "late2"}};
    for (size_t i = 0; i < cases.size(); ++i) {
        auto& t = timed();
        std::vector<std::string> resumed;
        for (const Ask& a : cases[i]) t.start_sequence(t.Labeled(&resumed, a.label, a.seconds));
        EXPECT_TRUE(resumed.empty());
        world->step(1.0 / 60);
        EXPECT_EQ(resumed, expected[i]) << "case " << i;
    }
}

// Frames of 1/256 s stop partway through a bucket of 1/64 s: a zero wait asked then joins the
// cursor's bucket, which still holds a wait due later in it (and, second case, one already taken).
TEST_F(Sequences, AZeroWaitKeepsTheWaitsLeftInTheCursorsBucket) {
    struct Ask {
        const char* label;
        double seconds;
    };
    constexpr double kStep = 1.0 / 256, kBucket = 1.0 / 64;
    const std::vector<std::vector<Ask>> cases = {
        {{"mid", 0.75 * kBucket}},
        {{"early", 0.1 * kBucket}, {"mid", 0.75 * kBucket}},
    };
    for (const auto& asks : cases) {
        auto& t = timed();
        std::vector<std::string> resumed;
        // Start on a bucket's edge, so every wait falls in the same bucket.
        while (std::fmod(world->time(), kBucket) != 0) world->step(kStep);
        for (const Ask& a : asks) t.start_sequence(t.Labeled(&resumed, a.label, a.seconds));
        world->step(kStep);
        t.start_sequence(t.Labeled(&resumed, "zero", 0));
        for (int i = 0; i < 4; ++i) world->step(kStep);
        std::vector<std::string> expected;
        for (const Ask& a : asks)
            if (a.seconds < kStep) expected.emplace_back(a.label);
        expected.insert(expected.end(), {"zero", "mid"});
        EXPECT_EQ(resumed, expected) << asks.size() << " waits before the zero one";
    }
}

TEST_F(Sequences, TimeScaleZeroStopsScaledWaitsButNotRealOnes) {
    auto& t = timed();
    t.start_sequence(t.Scaled(1.0));
    t.start_sequence(t.Real(1.0));
    world->set_time_scale(0);
    frame(120);
    ASSERT_EQ(t.marks.size(), 2u);  // the scaled start mark and the real-time resume
    EXPECT_EQ(t.marks[1] - t.marks[0], 60);
    world->set_time_scale(1);
    frame(59);
    EXPECT_EQ(t.marks.size(), 2u);
    frame(1);
    EXPECT_EQ(t.marks.size(), 3u);
}

// The new sequence takes the stopped one's frame and slot: the old wait must not wake it.
TEST_F(Sequences, AStoppedSequencesWaitDoesNotWakeTheOneInItsPlace) {
    auto& t = timed();
    t.start_sequence(t.Scaled(1.0));
    t.stop_all_sequences();
    t.start_sequence(t.Scaled(2.0));
    frame(61);
    EXPECT_EQ(t.marks.size(), 2u) << "woken by the stopped sequence's wait";
    frame(60);
    EXPECT_EQ(t.marks.size(), 3u);
}

TEST_F(Sequences, TwoSequencesOnOneComponentRunIndependently) {
    auto& t = timed();
    std::vector<int64_t> a, b;
    t.start_sequence(t.Ticker(&a, 3));
    frame();
    t.start_sequence(t.Ticker(&b, 2));
    frame(5);
    int64_t f0 = a.front();
    EXPECT_EQ(a, (std::vector<int64_t>{f0, f0 + 1, f0 + 2}));
    EXPECT_EQ(b, (std::vector<int64_t>{f0 + 1, f0 + 2}));
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 0u);
}

TEST_F(Sequences, StopAllFromInsideEndsEveryOneAtItsNextWait) {
    auto& t = timed();
    std::vector<int64_t> ticks;
    t.start_sequence(t.Ticker(&ticks, 1000));
    t.start_sequence(t.StopsAll());
    frame(29);
    size_t before = ticks.size();
    frame(1);  // 0.5 s: the stop
    EXPECT_EQ(t.marks.size(), 2u);
    frame(10);
    EXPECT_EQ(t.marks.size(), 2u);
    EXPECT_LE(ticks.size(), before + 1);
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 0u);
}

TEST_F(Sequences, StopSequenceEndsOnlyThatOneAndOnlyForItsOwner) {
    auto& t = timed();
    Timed& other = spawn("Other").add_component<Timed>();
    std::vector<int64_t> kept, stopped, foreign;
    t.start_sequence(t.Ticker(&kept, 10));
    const SequenceId id = t.start_sequence(t.Ticker(&stopped, 10));
    other.start_sequence(other.Ticker(&foreign, 10));
    frame(2);
    other.stop_sequence(id);  // not its own: nothing happens
    frame();
    EXPECT_EQ(stopped.size(), 3u);
    t.stop_sequence(id);
    frame(3);
    EXPECT_EQ(stopped.size(), 3u);
    EXPECT_EQ(kept.size(), 6u);
    EXPECT_EQ(foreign.size(), 6u);
    // The ended id names nothing now, not the sequence that takes its slot next.
    std::vector<int64_t> successor;
    t.start_sequence(t.Ticker(&successor, 2));
    t.stop_sequence(id);
    frame(2);
    EXPECT_EQ(successor.size(), 2u);
}

TEST_F(Sequences, ASequenceThatStartsAnotherAndEndsItself) {
    auto& t = timed();
    t.start_sequence(t.Chain());
    frame(6);  // 0.1 s: Chain starts Scaled, which marks at once, then Chain marks and ends
    ASSERT_EQ(t.marks.size(), 2u);
    EXPECT_EQ(t.marks[0], t.marks[1]);
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 1u);
    frame(12);
    EXPECT_EQ(t.marks.size(), 3u);
    EXPECT_EQ(t.marks[2] - t.marks[0], 12);
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 0u);
}

TEST_F(Sequences, SequencesEndWithTheirComponent) {
    auto& t = timed();
    std::vector<int64_t> ticks;
    t.start_sequence(t.Ticker(&ticks, 1000));
    frame(3);
    world->destroy(t.game_object());
    frame(3);
    // The object goes at the end of the next frame, which still ticks once.
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 0u);
}

TEST_F(Sequences, EndOfFrameResumesAfterLateUpdate) {
    auto& t = timed();
    std::vector<std::string> log;
    frame();
    t.log = &log;
    t.start_sequence(t.AtEnd(&log));
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "late_update", "end-of-frame"}));
}

TEST_F(Sequences, DelayedCallRunsTheOperationByNameOnScaledTime) {
    auto& t = timed();
    t.invoke("Mark", 1.0);
    world->set_time_scale(0);
    frame(100);
    EXPECT_TRUE(t.marks.empty());
    world->set_time_scale(1);
    frame(59);
    EXPECT_TRUE(t.marks.empty());
    frame(1);
    EXPECT_EQ(t.marks.size(), 1u);
}

TEST_F(Sequences, DelayedCallsOfADestroyedOwnerOrAnUnknownNameDoNothing) {
    LogCapture cap(world->log());
    auto& t = timed();
    t.invoke("NoSuchOp", 0.1);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
    t.invoke("Mark", 0.1);
    GameObject& other = spawn("U");
    auto& u = other.add_component<Timed>();
    u.invoke("Mark", 0.1);
    world->destroy_immediate(other);
    frame(10);
    EXPECT_EQ(t.marks.size(), 1u);
}

TEST_F(Sequences, OperationReturningASequenceStartsItWhenCalledByName) {
    auto& t = timed();
    t.type().op("Chain")->call(t, {});
    frame(20);
    EXPECT_EQ(t.marks.size(), 3u);
}

TEST_F(Sequences, AParentAwaitsItsChildThenGoesOn) {
    struct Case {
        double child_wait;
        std::vector<int64_t> offsets;  // frames after the start, one per mark
    };
    for (const Case& c : {Case{1.0, {0, 60, 60, 90}}, Case{0.0, {0, 0, 0, 30}}}) {
        Timed& t = spawn("T").add_component<Timed>();
        int64_t f0 = world->frame_count();
        t.start_sequence(t.Parent(c.child_wait, false));
        frame(120);
        std::vector<int64_t> offsets;
        for (int64_t m : t.marks) offsets.push_back(m - f0);
        EXPECT_EQ(offsets, c.offsets) << c.child_wait;
        EXPECT_TRUE(t.sequences_done());
    }
}

TEST_F(Sequences, AFailingChildEndsItsParentAndStopAllEndsBoth) {
    LogCapture cap(world->log());
    Ref<GameObject> none;
    auto& t = timed();
    none.bind_site({&t, "missing", -1});
    t.missing = &none;
    t.start_sequence(t.Parent(0.5, true));
    frame(120);
    EXPECT_EQ(t.marks.size(), 1u);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 0u);

    t.marks.clear();
    t.start_sequence(t.Parent(1.0, false));
    frame(10);
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 2u);
    t.stop_all_sequences();
    EXPECT_EQ(WorldState::of(*world).scheduler.running_count(), 0u);
    frame(120);
    EXPECT_EQ(t.marks.size(), 1u);
}

}  // namespace
}  // namespace cm::test
