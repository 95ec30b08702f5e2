// runner.cpp: executing scenario commands between frames and checking expectations.
#include "app/runner.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "app/ads_knobs.h"
#include "app/log_window.h"
#include "app/ref_path.h"
#include "engine/fault.h"
#include "engine/ui.h"
#include "input/desktop_input.h"
#include "packages/analytics/analytics_sink.h"
#include "runtime/host.h"

namespace cm {
namespace {

// A run's simulated clock stops here: beyond it a double no longer counts short frames apart.
constexpr double kMaxRunSeconds = 1e9;
// 4,194,304 bytes. The test against it is strictly greater, so a script file of exactly this size
// is still read, and the error message gets its "4" back by shifting right 20 bits.
constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;

// Gathers in script order the texts that the log window is built with, before the first message
// can arrive. Reading args[0] relies on the command table's minimum of one argument for
// expect-log.
std::vector<std::string> expected_logs(const std::vector<ScriptLine>& lines) {
    std::vector<std::string> texts;
    for (const ScriptLine& l : lines)
        if (l.command == "expect-log") texts.push_back(l.args[0]);
    return texts;
}

// Whether a pointer event there has anything to reach, enabled or not.
bool answers_pointer(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const PointerHandler*>(c.get()) || dynamic_cast<const EventTrigger*>(c.get())) return true;
    return false;
}

// A float argument: a finite number a float can hold.
bool float_arg(const std::string& s, float& out) {
    // The range is tested while the number is still a double, because converting a double beyond
    // float's range is undefined. 1e39 parses but is refused here, and out keeps its old value on
    // every refusal.
    double d;
    if (!parse_number(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Bounds are inclusive and kept as doubles, which hold both int limits exactly. "2.5" fails the
// floor test. out may already hold the refused number when this returns false, so callers use it
// only after true.
bool whole_arg(const std::string& s, double min, double max, double& out) {
    return parse_number(s, out) && out == std::floor(out) && out >= min && out <= max;
}

// Executes the parsed script one line at a time against a single world. run() looks each command
// up in the table and calls its handler. Handlers act on the world directly or send input through
// input_, and simulated time passes only in run_frames. Bad lines go through unusable() and end
// the run, while unmet expectations and impossible actions go through expect() and let it
// continue. The game, recorder and options are held by reference and must outlive the runner.
class Runner {
public:
    // Members initialise in the order they are declared, so log_ has to stay above log_token_: the
    // sink registered there writes into log_. The sink also captures this, which ties the runner
    // to one address for its whole life.
    Runner(Game& game, Recorder& recorder, const RunOptions& options, const std::vector<ScriptLine>& lines,
           std::FILE* err)
        : game_(game),
          world_(game.world()),
          recorder_(recorder),
          options_(options),
          err_(err),
          log_(expected_logs(lines)),
          log_token_(world_.log().add_sink([this](LogLevel, std::string_view t) { log_.add(t); })),
          input_(world_),
          analytics_(AnalyticsSink::of(world_)) {}
    // The sink is removed before any member is destroyed, so a late message cannot reach a dead
    // log window. The world must still exist here, which run_scenario ensures by resetting the
    // runner while its Game is alive.
    ~Runner() { world_.log().remove_sink(log_token_); }

    // 0, 1 or 2 as run_scenario returns.
    int run(const std::vector<ScriptLine>& lines);

    // A command's outcome: fine, an expectation or action that failed, or an unusable line.
    enum class Outcome { Ok, Failed, Unusable };
    using Handler = Outcome (Runner::*)(const ScriptLine&);

    Outcome store(const ScriptLine& l);
    Outcome load_scene(const ScriptLine& l);
    Outcome advance(const ScriptLine& l);
    Outcome frames(const ScriptLine& l);
    Outcome call(const ScriptLine& l);
    Outcome click(const ScriptLine& l);
    Outcome slide(const ScriptLine& l);
    Outcome type(const ScriptLine& l);
    Outcome pointer(const ScriptLine& l);
    Outcome mouse(const ScriptLine& l);
    Outcome touch(const ScriptLine& l);
    Outcome key(const ScriptLine& l);
    // call on the component a REF names (Player0.Animator.Play).
    Outcome call_on(const ScriptLine& l, const std::string& ref, std::string_view name);
    Outcome move(const ScriptLine& l);
    Outcome set_active(const ScriptLine& l);
    Outcome set_field(const ScriptLine& l);
    Outcome axis(const ScriptLine& l);
    Outcome button(const ScriptLine& l);
    Outcome app(const ScriptLine& l);
    Outcome screen(const ScriptLine& l);
    Outcome ads(const ScriptLine& l);
    Outcome expect_log(const ScriptLine& l);
    Outcome expect_active(const ScriptLine& l);
    Outcome expect_text(const ScriptLine& l);
    Outcome expect_number(const ScriptLine& l);
    Outcome expect_string(const ScriptLine& l);
    Outcome expect_missing(const ScriptLine& l);
    Outcome expect_gone(const ScriptLine& l);
    Outcome expect_field(const ScriptLine& l);
    Outcome expect_scene(const ScriptLine& l);
    Outcome expect_timescale(const ScriptLine& l);
    Outcome shot(const ScriptLine& l);

    DesktopInput& input() { return input_; }

private:
    Outcome expect(const ScriptLine& l, bool ok, const std::string& seen);
    Outcome unusable(const ScriptLine& l, const std::string& why);
    Outcome failed(const ScriptLine& l, const std::string& why);
    Outcome parse_args(const ScriptLine& l, const std::vector<const TypeDesc*>& params, std::vector<Value>& out);
    // The control component T at REF, or null with error set.
    template <class T> T* control_at(const std::string& ref, std::string& error);
    // Where a press on o lands (at), or false with why a player could not press it there.
    bool aim(const ScriptLine& l, const GameObject& o, bool control, Vector2& at, std::string& why);
    void run_frames(int64_t n);
    // What remains of the time limit, counted in frames. At 60 fps the limit is 6e10 frames and at
    // 1000 fps it is 1e12, both small enough for a double to hold exactly.
    int64_t frames_left() const { return static_cast<int64_t>(kMaxRunSeconds * options_.fps) - frames_; }
    bool trace_ok();

    Game& game_;
    World& world_;
    Recorder& recorder_;
    const RunOptions& options_;
    std::FILE* err_;
    LogWindow log_;
    int log_token_;
    // Frames finished since the start of the run. It is never reset, since advance() works out its
    // share of frames from this total.
    int64_t frames_ = 0;
    // The simulated time the script has asked for so far. After advance() it can be ahead of
    // frames_ / fps by part of a frame.
    double target_time_ = 0;
    // Set by the first failed expectation or action and never cleared. It turns the final status
    // from 0 into 1.
    bool any_failed_ = false;
    DesktopInput input_;
    // May be null, so trace_ok() tests it before asking for a write error.
    const AnalyticsSink* analytics_;  // the world's, kept alive with it
};

// Ties what the parser and the help text need to know about a command to the member function that
// runs it.
struct Command {
    CommandShape shape;
    Runner::Handler run;
};

using R = Runner;
// The one list behind parsing, dispatch and the help text. The two numbers are the fewest and the
// most arguments, with -1 for no upper limit. Handlers index args up to the minimum without
// testing, so lowering a minimum means changing its handler too. store, set_field, expect_number
// and aim also compare l.command with names spelled here, so a renamed command has to be changed
// there as well.
constexpr Command kCommands[] = {
    {{"store-int", 2, 2, "KEY V", "write an int to the saved state"}, &R::store},
    {{"store-float", 2, 2, "KEY V", "write a float to the saved state"}, &R::store},
    {{"store-string", 2, 2, "KEY TEXT", "write a string to the saved state"}, &R::store},
    {{"static", 2, 2, "Type.field V", "set a process-wide static"}, &R::set_field},
    {{"load-scene", 1, 1, "I", "request build index I (before the first frame: the first scene)"}, &R::load_scene},
    {{"advance", 1, 1, "S", "run frames for S seconds of real time"}, &R::advance},
    {{"frames", 1, 1, "N", "run N frames"}, &R::frames},
    {{"call", 1, -1, "Type.Op|REF.Op [ARGS]",
      "call an operation on the first live component of Type (or a class-level one), or on the component at REF"},
     &R::call},
    {{"click", 1, 1, "REF", "press and release a button at its centre, with the mouse (fails when a player could not)"},
     &R::click},
    {{"slide", 2, 2, "REF V", "drag a slider from its handle to V along its track, with the mouse"}, &R::slide},
    {{"type", 2, 2, "REF TEXT", "press an input field, take back its text, type TEXT and press Return"}, &R::type},
    {{"pointer", 2, 2, "enter|exit|down|up REF",
      "the mouse onto, off, down or up at the centre of an object answering pointer events"},
     &R::pointer},
    {{"mouse", 3, 4, "move|down|up X Y [left|right]",
      "the mouse (a touch) at screen pixels X Y from the top left, as the window sends it"},
     &R::mouse},
    {{"touch", 4, 4, "down|move|up ID X Y",
      "finger ID (a whole number) at screen pixels X Y from the top left; fingers are held at once, each keeping what "
      "it lands on"},
     &R::touch},
    {{"key", 2, -1, "down|up NAME", "press or release a key by SDL's name, any case (below), as the window sends it"},
     &R::key},
    {{"move", 2, 4, "REF X Y Z | REF TO_REF", "set an object's world position (to another object's)"}, &R::move},
    {{"set-active", 2, 2, "REF true|false", "show or hide an object"}, &R::set_active},
    {{"set-field", 2, 2, "REF V", "set a field, property or static, as an inspector would"}, &R::set_field},
    {{"axis", 2, 2, "NAME V", "set an input axis"}, &R::axis},
    {{"button", 2, 2, "NAME 0|1", "press or release a virtual button"}, &R::button},
    {{"app", 1, 1, "foreground|background", "application state change"}, &R::app},
    {{"screen", 2, 2, "W H", "the screen's size in pixels (default 1280 720): cameras use it"}, &R::screen},
    {{"ads", 2, 2, "KNOB V", "simulated ad network (knobs below)"}, &R::ads},
    {{"expect-log", 1, 1, "TEXT", "TEXT was logged (whole line) since the previous match"}, &R::expect_log},
    {{"expect-active", 2, 2, "REF true|false", "active in hierarchy"}, &R::expect_active},
    {{"expect-gone", 1, 1, "REF", "no live object at REF (never made, or destroyed)"}, &R::expect_gone},
    {{"expect-text", 2, 2, "REF TEXT", "a text widget's or input field's text"}, &R::expect_text},
    {{"expect-int", 2, 2, "KEY V", "saved int"}, &R::expect_number},
    {{"expect-float", 2, 2, "KEY V", "saved float"}, &R::expect_number},
    {{"expect-string", 2, 2, "KEY TEXT", "saved string"}, &R::expect_string},
    {{"expect-missing", 1, 1, "KEY", "no saved value"}, &R::expect_missing},
    {{"expect-field", 2, 2, "REF V", "a field, property or static value"}, &R::expect_field},
    {{"expect-scene", 1, 1, "I", "the active scene's build index"}, &R::expect_scene},
    {{"expect-timescale", 1, 1, "V", "the time scale"}, &R::expect_timescale},
    {{"shot", 1, 1, "NAME", "under citymission shot: write the screen to OUT/NAME.png (headless: nothing)"}, &R::shot},
};

// Returns a pointer into the static table, valid for the whole process, or null for an unknown
// name. run() dereferences the result directly, so each line's command must have been checked
// against this table beforehand.
const Command* find(std::string_view name) {
    for (const Command& c : kCommands)
        if (c.shape.name == name) return &c;
    return nullptr;
}

// Runs up to n frames of exactly 1 / fps seconds; zero or a negative n runs none. Pending input is
// handled before each step so that the frame sees it. A quit request or a failed trace flush ends
// the loop early without a message: run() looks at the first and trace_ok() reports the second.
void Runner::run_frames(int64_t n) {
    for (int64_t i = 0; i < n && !world_.app().quit_requested(); ++i) {
        input_.before_frame();
        host(world_).step(1.0 / options_.fps);
        ++frames_;
        if (options_.sink) options_.sink->after_frame();
        // A killed run's trace still holds every frame it finished.
        if (!recorder_.flush()) break;
    }
    // Taken from the frames really run, so 3 frames at 60 fps give 0.05 s even if more were asked
    // for. advance() afterwards puts its own target in place of this value.
    target_time_ = static_cast<double>(frames_) / options_.fps;
}

// Asked after each command and after each frame played by hand. False means the message is already
// printed and the run must end with status 2.
bool Runner::trace_ok() {
    // The analytics file is written as events happen; a failed write ends the run like the trace's.
    if (analytics_ && !analytics_->write_error().empty()) {
        std::fprintf(err_, "%s\n", analytics_->write_error().c_str());
        return false;
    }
    if (recorder_.flush()) return true;
    std::fprintf(err_, "cannot write trace %s: %s\n", options_.trace_path.c_str(),
                 std::strerror(recorder_.trace_errno()));
    return false;
}

// Nothing goes to the recorder and any_failed_ stays as it was: run() stops at this outcome and
// returns 2, which needs no other mark.
Runner::Outcome Runner::unusable(const ScriptLine& l, const std::string& why) {
    std::fprintf(err_, "line %d: %s\n", l.number, why.c_str());
    return Outcome::Unusable;
}

// An action that could not be carried out is recorded just like an unmet expectation, so it shows
// in the trace, counts towards status 1 and lets the script go on.
Runner::Outcome Runner::failed(const ScriptLine& l, const std::string& why) { return expect(l, false, why); }

Runner::Outcome Runner::expect(const ScriptLine& l, bool ok, const std::string& seen) {
    std::string message = ok ? "ok" : seen;
    recorder_.on_expect(l.number, ok, message);
    if (ok) return Outcome::Ok;
    std::fprintf(err_, "line %d: %s", l.number, l.command.c_str());
    for (auto& a : l.args) std::fprintf(err_, " %s", a.c_str());
    std::fprintf(err_, ": %s\n", seen.c_str());
    any_failed_ = true;
    return Outcome::Failed;
}

// Game code that trips over a misconfigured scene has already logged it; the run goes on.
template <class F> void guarded(F&& f) {
    // Any exception other than ConfigFault passes through. f may be cut off halfway, so a result
    // it assigns needs a starting value that means failure, as ok in set_field has.
    try {
        f();
    } catch (const ConfigFault&) {}
}

// REF may name the control itself, its object, or a field whose value holds an object. On null,
// error has text ready for failed().
template <class T> T* Runner::control_at(const std::string& ref, std::string& error) {
    Target t;
    if (!resolve_ref(world_, ref, t, error)) return nullptr;
    // A component named outright is only cast, never swapped for a sibling: a REF to some other
    // component fails even when the same object also carries a T.
    T* c = nullptr;
    if (t.kind == Target::Kind::Component)
        c = dynamic_cast<T*>(t.component);
    else if (GameObject* o = t.as_object())
        c = o->get_component<T>();
    if (!c) error = "no " + world_.registry().find<T>()->name + " at " + ref;
    return c;
}

// at is an input for slide, which has already placed it on the handle, and an output for the other
// commands. When no centre is found, a point off the screen is handed to blocked(), whose answer
// still decides. Nothing is pressed here, so callers can give up without side effects.
bool Runner::aim(const ScriptLine& l, const GameObject& o, bool control, Vector2& at, std::string& why) {
    // A slider's press point is its caller's; the rest press the centre.
    if (l.command != "slide" && !input_.centre_of(o, at)) at = {-1, -1};
    why = input_.blocked(o, control, at);
    return why.empty();
}

// Serves three commands, told apart by l.command. Values are checked before anything is written,
// so an unusable line leaves the saved state untouched.
Runner::Outcome Runner::store(const ScriptLine& l) {
    SavedState& store = world_.store();
    const auto& a = l.args;
    if (l.command == "store-string") {
        store.set_string(a[0], a[1]);
    } else if (l.command == "store-int") {
        // Read as a double first, so 2147483648 is refused by the range test instead of
        // overflowing in the cast.
        double d;
        if (!whole_arg(a[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), d))
            return unusable(l, "store-int takes a whole number from -2147483648 to 2147483647");
        store.set_int(a[0], static_cast<int>(d));
    } else {
        float f;
        if (!float_arg(a[1], f))
            return unusable(l, "store-float takes a number a float holds (at most 3.4e38 either way)");
        store.set_float(a[0], f);
    }
    return Outcome::Ok;
}

// Only the index is judged here. With no scenes the range is 0 to -1 and every index is refused. A
// content error that leaves no scene loaded is picked up by run() after the command.
Runner::Outcome Runner::load_scene(const ScriptLine& l) {
    double d;
    int n = world_.content()->scene_count();
    if (!whole_arg(l.args[0], 0, n - 1, d))
        return unusable(l, "load-scene takes a build index from 0 to " + std::to_string(n - 1));
    world_.load_scene(static_cast<int>(d));
    return Outcome::Ok;
}

Runner::Outcome Runner::advance(const ScriptLine& l) {
    double seconds;
    // Measured from the time asked for, not from the frames run, so a part of a frame left by an
    // earlier advance counts against the limit too.
    double left = kMaxRunSeconds - target_time_;
    if (!parse_number(l.args[0], seconds) || seconds < 0 || seconds > left)
        return unusable(l, "advance takes seconds from 0 to " + number_text(left) + " (a run lasts at most " +
                               number_text(kMaxRunSeconds) + " s)");
    // Frames are counted from the start so repeated advances never drift.
    double target = target_time_ + seconds;
    // The total due is worked out from the start and the frames already run are subtracted. At 60
    // fps, two advances of 0.01 s give floor(0.6) = 0 frames and then floor(1.2) = 1; rounding
    // each alone would give none. The 1e-6 absorbs rounding in the product: 0.29 s at 100 fps
    // comes to 28.999999999999996 and must still count as 29.
    run_frames(static_cast<int64_t>(std::floor(target * options_.fps + 1e-6)) - frames_);
    // run_frames has just set this to a whole number of frames. Without putting the target back,
    // the 0.01 s in the example above would be lost and the second advance would start again from
    // 0.
    target_time_ = target;
    return Outcome::Ok;
}

// Moves by whole frames and leaves the clock on a frame boundary. A part of a frame carried over
// from advance is dropped: at 60 fps, advance 0.01 followed by frames 1 ends at 1/60 s.
Runner::Outcome Runner::frames(const ScriptLine& l) {
    double n;
    double left = static_cast<double>(frames_left());
    if (!whole_arg(l.args[0], 0, left, n))
        return unusable(l, "frames takes a whole number from 0 to " + number_text(left) + " (a run lasts at most " +
                               number_text(kMaxRunSeconds) + " s)");
    run_frames(static_cast<int64_t>(n));
    return Outcome::Ok;
}

// args[0] is the operation's name, so parameter i is read from args[i + 1]. Subtracting 1 from the
// size cannot wrap because call requires at least one argument. The count must match exactly. REFs
// among the arguments are resolved now, before the operation runs, and out may be partly filled on
// failure, so callers return at once.
Runner::Outcome Runner::parse_args(const ScriptLine& l, const std::vector<const TypeDesc*>& params,
                                   std::vector<Value>& out) {
    const std::string& name = l.args[0];
    if (l.args.size() - 1 != params.size())
        return unusable(l, name + " takes " + std::to_string(params.size()) + " arguments");
    out.resize(params.size());
    std::string error;
    for (size_t i = 0; i < params.size(); ++i)
        if (!parse_value(world_, ValueSlot::of(*params[i]), l.args[i + 1], out[i], error))
            return unusable(l, "argument " + std::to_string(i + 1) + ": " + error);
    return Outcome::Ok;
}

Runner::Outcome Runner::call(const ScriptLine& l) {
    std::string_view ref = l.args[0];
    // The last dot splits off the operation: "Player0.Animator.Play" becomes the head
    // "Player0.Animator" and the name "Play".
    size_t dot = ref.rfind('.');
    if (dot == std::string_view::npos) return unusable(l, "call Type.Op [ARGS], or call REF.Op [ARGS]");
    const std::string head(ref.substr(0, dot));
    const std::string_view name = ref.substr(dot + 1);
    // The head is tried as a registered type first and as a REF only when no such type exists, so
    // a type's name wins over an object with the same name.
    const TypeInfo* type = world_.registry().find(head);
    if (!type) return call_on(l, head, name);
    std::vector<Value> args;
    // Instance operations are looked up before class-level ones. Arguments are parsed before a
    // component is sought, so a malformed line ends the run with status 2 whether or not one is
    // live, while a missing component is only a failure.
    if (const OpInfo* op = type->op(name)) {
        if (Outcome o = parse_args(l, op->params, args); o != Outcome::Ok) return o;
        Component* comp = first_component(world_, *type);
        if (!comp) return failed(l, "no live " + type->name);
        guarded([&] { op->call(*comp, args); });
    } else if (const StaticOpInfo* sop = type->static_op(name)) {
        // A class-level operation gets the world in place of a component, so it works with no
        // instance of the type alive.
        if (Outcome o = parse_args(l, sop->params, args); o != Outcome::Ok) return o;
        guarded([&] { sop->call(world_, args); });
    } else {
        return unusable(l, type->name + " has no operation '" + std::string(name) + "'");
    }
    return Outcome::Ok;
}

// Reached when the head of a call is not a registered type. The operation is looked up on the
// actual type of the component found, and class-level operations are not considered on this route.
Runner::Outcome Runner::call_on(const ScriptLine& l, const std::string& ref, std::string_view name) {
    Target t;
    std::string error;
    if (!resolve_ref(world_, ref, t, error)) {
        // A bare word that resolves to nothing is treated as a mistyped type name and ends the
        // run. With a dot or slash it is clearly a path to something, which may simply not exist
        // at this moment, so that is a failure and the script goes on.
        if (ref.find_first_of("./") == std::string::npos) return unusable(l, "unknown type '" + ref + "'");
        return failed(l, error);
    }
    // An object alone is not enough, as it would not say which of its components to call.
    if (t.kind != Target::Kind::Component) return unusable(l, ref + " is not a component");
    const OpInfo* op = t.component->type().op(name);
    if (!op) return unusable(l, t.component->type().name + " has no operation '" + std::string(name) + "'");
    std::vector<Value> args;
    if (Outcome o = parse_args(l, op->params, args); o != Outcome::Ok) return o;
    guarded([&] { op->call(*t.component, args); });
    return Outcome::Ok;
}

// Finds the button, checks that it can be pressed, then sends the press. The button pointer is not
// used once the press is sent, since handlers may change the scene; only the copied point is.
Runner::Outcome Runner::click(const ScriptLine& l) {
    std::string error;
    auto* b = control_at<Button>(l.args[0], error);
    if (!b) return failed(l, error);
    Vector2 at;
    if (!aim(l, b->game_object(), true, at, error)) return failed(l, error);
    // A tap: the finger leaves the screen after it.
    input_.mouse_down(at);
    input_.mouse_up(at);
    input_.lift();
    return Outcome::Ok;
}

Runner::Outcome Runner::slide(const ScriptLine& l) {
    std::string error;
    // The number is checked before REF is looked up, so a bad V is an unusable line even when the
    // slider is missing.
    float v;
    if (!float_arg(l.args[1], v)) return unusable(l, "slide takes a number a float holds");
    auto* s = control_at<Slider>(l.args[0], error);
    if (!s) return failed(l, error);
    // From the handle, where the track shows the value now, along the track to v; both points
    // found first, as the press may run handlers that change the slider.
    Vector2 from, to;
    input_.slider_point(*s, s->value(), true, from);
    input_.slider_point(*s, v, false, to);
    // Only the starting point is checked. The end of the drag is sent as computed, whatever lies
    // over it, because the press has already begun on the handle.
    if (!aim(l, s->game_object(), true, from, error)) return failed(l, error);
    input_.mouse_down(from);
    input_.mouse_move(to);
    input_.mouse_up(to);
    input_.lift();
    return Outcome::Ok;
}

// The press, the Backspaces, the new text and Return are all sent between two frames; no frame
// runs in the middle.
Runner::Outcome Runner::type(const ScriptLine& l) {
    std::string error;
    auto* f = control_at<InputField>(l.args[0], error);
    if (!f) return failed(l, error);
    Vector2 at;
    if (!aim(l, f->game_object(), true, at, error)) return failed(l, error);
    // A press focuses the field; what it held is taken back a character at a time (its bytes
    // are enough Backspaces, counted before the press may run handlers that change it).
    const size_t held = f->text().size();
    input_.mouse_down(at);
    input_.mouse_up(at);
    input_.lift();
    // Counting bytes can only overshoot. In UTF-8 "né" is 3 bytes and 2 characters, so the third
    // Backspace arrives when the field is already empty.
    for (size_t n = 0; n < held; ++n) {
        input_.key_down("Backspace");
        input_.key_up("Backspace");
    }
    // Sent only after the old text is taken back, otherwise the Backspaces would eat into the new
    // text.
    input_.text_input(l.args[1]);
    input_.key_down("Return");
    input_.key_up("Return");
    return Outcome::Ok;
}

// The kind is checked before REF is resolved, so a misspelled kind is an unusable line, while a
// missing object is a failure. Each kind sends a single event, so a press stays held until a later
// line releases it, with frames in between if the script wants them.
Runner::Outcome Runner::pointer(const ScriptLine& l) {
    const std::string& kind = l.args[0];
    if (kind != "enter" && kind != "exit" && kind != "down" && kind != "up")
        return unusable(l, "pointer takes enter, exit, down or up");
    std::string error;
    Target t;
    if (!resolve_ref(world_, l.args[1], t, error)) return failed(l, error);
    GameObject* o = t.as_object();
    if (!o || !answers_pointer(*o)) return failed(l, "no EventTrigger at " + l.args[1]);
    if (kind == "exit") {
        // Leaving needs no aim, since the pointer goes away from the object, but it must be on it
        // first or there would be nothing to leave.
        if (!input_.hovering(*o)) return failed(l, "the pointer is not on it");
        // Off the screen's left edge, over nothing.
        input_.mouse_move({-1, -1});
        return Outcome::Ok;
    }
    // A release counts only for the object that took the press. Without this test, an up with no
    // matching down would pass as a success.
    if (kind == "up" && !input_.pressing(*o)) return failed(l, "the pointer did not press it");
    Vector2 at;
    // enter, down and up all pass through here, so even a release fails if the object can no
    // longer be reached at its centre.
    if (!aim(l, *o, false, at, error)) return failed(l, error);
    if (kind == "enter")
        input_.mouse_move(at);
    else if (kind == "down")
        input_.mouse_down(at);
    else
        input_.mouse_up(at);
    return Outcome::Ok;
}

// Sends raw screen points with no object lookup and no check of what lies there. Unlike click, it
// does not lift the finger afterwards, so a press can be held across frames and dragged by later
// lines.
Runner::Outcome Runner::mouse(const ScriptLine& l) {
    const auto& a = l.args;
    const bool move = a[0] == "move", down = a[0] == "down", up = a[0] == "up";
    // The table allows three or four arguments for the command as a whole. The fourth, the button,
    // makes sense only for down and up, so move with four is refused here.
    if ((!move && !down && !up) || a.size() < 3 || (move && a.size() != 3))
        return unusable(l, "mouse takes move X Y, or down|up X Y [left|right] (pixels from the top left)");
    Vector2 p;
    if (!float_arg(a[1], p.x) || !float_arg(a[2], p.y))
        return unusable(l, "mouse " + a[0] + " X Y takes numbers a float holds");
    if (a.size() == 4 && a[3] != "left" && a[3] != "right")
        return unusable(l, "mouse " + a[0] + " X Y takes left or right");
    // Without a fourth argument the button is the left one.
    const MouseButton button = a.size() == 4 && a[3] == "right" ? MouseButton::Right : MouseButton::Left;
    if (move)
        input_.mouse_move(p);
    else if (down)
        input_.mouse_down(p, button);
    else
        input_.mouse_up(p, button);
    return Outcome::Ok;
}

Runner::Outcome Runner::touch(const ScriptLine& l) {
    const auto& a = l.args;
    if (a[0] != "down" && a[0] != "move" && a[0] != "up") return unusable(l, "touch takes down, move or up ID X Y");
    double id;
    Vector2 p;
    // The bound lies below 2^53 (about 9.007e15), so every whole ID in range is exact as a double
    // and the cast to 64 bits keeps two different fingers apart. Negative IDs are accepted.
    if (!whole_arg(a[1], -9e15, 9e15, id)) return unusable(l, "touch " + a[0] + " ID takes a whole number");
    if (!float_arg(a[2], p.x) || !float_arg(a[3], p.y))
        return unusable(l, "touch " + a[0] + " ID X Y takes numbers a float holds");
    const auto finger = static_cast<std::int64_t>(id);
    if (a[0] == "down")
        input_.finger_down(finger, p);
    else if (a[0] == "move")
        input_.finger_move(finger, p);
    else
        input_.finger_up(finger, p);
    return Outcome::Ok;
}

Runner::Outcome Runner::key(const ScriptLine& l) {
    if (l.args[0] != "down" && l.args[0] != "up") return unusable(l, "key takes down or up NAME");
    // A name with spaces may come quoted or as several words.
    std::string name = l.args[1];
    // `key down Left Shift` arrives as three arguments and becomes "Left Shift". Words are joined
    // by a single space, so the unquoted form gives the same name as the quoted one.
    for (size_t i = 2; i < l.args.size(); ++i) name += " " + l.args[i];
    // Checked for up as well as down, so a misspelled release ends the run instead of leaving the
    // key held without notice.
    if (!DesktopInput::known_key(name)) return unusable(l, "unknown key '" + name + "' (see --help for the names)");
    if (l.args[0] == "down")
        input_.key_down(name);
    else
        input_.key_up(name);
    return Outcome::Ok;
}

// The number of arguments picks the form: four for coordinates, two for another object's position.
// The table also lets three through, which is refused here. Coordinates are checked before REF is
// resolved, so bad numbers are unusable even when the object is missing.
Runner::Outcome Runner::move(const ScriptLine& l) {
    const auto& a = l.args;
    std::string error;
    Vector3 p;
    if (a.size() == 4) {
        if (!float_arg(a[1], p.x) || !float_arg(a[2], p.y) || !float_arg(a[3], p.z))
            return unusable(l, "move REF X Y Z takes numbers a float holds");
    } else if (a.size() != 2) {
        return unusable(l, "move REF X Y Z, or move REF TO_REF");
    }
    Target t;
    if (!resolve_ref(world_, a[0], t, error)) return failed(l, error);
    GameObject* o = t.as_object();
    if (!o) return failed(l, a[0] + " is not an object");
    if (a.size() == 2) {
        Target to;
        if (!resolve_ref(world_, a[1], to, error)) return failed(l, error);
        GameObject* d = to.as_object();
        if (!d) return failed(l, a[1] + " is not an object");
        // The position is copied once, so the moved object does not follow the other one
        // afterwards.
        p = d->transform().position();
    }
    o->transform().set_position(p);
    return Outcome::Ok;
}

Runner::Outcome Runner::set_active(const ScriptLine& l) {
    const auto& a = l.args;
    if (a[1] != "true" && a[1] != "false") return unusable(l, "set-active takes true or false");
    std::string error;
    Target t;
    if (!resolve_ref(world_, a[0], t, error)) return failed(l, error);
    GameObject* o = t.as_object();
    if (!o) return failed(l, a[0] + " is not an object");
    // Showing or hiding can run game code. A ConfigFault raised there ends that code early, but
    // the command still counts as carried out.
    guarded([&] { o->set_active(a[1] == "true"); });
    return Outcome::Ok;
}

// Serves both static and set-field. static accepts nothing but a static, while set-field also
// takes fields and properties. Read-only targets are turned away before the value is parsed, so
// they fail without ending the run.
Runner::Outcome Runner::set_field(const ScriptLine& l) {
    const auto& a = l.args;
    std::string error;
    Target t;
    if (!resolve_ref(world_, a[0], t, error)) return failed(l, error);
    if (l.command == "static" && t.kind != Target::Kind::Static) return unusable(l, a[0] + " is not a static");
    if (t.read_only) return failed(l, a[0] + " is read-only");
    Value v;
    // The target's slot decides how the text is read, including its numeric range and what a REF
    // is converted to. Text that does not fit is an unusable line.
    if (!parse_value(world_, t.slot(), a[1], v, error)) return unusable(l, error);
    // Starts false so that a setter cut short by a ConfigFault is reported as a failure and not as
    // a change that took hold.
    bool ok = false;
    guarded([&] { ok = t.set(v); });
    if (!ok) return failed(l, "cannot set " + a[0] + " to " + a[1]);
    return Outcome::Ok;
}

Runner::Outcome Runner::axis(const ScriptLine& l) {
    float v;
    // Only what a float can hold is checked; the value is passed on as written, without limiting
    // it to an axis range such as -1 to 1.
    if (!float_arg(l.args[1], v)) return unusable(l, "axis NAME V takes a number a float holds");
    host(world_).input().set_axis(l.args[0], v);
    return Outcome::Ok;
}

Runner::Outcome Runner::button(const ScriptLine& l) {
    if (l.args[1] != "0" && l.args[1] != "1") return unusable(l, "button NAME 0|1");
    world_.input().set_button(l.args[0], l.args[1] == "1");
    return Outcome::Ok;
}

Runner::Outcome Runner::app(const ScriptLine& l) {
    if (l.args[0] != "foreground" && l.args[0] != "background") return unusable(l, "app foreground|background");
    world_.application_pause(l.args[0] == "background");
    return Outcome::Ok;
}

Runner::Outcome Runner::screen(const ScriptLine& l) {
    double w, h;
    // Starting at 1 keeps a zero or negative size away from the screen setter, and the upper bound
    // keeps the casts to int exact.
    if (!whole_arg(l.args[0], 1, 16384, w) || !whole_arg(l.args[1], 1, 16384, h))
        return unusable(l, "screen W H takes whole numbers of pixels from 1 to 16384");
    world_.app().set_screen_size(static_cast<int>(w), static_cast<int>(h));
    return Outcome::Ok;
}

Runner::Outcome Runner::ads(const ScriptLine& l) {
    std::string error;
    // The knob names and their values are judged by AdsKnobs alone, and whatever it refuses ends
    // the run with its message.
    if (!AdsKnobs::set(world_, l.args[0], l.args[1], error)) return unusable(l, error);
    return Outcome::Ok;
}

Runner::Outcome Runner::expect_log(const ScriptLine& l) {
    // A match moves the window on, so expect-log lines must stand in the order the messages are
    // logged.
    return expect(l, log_.expect(l.args[0]), "not logged since the last match");
}

Runner::Outcome Runner::expect_active(const ScriptLine& l) {
    const auto& a = l.args;
    if (a[1] != "true" && a[1] != "false") return unusable(l, "expect-active REF true|false");
    std::string error;
    Target t;
    // A missing object fails even when false is expected: inactive and absent are different
    // answers, and expect-gone is the command for the second.
    if (!resolve_ref(world_, a[0], t, error)) return expect(l, false, error);
    GameObject* o = t.as_object();
    if (!o) return expect(l, false, a[0] + " is not an object");
    bool active = o->active_in_hierarchy();
    return expect(l, active == (a[1] == "true"), std::string("active in hierarchy is ") + (active ? "true" : "false"));
}

// Any REF that does not resolve counts as gone, whatever the reason, and the resolver's message is
// dropped. A REF that resolves but leads to no object passes too.
Runner::Outcome Runner::expect_gone(const ScriptLine& l) {
    std::string error;
    Target t;
    const bool found = resolve_ref(world_, l.args[0], t, error) && t.as_object();
    return expect(l, !found, l.args[0] + " is still there");
}

Runner::Outcome Runner::expect_text(const ScriptLine& l) {
    const auto& a = l.args;
    std::string error;
    Target t;
    if (!resolve_ref(world_, a[0], t, error)) return expect(l, false, error);
    GameObject* o = t.as_object();
    // An input field shows its own text, whatever style a Text beside it gives.
    const std::string* text = nullptr;
    // The input field is asked first and the Text only when there is none. With no object at all
    // both stay null and the check below fails. The comparison is exact, with no trimming.
    if (InputField* field = o ? o->get_component<InputField>() : nullptr)
        text = &field->text();
    else if (Text* label = o ? o->get_component<Text>() : nullptr)
        text = &label->text();
    if (!text) return expect(l, false, a[0] + " has no Text");
    return expect(l, *text == a[1], "text is \"" + *text + "\"");
}

Runner::Outcome Runner::expect_number(const ScriptLine& l) {
    const auto& a = l.args;
    SavedState& store = world_.store();
    bool is_int = l.command == "expect-int";
    // Parsed only to refuse text that is not a number; the comparison below works from the
    // original text.
    double d;
    if (!parse_number(a[1], d)) return unusable(l, l.command + " KEY NUMBER");
    std::optional<StoredType> type = store.type_of(a[0]);
    if (!type) return expect(l, false, a[0] + " is missing");
    // The stored type must match the command: a key saved as an int fails expect-float even when
    // the numbers are equal.
    if (*type != (is_int ? StoredType::Int : StoredType::Float)) return expect(l, false, a[0] + " holds another type");
    // A float widened to double is rarely the decimal in the script: 0.1 comes back as about
    // 0.1000000015. value_matches allows for that with its 1e-5 tolerance.
    double seen = is_int ? store.get_int(a[0], 0) : store.get_float(a[0], 0);
    return expect(l, value_matches(Value::of(seen), a[1]), a[0] + " is " + Value::of(seen).to_string());
}

Runner::Outcome Runner::expect_string(const ScriptLine& l) {
    SavedState& store = world_.store();
    // Tested first so that an absent key is reported as missing and the fallback passed to
    // get_string is never compared.
    if (!store.has_key(l.args[0])) return expect(l, false, l.args[0] + " is missing");
    std::string seen = store.get_string(l.args[0], "\x01");
    return expect(l, seen == l.args[1], l.args[0] + " is \"" + seen + "\"");
}

Runner::Outcome Runner::expect_missing(const ScriptLine& l) {
    return expect(l, !world_.store().has_key(l.args[0]), l.args[0] + " exists");
}

Runner::Outcome Runner::expect_field(const ScriptLine& l) {
    std::string error;
    Target t;
    if (!resolve_ref(world_, l.args[0], t, error)) return expect(l, false, error);
    // Read once, so the value compared and the value printed are the same even if reading a
    // property runs code.
    Value v = t.get();
    return expect(l, value_matches(v, l.args[1]), "value is " + v.to_string());
}

Runner::Outcome Runner::expect_scene(const ScriptLine& l) {
    double d;
    // Takes any int, unlike load-scene, so an index that no scene has is an ordinary failed
    // expectation and does not end the run.
    if (!whole_arg(l.args[0], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), d))
        return unusable(l, "expect-scene takes a whole number from -2147483648 to 2147483647");
    return expect(l, world_.active_scene() == static_cast<int>(d),
                  "active scene is " + std::to_string(world_.active_scene()));
}

Runner::Outcome Runner::expect_timescale(const ScriptLine& l) {
    double d;
    if (!parse_number(l.args[0], d)) return unusable(l, "expect-timescale V");
    Value v = Value::of(static_cast<double>(world_.time_scale()));
    return expect(l, value_matches(v, l.args[0]), "time scale is " + v.to_string());
}

Runner::Outcome Runner::shot(const ScriptLine& l) {
    const std::string& name = l.args[0];
    // The name becomes a file name, so neither dots nor slashes are allowed and it cannot lead out
    // of the output directory. The check also applies without a sink, so a headless run judges the
    // script the same way.
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos)
        return unusable(l, "shot takes a name of letters, digits, '_' and '-'");
    std::string error;
    // A picture that cannot be written is unusable output, as an unwritable trace is.
    if (options_.sink && !options_.sink->shot(name, error)) return unusable(l, error);
    return Outcome::Ok;
}

// Runs the script, then any play by hand, then the sink's finish. It returns 2 as soon as
// something makes the run unusable, in which case finish is not called, and otherwise 1 or 0
// depending on whether any line failed.
int Runner::run(const std::vector<ScriptLine>& lines) {
    if (options_.sink) options_.sink->attach(world_, input_);
    for (const ScriptLine& l : lines) {
        // A quit ends the script without an error. Remaining lines, expectations included, are
        // skipped, and the status rests on what ran before.
        if (world_.app().quit_requested()) break;
        if ((this->*find(l.command)->run)(l) == Outcome::Unusable) return 2;
        if (!trace_ok()) return 2;
        // A content error is fatal only when it leaves no scene loaded; with a scene still up the
        // script goes on.
        if (!game_.content().last_error().empty() && !world_.scene_loaded()) {
            std::fprintf(err_, "%s\n", game_.content().last_error().c_str());
            return 2;
        }
    }
    if (!trace_ok()) return 2;
    // A window plays on by hand, through the same frames as the script's.
    while (options_.sink && options_.sink->plays_on() && frames_left() > 0 && !world_.app().quit_requested()) {
        // One frame at a time, so that a quit, a failed write or the time limit is noticed before
        // the next one.
        run_frames(1);
        if (!trace_ok()) return 2;
    }
    if (std::string error; options_.sink && !options_.sink->finish(error)) {
        std::fprintf(err_, "%s\n", error.c_str());
        return 2;
    }
    return any_failed_ ? 1 : 0;
}

// The whole script, refusing what is not a plain file (a FIFO or a device never ends) or is too long.
bool read_script(const std::string& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // status follows symbolic links, so a link to a regular file is accepted. The kind is tested
    // before opening, since merely opening a FIFO could block.
    fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return error = "cannot read script " + path, false;
    if (!fs::is_regular_file(st)) return error = "script " + path + " is not a regular file", false;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return error = "cannot read script " + path, false;
    if (size > kMaxScriptBytes)
        return error = "script " + path + " is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB", false;
    // Binary mode keeps line endings untranslated, so the bytes read agree with the size measured
    // above.
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read script " + path, false;
    // Only the file's own size: room for the longest script would be touched, and kept, for nothing.
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the text to what was really read, in case the file shrank after it was measured. Such a
    // short read sets the end and fail flags but not bad, so the test below lets it through.
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return error = "cannot read script " + path, false;
    return true;
}

}  // namespace

// Handed to parse_script, so that parsing and dispatch agree on which commands exist. Null means
// an unknown name; otherwise the pointer stays valid for the whole process.
const CommandShape* find_command(std::string_view name) {
    const Command* c = find(name);
    return c ? &c->shape : nullptr;
}

std::string commands_help() {
    std::string s;
    for (const Command& c : kCommands) {
        std::string usage = std::string(c.shape.name) + " " + std::string(c.shape.args);
        // Pads the usage to 34 columns so the help texts line up. A longer one still gets a single
        // space: 40 characters become 41.
        usage.resize(std::max<size_t>(usage.size() + 1, 34), ' ');
        s += "  " + usage + std::string(c.shape.help) + "\n";
    }
    s += "\nkey names (SDL's, in any case; `key down Left Shift`):\n ";
    // Width used so far on the current row of key names. Each name adds its length plus 2 for the
    // space and comma, so "Left Shift" adds 12, and a name that would pass 96 starts a new row.
    // Only the last name goes without a comma.
    size_t line = 0;
    for (std::string_view k : input::kKeyNames) {
        if (line + k.size() > 96) s += "\n ", line = 0;
        s += " " + std::string(k) + (k == input::kKeyNames[input::kKeyCount - 1] ? "" : ",");
        line += k.size() + 2;
    }
    return s + "\n";
}

// Checks the script and options, opens the trace, then the game, runs the script and shuts
// everything down in a fixed order. It returns 0 when all went well, 1 when an expectation or
// action failed, and 2 when the run could not be used.
int run_scenario(const RunOptions& options, std::FILE* out, std::FILE* err) {
    std::string text;
    std::string error;
    if (!options.script_path.empty() && !read_script(options.script_path, text, error)) {
        std::fprintf(err, "%s\n", error.c_str());
        return 2;
    }
    // Inline text goes in front of the file's with nothing between them, so it needs its own final
    // newline when both are given. Otherwise its last line would join the file's first.
    text.insert(0, options.script_text);
    std::vector<ScriptLine> lines;
    if (!parse_script(text, find_command, lines, error)) {
        std::fprintf(err, "%s: %s\n", options.script_path.c_str(), error.c_str());
        return 2;
    }
    if (options.fps <= 0 || options.fps > 1000) {
        std::fprintf(err, "--fps must be between 1 and 1000\n");
        return 2;
    }
    // Opened only after the script and frame rate have been accepted, because mode "w" empties an
    // existing file and a refused run should not cost the previous trace. It stays null when no
    // path is given.
    std::FILE* trace = nullptr;
    if (!options.trace_path.empty()) {
        trace = std::fopen(options.trace_path.c_str(), "w");
        if (!trace) {
            std::fprintf(err, "cannot write trace %s: %s\n", options.trace_path.c_str(), std::strerror(errno));
            return 2;
        }
    }
    // Declared before the recorder and runner so that it is destroyed after them; both work on its
    // world.
    Game game;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<Runner> runner;
    // Both attach before the saved state opens, so expect-log can match a damaged-file report.
    bool ok = game.open({options.content_dir, options.save_path}, error, [&](World& w) {
        // The recorder comes first because the runner keeps a reference to it.
        recorder = std::make_unique<Recorder>(w, trace, out);
        runner = std::make_unique<Runner>(game, *recorder, options, lines, err);
    });
    // Holds 2 from the start, so a game that fails to open returns that without running anything.
    int status = 2;
    if (!ok)
        std::fprintf(err, "%s\n", error.c_str());
    else
        status = runner->run(lines);
    // The run ends the process: writes still kept get their last attempt while the account listens.
    if (ok) game.world().store().finish();
    // Torn down in reverse: the runner refers to the recorder, and the recorder was given the
    // trace file, so both must be gone before the file is closed.
    runner.reset();
    recorder.reset();
    // Closing writes out what is still buffered, so a full disk may show only here, and it turns a
    // 0 or 1 into 2. The status is tested after fclose so that the file is closed in every case;
    // with 2 already set, no second message is printed.
    if (trace && std::fclose(trace) != 0 && status != 2) {
        std::fprintf(err, "cannot write trace %s: %s\n", options.trace_path.c_str(), std::strerror(errno));
        status = 2;
    }
    return status;
}

}  // namespace cm
