// Random programs of sequences, waits, stops and delayed calls run on a real world and on a
// plain model of the documented timing rules: every resume must match, frame by frame.
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

// Sanitizer builds are unoptimised and instrumented: fewer programs keep the run short.
#ifdef __SANITIZE_ADDRESS__
constexpr int kPrograms = 1000;
#else
constexpr int kPrograms = 10000;
#endif

enum class Op : uint8_t { Scaled, Real, NextFrame, EndOfFrame, Child, Start, StopAll, Invoke };

// `target` is the script a Child or Start runs, or the component a StopAll stops.
struct Step {
    Op op;
    double seconds = 0;
    int target = 0;
};
using Script = std::vector<Step>;

enum class Where : uint8_t { Outside, Update, Late };
enum class Act : uint8_t { Start, Stop, Invoke, Scale };

// In frame `frame` (0: before the first), from `where`: Start runs `script` on component
// `comp`, Stop stops all of `comp`'s sequences, Invoke asks `comp` for a delayed call in
// `seconds`, Scale sets the time scale (between frames).
struct Action {
    int frame;
    Where where;
    Act act;
    int comp;
    int script = 0;
    double seconds = 0;
    float scale = 1;
};

struct Program {
    int comps = 1;
    std::vector<Script> scripts;
    std::vector<double> steps;  // each frame's real seconds
    std::vector<Action> actions;
};

// One resume: who is a sequence's number (in order of creation), or -1 - component for a
// delayed call; step is the step it finished (-1: it began).
struct Event {
    int64_t frame;
    int who;
    int step;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{frame " << e.frame << ", " << (e.who < 0 ? "call on " : "seq ") << (e.who < 0 ? -1 - e.who : e.who)
              << ", step " << e.step << "}";
}

std::string describe(const Program& p) {
    static const char* const ops[] = {"wait",  "real",  "next_frame", "end_of_frame",
                                      "child", "start", "stop_all",   "invoke"};
    static const char* const wheres[] = {"outside", "update", "late_update"};
    std::ostringstream os;
    os.precision(17);
    os << p.comps << " components\n";
    for (size_t i = 0; i < p.scripts.size(); ++i) {
        os << "script " << i << ":";
        for (const Step& s : p.scripts[i]) {
            os << " " << ops[static_cast<int>(s.op)];
            if (s.op == Op::Scaled || s.op == Op::Real || s.op == Op::Invoke) os << "(" << s.seconds << ")";
            if (s.op == Op::Child || s.op == Op::Start || s.op == Op::StopAll) os << "(" << s.target << ")";
        }
        os << "\n";
    }
    os << "frames:";
    for (double s : p.steps) os << " " << s;
    os << "\n";
    for (const Action& a : p.actions) {
        os << "frame " << a.frame << " " << wheres[static_cast<int>(a.where)] << ": ";
        if (a.act == Act::Start) os << "start script " << a.script << " on " << a.comp << "\n";
        if (a.act == Act::Stop) os << "stop_all on " << a.comp << "\n";
        if (a.act == Act::Invoke) os << "invoke(" << a.seconds << ") on " << a.comp << "\n";
        if (a.act == Act::Scale) os << "time scale " << a.scale << "\n";
    }
    return os.str();
}

// Waits drawn from values that meet often: whole frames, buckets and ticks apart, already due,
// under a tick, past the ring, never.
double any_seconds(std::mt19937_64& rng) {
    static const double common[] = {0,      -0.5, -1e-3, 1e-7,      1.0 / 60,  1.0 / 64, 1.0 / 128, 0.005,
                                    0.0123, 0.25, 0.5,   1,         1 + 3e-7,  2.0 / 60, 4.0,       4.0 + 1.0 / 128,
                                    4.5,    6,    9.3,   1.0 / 256, 0.75 / 64, 3.0 / 64};
    switch (rng() % 8) {
    case 0: return static_cast<double>(rng() % 1000) / 10000;
    case 1: return static_cast<double>(rng() % 512) / 64;
    case 2: return rng() % 40 == 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(rng() % 300) / 60;
    default: return common[rng() % std::size(common)];
    }
}

// Most waits of a program come from a few values of its own, or a tick either side of one,
// so dues tie or miss by a tick often.
struct Palette {
    std::vector<double> values;
    double operator()(std::mt19937_64& rng) const {
        if (rng() % 5 < 2) return any_seconds(rng);
        const double ticks = static_cast<double>(static_cast<int>(rng() % 3) - 1);
        return values[rng() % values.size()] + ticks * 0x1p-20;
    }
};

Program generate(uint64_t seed) {
    std::mt19937_64 rng(seed);
    Program p;
    Palette pick_seconds;
    for (int i = 0; i < 3; ++i) pick_seconds.values.push_back(any_seconds(rng));
    p.comps = 1 + static_cast<int>(rng() % 3);
    const int scripts = 2 + static_cast<int>(rng() % 5);
    for (int i = 0; i < scripts; ++i) {
        Script s(1 + rng() % 5);
        for (Step& st : s) {
            const uint64_t r = rng() % 100;
            // Children and started sequences run later scripts only, so every program ends.
            const bool can_nest = i + 1 < scripts;
            const int later = can_nest ? i + 1 + static_cast<int>(rng() % static_cast<uint64_t>(scripts - i - 1)) : 0;
            if (r < 38)
                st = {Op::Scaled, pick_seconds(rng)};
            else if (r < 48)
                st = {Op::Real, pick_seconds(rng)};
            else if (r < 58)
                st = {Op::NextFrame};
            else if (r < 66)
                st = {Op::EndOfFrame};
            else if (r < 78 && can_nest)
                st = {Op::Child, 0, later};
            else if (r < 83 && can_nest)
                st = {Op::Start, 0, later};
            else if (r < 89)
                st = {Op::StopAll, 0, static_cast<int>(rng() % static_cast<uint64_t>(p.comps))};
            else
                st = {Op::Invoke, pick_seconds(rng)};
        }
        p.scripts.push_back(s);
    }
    // Frames: mostly ones shorter than a bucket, some long enough to pass the ring.
    static const double common[] = {1.0 / 60, 1.0 / 30, 1.0 / 64, 1.0 / 256, 1.0 / 1000, 0};
    static const double long_frames[] = {0.1, 0.37, 0.5};
    const bool long_run = rng() % 4 == 0;
    const int frames = 20 + static_cast<int>(rng() % 60);
    for (int f = 0; f < frames; ++f) {
        const uint64_t r = rng() % 10;
        if (long_run && r < 4)
            p.steps.push_back(long_frames[rng() % std::size(long_frames)]);
        else if (r < 2)
            p.steps.push_back(static_cast<double>(rng() % 5000) / 100000);
        else
            p.steps.push_back(common[rng() % std::size(common)]);
    }
    static const float scales[] = {0, 0.5f, 1, 2, 3.7f, 0.25f};
    for (int f = 0; f < frames; ++f) {
        while (rng() % 3 == 0) {
            const auto where = static_cast<Where>(f == 0 ? 0 : rng() % 3);
            const int comp = static_cast<int>(rng() % static_cast<uint64_t>(p.comps));
            const uint64_t r = rng() % 10;
            if (r < 6)
                p.actions.push_back(
                    {f, where, Act::Start, comp, static_cast<int>(rng() % static_cast<uint64_t>(scripts))});
            else if (r < 8)
                p.actions.push_back({f, where, Act::Stop, comp});
            else if (r < 9)
                p.actions.push_back({f, where, Act::Invoke, comp, 0, pick_seconds(rng)});
            else
                p.actions.push_back({f, Where::Outside, Act::Scale, 0, 0, 0, scales[rng() % std::size(scales)]});
        }
    }
    return p;
}

class Actor;

// What the real run shares: the program, its journal and the numbering of sequences.
struct Rig {
    const Program* program = nullptr;
    World* world = nullptr;
    int64_t first_frame = 0;
    int next_sequence = 0;
    std::vector<Actor*> actors;
    std::vector<Event> journal;
    void note(int who, int step) { journal.push_back({world->frame_count() - first_frame, who, step}); }
    void act(Where where, int comp);
};

// Runs scripts as sequences and the program's actions from its update and late update.
class Actor : public Component {
public:
    static void describe(TypeBuilder<Actor>& t) { t.op("Call", &Actor::Call); }
    void Call() { rig->note(-1 - index, 0); }
    void update() override { rig->act(Where::Update, index); }
    void late_update() override { rig->act(Where::Late, index); }

    Sequence Run(int script, int who) {
        rig->note(who, -1);
        const Script& s = rig->program->scripts[static_cast<size_t>(script)];
        for (size_t i = 0; i < s.size(); ++i) {
            const Step st = s[i];
            switch (st.op) {
            case Op::Scaled: co_await wait_seconds(st.seconds); break;
            case Op::Real: co_await wait_real_seconds(st.seconds); break;
            case Op::NextFrame: co_await next_frame(); break;
            case Op::EndOfFrame: co_await end_of_frame(); break;
            case Op::Child: co_await Run(st.target, rig->next_sequence++); break;
            case Op::Start: start_sequence(Run(st.target, rig->next_sequence++)); break;
            case Op::StopAll: rig->actors[static_cast<size_t>(st.target)]->stop_all_sequences(); break;
            case Op::Invoke: invoke("Call", st.seconds); break;
            }
            rig->note(who, static_cast<int>(i));
        }
    }

    Rig* rig = nullptr;
    int index = 0;
};

void Rig::act(Where where, int comp) {
    const int64_t frame = world->frame_count() - first_frame;
    for (const Action& a : program->actions) {
        if (a.frame != frame || a.where != where || (where != Where::Outside && a.comp != comp)) continue;
        Actor& c = *actors[static_cast<size_t>(a.comp)];
        if (a.act == Act::Start) c.start_sequence(c.Run(a.script, next_sequence++));
        if (a.act == Act::Stop) c.stop_all_sequences();
        if (a.act == Act::Invoke) c.invoke("Call", a.seconds);
        if (a.act == Act::Scale) world->set_time_scale(a.scale);
    }
}

// The documented rules, written plainly: a priority queue per clock by due tick, then asking
// order, with delayed calls in the scaled one; lists for next-frame and end-of-frame waits.
class Model {
public:
    explicit Model(const Program& p) : p_(p) { reach(); }

    std::vector<Event> run() {
        for (size_t f = 0; f <= p_.steps.size(); ++f) {
            if (f > 0) step(p_.steps[f - 1]);
            for (const Action& a : p_.actions)
                if (a.frame == frame_ && a.where == Where::Outside) act(a);
        }
        return journal_;
    }

private:
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
    static constexpr double kTicks = 1 << 20;

    // T + s to the nearest tick (times before 0 round toward it); never, past any game.
    static int64_t due_tick(double t, double s) {
        const double x = (t + s) * kTicks;
        if (std::isnan(x) || x >= 0x1p62) return kNever;
        return static_cast<int64_t>(std::trunc(std::max(x, -0x1p62) + 0.5));
    }
    // The last tick a clock has reached, allowing 1e-6 s.
    static int64_t reached_tick(double t) { return static_cast<int64_t>(std::floor((t + 1e-6) * kTicks)); }

    struct Due {
        int64_t due;
        uint64_t order;
        int who;  // a sequence, or -1 - component for a delayed call
        bool operator>(const Due& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    using Queue = std::priority_queue<Due, std::vector<Due>, std::greater<>>;
    struct Clock {
        double now = 0;
        int64_t reached = 0;
        Queue waits;
        // Asked already due: they join at the next frame, never resuming in the asking one.
        std::vector<Due> incoming;
        void ask(Due d) {
            if (d.due == kNever) return;
            if (d.due <= reached)
                incoming.push_back(d);
            else
                waits.push(d);
        }
    };
    struct Seq {
        int comp, script, parent;
        size_t pc = 0;
        bool begun = false, alive = true, running = false, stop = false;
        uint64_t ticket = 0;
    };

    void reach() {
        scaled_.reached = reached_tick(scaled_.now);
        real_.reached = reached_tick(real_.now);
    }

    void step(double dt) {
        ++frame_;
        scaled_.now += dt * static_cast<double>(scale_);
        real_.now += dt;
        reach();
        for (Clock* c : {&scaled_, &real_}) {
            for (const Due& d : c->incoming) c->waits.push(d);
            c->incoming.clear();
        }
        auto next = std::move(next_frame_);
        next_frame_.clear();
        for (int comp = 0; comp < p_.comps; ++comp) hooks(Where::Update, comp);
        for (Clock* c : {&scaled_, &real_}) {
            while (!c->waits.empty() && c->waits.top().due <= c->reached) {
                const Due d = c->waits.top();
                c->waits.pop();
                if (d.who < 0)
                    journal_.push_back({frame_, d.who, 0});
                else
                    wake(d.who, d.order);
            }
        }
        for (const Due& d : next) wake(d.who, d.order);
        for (int comp = 0; comp < p_.comps; ++comp) hooks(Where::Late, comp);
        auto end = std::move(end_of_frame_);
        end_of_frame_.clear();
        for (const Due& d : end) wake(d.who, d.order);
    }

    void hooks(Where where, int comp) {
        for (const Action& a : p_.actions)
            if (a.frame == frame_ && a.where == where && a.comp == comp) act(a);
    }

    void act(const Action& a) {
        if (a.act == Act::Start) run(create(a.comp, a.script, -1));
        if (a.act == Act::Stop) stop_all(a.comp);
        if (a.act == Act::Invoke) scaled_.ask({due_tick(scaled_.now, a.seconds), ask(), -1 - a.comp});
        if (a.act == Act::Scale) scale_ = a.scale;
    }

    int create(int comp, int script, int parent) {
        seqs_.push_back({comp, script, parent});
        return static_cast<int>(seqs_.size()) - 1;
    }

    // A wait resumes its sequence only while the sequence still waits on it.
    void wake(int who, uint64_t ticket) {
        const Seq& s = seqs_[static_cast<size_t>(who)];
        if (s.alive && !s.running && s.ticket == ticket) run(who);
    }

    void resume(int who) {
        const Seq& s = seqs_[static_cast<size_t>(who)];
        if (s.alive && !s.running) run(who);
    }

    // Runs to the next wait or the end; one that ended, or was stopped while it ran, ends now
    // and lets its parent go on.
    void run(int who) {
        seqs_[static_cast<size_t>(who)].running = true;
        seqs_[static_cast<size_t>(who)].ticket = 0;
        const bool waits = proceed(who);
        Seq& s = seqs_[static_cast<size_t>(who)];
        s.running = false;
        if (waits && !s.stop) return;
        s.alive = false;
        if (s.parent >= 0) resume(s.parent);
    }

    uint64_t ask() { return order_++; }

    // The steps from where the sequence stands; true when it waits.
    bool proceed(int who) {
        auto seq = [&]() -> Seq& { return seqs_[static_cast<size_t>(who)]; };
        if (!seq().begun) {
            seq().begun = true;
            journal_.push_back({frame_, who, -1});
        } else {
            journal_.push_back({frame_, who, static_cast<int>(seq().pc)});
            ++seq().pc;
        }
        const Script& script = p_.scripts[static_cast<size_t>(seq().script)];
        for (; seq().pc < script.size(); ++seq().pc) {
            const Step& st = script[seq().pc];
            switch (st.op) {
            case Op::Scaled:
            case Op::Real: {
                Clock& c = st.op == Op::Scaled ? scaled_ : real_;
                seq().ticket = ask();
                c.ask({due_tick(c.now, st.seconds), seq().ticket, who});
                return true;
            }
            case Op::NextFrame:
            case Op::EndOfFrame:
                seq().ticket = ask();
                (st.op == Op::NextFrame ? next_frame_ : end_of_frame_).push_back({0, seq().ticket, who});
                return true;
            case Op::Child: {
                const int child = create(seq().comp, st.target, who);
                // A stopped sequence ends at this wait, its child never begun.
                if (seq().stop) return true;
                run(child);
                if (seqs_[static_cast<size_t>(child)].alive || seq().stop) return true;
                break;
            }
            case Op::Start: run(create(seq().comp, st.target, -1)); break;
            case Op::StopAll: stop_all(st.target); break;
            case Op::Invoke: scaled_.ask({due_tick(scaled_.now, st.seconds), ask(), -1 - seq().comp}); break;
            }
            journal_.push_back({frame_, who, static_cast<int>(seq().pc)});
        }
        return false;
    }

    // A sequence running now ends at its next wait; any other ends at once.
    void stop_all(int comp) {
        for (Seq& s : seqs_) {
            if (!s.alive || s.comp != comp) continue;
            if (s.running)
                s.stop = true;
            else
                s.alive = false;
        }
    }

    const Program& p_;
    std::vector<Seq> seqs_;
    Clock scaled_, real_;
    std::vector<Due> next_frame_, end_of_frame_;
    std::vector<Event> journal_;
    uint64_t order_ = 1;
    float scale_ = 1;
    int64_t frame_ = 0;
};

class SchedulerModel : public WorldTest {
protected:
    void register_extra(Registry& r) override { register_type<Actor>(r, "Actor"); }

    // The program on a fresh world, so a seed reproduces it alone.
    std::vector<Event> run_real(const Program& p) {
        HostWorld w(registry);
        w.set_content(&content);
        w.step(0);
        Rig rig;
        rig.program = &p;
        rig.world = &w;
        rig.first_frame = w.frame_count();
        for (int i = 0; i < p.comps; ++i) {
            Actor& a = w.create_object("A" + std::to_string(i)).add_component<Actor>();
            a.rig = &rig;
            a.index = i;
            rig.actors.push_back(&a);
        }
        rig.act(Where::Outside, 0);
        for (double dt : p.steps) {
            w.step(dt);
            rig.act(Where::Outside, 0);
        }
        return rig.journal;
    }
};

TEST_F(SchedulerModel, RandomProgramsResumeAsTheRulesSay) {
    size_t resumes = 0;
    for (uint64_t seed = 1; seed <= kPrograms; ++seed) {
        const Program p = generate(seed);
        const std::vector<Event> real = run_real(p);
        const std::vector<Event> expected = Model(p).run();
        resumes += expected.size();
        if (real == expected) continue;
        size_t i = 0;
        while (i < real.size() && i < expected.size() && real[i] == expected[i]) ++i;
        std::ostringstream os;
        os << "seed " << seed << ": resume " << i << " of " << expected.size() << " differs\n";
        for (size_t j = i > 3 ? i - 3 : 0; j < i + 4 && j < std::max(real.size(), expected.size()); ++j) {
            os << (j == i ? "> " : "  ") << "real ";
            if (j < real.size()) os << real[j];
            os << "  model ";
            if (j < expected.size()) os << expected[j];
            os << "\n";
        }
        FAIL() << os.str() << describe(p);
    }
    // The programs must exercise the scheduler, not end at once.
    EXPECT_GT(resumes, static_cast<size_t>(kPrograms) * 10);
}

}  // namespace
}  // namespace cm::test
