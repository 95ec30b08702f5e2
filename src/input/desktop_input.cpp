// desktop_input.cpp: keys, mouse and gamepad onto the game's input axes, buttons and canvas.
#include "input/desktop_input.h"

#include <cmath>
#include <string>
#include <utility>

#include "character_controls.h"
#include "engine/fault.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "runtime/host.h"
#include "view/ads_capture.h"
#include "view/ui_layout.h"

namespace cm {
namespace {

using input::key_index;

// Turns keyboard, mouse, touch and gamepad events into the game's axes, buttons and aim mode, and
// into pointer events on the canvas. Handlers record what is held and act on the canvas at once;
// before_frame then settles what belongs to a frame: delayed finger lifts, axes, buttons, aim and
// hover. Mouse and fingers share one press, drag and release path, each with its own Press record.
// Objects are remembered by id and looked up again at each use, because a handler may hide or
// destroy them. While the screen is covered, play input is held back.
constexpr int kW = key_index("W"), kA = key_index("A"), kS = key_index("S"), kD = key_index("D");
constexpr int kUp = key_index("Up"), kDown = key_index("Down"), kLeft = key_index("Left"), kRight = key_index("Right");
constexpr int kLeftShift = key_index("Left Shift"), kRightShift = key_index("Right Shift");
constexpr int kLeftCtrl = key_index("Left Ctrl"), kRightCtrl = key_index("Right Ctrl");
constexpr int kSpace = key_index("Space"), kF1 = key_index("F1"), kF2 = key_index("F2"), kF = key_index("F");
constexpr int kE = key_index("E");
constexpr int kEscape = key_index("Escape"), kReturn = key_index("Return"), kBackspace = key_index("Backspace");

// Keys that play the game; every other key goes to the key shortcuts.
constexpr int kGameKeys[] = {kW,         kA,          kS,        kD,         kUp,    kDown, kLeft, kRight,
                             kLeftShift, kRightShift, kLeftCtrl, kRightCtrl, kSpace, kF1,   kF2,   kE};

// key_index gives a negative number for a name it does not know, so a misspelt key name stops the
// build here. The four keys outside kGameKeys are checked by hand.
static_assert([] {
    for (int k : kGameKeys)
        if (k < 0) return false;
    return kF >= 0 && kEscape >= 0 && kReturn >= 0 && kBackspace >= 0;
}());

constexpr bool is_game_key(int key) {
    for (int k : kGameKeys)
        if (k == key) return true;
    return false;
}

// drive_axis indexes this table with an Axis, so the order must stay Horizontal, Vertical,
// CameraHorizontal, CameraVertical.
constexpr std::string_view kAxisNames[] = {input_names::kHorizontal, input_names::kVertical,
                                           input_names::kCameraHorizontal, input_names::kCameraVertical};
// Runs in step with the want array in sync_buttons: run, fire, jump, interact. Reorder both or
// neither.
constexpr std::string_view kButtonNames[] = {input_names::kRun, input_names::kFire, input_names::kJump,
                                             input_names::kInteract};
// The players' two aim components, by their registered names: the pointer's and the stick's.
constexpr std::string_view kPointerAim = "AimOnMousePosition";
constexpr std::string_view kStickAim = "AimOnRightJoystickDirection";

constexpr float kDeadZone = 0.2f;
constexpr float kTriggerHeld = 0.5f;
// Camera axis per pixel the mouse moved during one frame.
constexpr float kMouseCameraScale = 0.1f;

// Game code that trips over a misconfigured scene has already logged it; input goes on.
template <class F> void guarded(F&& f) {
    // Only ConfigFault stops here; other exceptions pass on to the caller. The rest of f is
    // skipped, so a result it was to set keeps its earlier value, as taken does in click_ads.
    try {
        f();
    } catch (const ConfigFault&) {}
}

// The object while it lives and shows.
GameObject* shown(World& world, ObjectId id) {
    GameObject* o = id.is_null() ? nullptr : world.resolve(id);
    return o && !o->destroy_pending() && o->active_in_hierarchy() ? o : nullptr;
}

bool is_control(const GameObject& o) {
    return o.get_component<Button>() || o.get_component<Slider>() || o.get_component<InputField>() ||
           o.get_component<VirtualJoystick>();
}

// From o up through its parents, the first object for which pred holds.
template <class P> const GameObject* up_to(const GameObject* o, P pred) {
    // The search starts at o itself and gives null once it runs past the root, or when o is null.
    while (o && !pred(*o)) {
        const Transform* up = o->transform().parent();
        o = up ? &up->game_object() : nullptr;
    }
    return o;
}

const view::Rect* rect_of(const view::UiView& ui, const GameObject& o) {
    // The result points into ui.nodes and holds only until the next layout, which is why Reach and
    // Press keep copies of the rect.
    for (const view::UiNode& n : ui.nodes)
        if (n.object == &o) return &n.rect;
    return nullptr;
}

void raise(World& world, ObjectId id, PointerEvent e) {
    if (GameObject* o = shown(world, id)) guarded([&] { raise_pointer_event(*o, e); });
}

// The value a drag at x sets on a slider laid out at r, before the slider's own limits.
float value_at(const Slider& s, const view::Rect& r, float x) {
    // A slider from 0 to 10 laid out at x 100 with width 200 gives 2.5 for a drag at 150. Points
    // beyond either end give that end's value, and a rect without width gives minValue.
    const float along = r.w > 0 ? clamp01((x - r.x) / r.w) : 0;
    return s.minValue + along * (s.maxValue - s.minValue);
}

// Why a player could not use the control on o, or null when nothing stops them.
const char* unusable_control(const GameObject& o) {
    if (const auto* b = o.get_component<Button>())
        return !b->enabled() ? "disabled" : !b->interactable ? "not interactable" : nullptr;
    if (const auto* s = o.get_component<Slider>())
        return !s->enabled() ? "disabled" : !s->interactable ? "not interactable" : nullptr;
    if (const auto* f = o.get_component<InputField>()) return f->enabled() ? nullptr : "disabled";
    if (const auto* j = o.get_component<VirtualJoystick>()) return j->enabled() ? nullptr : "disabled";
    return "not a control";
}

}  // namespace

DesktopInput::DesktopInput(World& world) : world_(world) {}

bool DesktopInput::on_screen(Vector2 p) const {
    const AppServices& app = world_.app();
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(app.screen_width()) &&
           p.y < static_cast<float>(app.screen_height());
}

void DesktopInput::lay_out() {
    const AppServices& app = world_.app();
    view::layout_canvas(world_, app.screen_width(), app.screen_height(), ui_);
}

DesktopInput::Reach DesktopInput::reach(Vector2 p) {
    lay_out();
    return reach_laid_out(p);
}

DesktopInput::Reach DesktopInput::reach_laid_out(Vector2 p) const {
    Reach r;
    // Both searches climb from the topmost node, so a label on a button leads to the button. The
    // pointer target and the control can be different objects. With neither found, over_canvas
    // still keeps the press away from the world.
    const view::UiNode* node = view::node_at(ui_, p.x, p.y);
    if (!node) return r;
    r.over_canvas = true;
    r.top = node->object;
    if (const GameObject* t = up_to(node->object, view::answers_pointer)) r.target = t->id();
    if (const GameObject* c = up_to(node->object, is_control)) {
        r.control = c->id();
        if (const view::Rect* rect = rect_of(ui_, *c)) r.control_rect = *rect;
    }
    return r;
}

DesktopInput::Reach DesktopInput::move(Vector2 p) {
    // Motion adds up over all events until drive_axes takes it. This must come before pointer_ is
    // overwritten, as it measures from the last position.
    if (camera_drag_) camera_motion_ = {camera_motion_.x + p.x - pointer_.x, camera_motion_.y + p.y - pointer_.y};
    pointer_ = p;
    pointer_seen_ = true;
    // The engine's screen space runs from the bottom left: this is the one place a pointer crosses.
    world_.input().set_pointer_position({p.x, static_cast<float>(world_.app().screen_height()) - p.y});
    // Under a cover the empty Reach makes the hovered object get its exit, and the drag below
    // ends.
    const bool covered = view::screen_covered(world_);
    const Reach r = covered ? Reach{} : reach(p);
    hovered_control_ = r.control;
    hover(r.target);
    if (covered)
        end_drag(mouse_);
    else if (!mouse_.dragged.is_null())
        drag(mouse_, p);
    // The mouse over the world aims, as it does while it turns the camera.
    else if (!r.over_canvas && on_screen(p))
        aim_with(Aiming::Pointer);
    return r;
}

void DesktopInput::hover(ObjectId target) {
    if (target == hovered_) return;
    // hovered_ changes before the events go out, so a handler that asks hovering() already gets
    // the new answer.
    const ObjectId left = std::exchange(hovered_, target);
    raise(world_, left, PointerEvent::Exit);
    raise(world_, target, PointerEvent::Enter);
}

void DesktopInput::mouse_move(Vector2 p) { move(p); }

void DesktopInput::lift() {
    // Keeps before_frame from hovering again at the last position until the pointer next moves.
    pointer_seen_ = false;
    hovered_control_ = {};
    hover({});
}

bool DesktopInput::click_ads(Vector2 p) {
    const AppServices& app = world_.app();
    view::capture_ads(world_, app.screen_width(), app.screen_height(), ads_);
    bool taken = false;
    guarded([&] { taken = view::click_ads(world_, ads_, p.x, p.y); });
    return taken;
}

void DesktopInput::mouse_down(Vector2 p, MouseButton button) {
    // Moving first brings hover and the game's pointer position up to date, so handlers of the
    // press see where it happened.
    const Reach r = move(p);
    // Shown ads lie over the canvas and the world.
    if (click_ads(p)) return;
    if (button == MouseButton::Right) {
        // A right press that starts over the canvas never turns the camera, even if the pointer
        // then leaves it.
        camera_drag_ = !r.over_canvas;
        return;
    }
    if (r.over_canvas) return press(r, mouse_, p);
    focus({});
    aim_with(Aiming::Pointer);
    mouse_fire_ = true;
    // Written now, not at the next frame, so a click shorter than a frame still reaches the game's
    // input as a press and a release.
    sync_buttons();
}

void DesktopInput::mouse_up(Vector2 p, MouseButton button) {
    const Reach r = move(p);
    if (button == MouseButton::Right) {
        camera_drag_ = false;
        return;
    }
    release(r, mouse_);
}

void DesktopInput::press(const Reach& r, Press& held, Vector2 p) {
    // Pressing anything but the focused field ends its edit; pressing the field itself keeps it.
    if (r.control != focused_) focus({});
    held.target = r.target;
    // A touch on the on-screen stick or a play button: the touch controls aim with the stick.
    if (const GameObject* t = shown(world_, r.target); t && t->get_component<VirtualButton>()) aim_with(Aiming::Stick);
    raise(world_, r.target, PointerEvent::Down);
    // Looked up again: the pointer down may have hidden or changed it.
    GameObject* c = shown(world_, r.control);
    if (!c) return;
    if (const auto* b = c->get_component<Button>(); b && b->interactable && b->enabled()) {
        // A button only remembers the press here; the click waits for release. Sliders and sticks
        // respond from the press on.
        held.pressed = r.control;
    } else if (const auto* s = c->get_component<Slider>(); s && s->interactable && s->enabled()) {
        start_drag(r, held, p);
    } else if (const auto* j = c->get_component<VirtualJoystick>(); j && j->enabled()) {
        aim_with(Aiming::Stick);
        start_drag(r, held, p);
    } else if (const auto* f = c->get_component<InputField>(); f && f->enabled()) {
        focus(r.control);
    }
}

void DesktopInput::release(const Reach& r, Press& held) {
    // Fingers are released through here too, and lifting one must not stop the mouse's fire.
    if (&held == &mouse_ && mouse_fire_) {
        mouse_fire_ = false;
        sync_buttons();
    }
    end_drag(held);
    // The record is emptied before the handlers run, so nothing they trigger finds the old press.
    const ObjectId pressed = std::exchange(held.pressed, {});
    raise(world_, std::exchange(held.target, {}), PointerEvent::Up);
    // A click needs the press and the release on the same control: sliding off cancels it, sliding
    // back on restores it.
    if (pressed.is_null() || pressed != r.control) return;
    if (GameObject* c = shown(world_, pressed))
        if (auto* b = c->get_component<Button>()) guarded([&] { b->click(); });
}

DesktopInput::Finger* DesktopInput::finger(std::int64_t id) {
    // A finger waiting for its delayed lift no longer answers to its id, so a new touch may reuse
    // the id and gets its own slot.
    for (Finger& f : fingers_)
        if (f.down && f.lift == Lift::Held && f.id == id) return &f;
    return nullptr;
}

int DesktopInput::fingers_down() const {
    int n = 0;
    for (const Finger& f : fingers_) n += f.down;
    return n;
}

void DesktopInput::finger_down(std::int64_t id, Vector2 p) {
    // A down for a finger already down: its lift went missing.
    if (Finger* old = finger(id)) lift_finger(*old);
    Finger* f = nullptr;
    for (Finger& slot : fingers_)
        if (!slot.down && !f) f = &slot;
    // With all slots taken the touch is ignored, and its later moves and lift find no finger.
    if (!f) return;
    // A touch plays with the touch controls: they aim with the stick.
    aim_with(Aiming::Stick);
    if (click_ads(p)) return;
    *f = Finger{};
    f->id = id;
    // fresh stays set until lift_tapped has run once with the finger down.
    f->down = f->fresh = true;
    f->at = p;
    const Reach r = reach(p);
    if (r.over_canvas) return press(r, f->press, p);
    focus({});
    // A finger on the world turns the camera and does not fire, unlike the left mouse button.
    f->camera = true;
}

void DesktopInput::finger_move(std::int64_t id, Vector2 p) {
    Finger* f = finger(id);
    if (!f) return;
    if (f->camera) camera_motion_ = {camera_motion_.x + p.x - f->at.x, camera_motion_.y + p.y - f->at.y};
    f->at = p;
    if (!f->press.dragged.is_null()) drag(f->press, p);
}

void DesktopInput::finger_up(std::int64_t id, Vector2 p) {
    Finger* f = finger(id);
    if (!f) return;
    finger_move(id, p);
    // No frame has seen this finger down yet: it holds until one has.
    if (f->fresh)
        f->lift = Lift::Tapped;
    else
        lift_finger(*f);
}

void DesktopInput::lift_finger(Finger& f) {
    f.down = false;
    // What lies under the finger is worked out anew, since the canvas may have changed since the
    // press.
    release(reach(f.at), f.press);
}

void DesktopInput::lift_tapped() {
    // A tap that starts and ends between two frames needs two calls: the first turns Tapped into
    // Due, the second lifts the finger. The frame between them runs with the press still down.
    for (Finger& f : fingers_) {
        if (!f.down) continue;
        if (f.lift == Lift::Due)
            lift_finger(f);
        else if (f.lift == Lift::Tapped)
            f.lift = Lift::Due;
        f.fresh = false;
    }
}

void DesktopInput::start_drag(const Reach& r, Press& held, Vector2 p) {
    held.dragged = r.control;
    // The rect stays as it was at the press, so a control that moves during the drag does not
    // change what the drag means.
    held.dragged_rect = r.control_rect;
    // Dragging at once makes a slider jump to the pressed point without waiting for a move.
    drag(held, p);
}

void DesktopInput::drag(Press& held, Vector2 p) {
    GameObject* o = shown(world_, held.dragged);
    const view::Rect& r = held.dragged_rect;
    if (auto* s = o ? o->get_component<Slider>() : nullptr; s && s->interactable && s->enabled())
        return slide(*s, r, p.x);
    if (auto* j = o ? o->get_component<VirtualJoystick>() : nullptr; j && j->enabled()) return steer(*j, r, p);
    // Reached when the control was hidden, destroyed or disabled during the drag.
    end_drag(held);
}

void DesktopInput::end_drag(Press& held) {
    // A stick lets go to rest, even one hidden under the finger.
    GameObject* o = held.dragged.is_null() ? nullptr : world_.resolve(held.dragged);
    // The object is resolved above because the id is lost here. A slider keeps its last value;
    // only a stick is put back to 0.
    held.dragged = {};
    if (auto* j = o ? o->get_component<VirtualJoystick>() : nullptr) {
        host(world_).input().set_axis(j->horizontalAxis, 0);
        host(world_).input().set_axis(j->verticalAxis, 0);
    }
}

void DesktopInput::slide(Slider& s, const view::Rect& r, float x) {
    guarded([&] { s.set_value(value_at(s, r, x)); });
}

void DesktopInput::steer(const VirtualJoystick& j, const view::Rect& r, Vector2 p) {
    // The stick's offset from its centre, a radius (half its shorter side) being 1.
    const float radius = std::fmin(r.w, r.h) / 2;
    // A rect without size would divide by zero.
    if (radius <= 0) return;
    // Up the screen is up the stick.
    float x = (p.x - (r.x + r.w / 2)) / radius, y = (r.y + r.h / 2 - p.y) / radius;
    const float length = std::hypot(x, y);
    // Beyond the rim the offset is pulled back to length 1 and keeps its direction: (1.5, 2) has
    // length 2.5 and becomes (0.6, 0.8).
    if (length > 1) {
        x /= length;
        y /= length;
    }
    host(world_).input().set_axis(j.horizontalAxis, x);
    host(world_).input().set_axis(j.verticalAxis, y);
}

InputField* DesktopInput::focused_field() {
    GameObject* o = shown(world_, focused_);
    InputField* f = o ? o->get_component<InputField>() : nullptr;
    // Asking has an effect: a field that was hidden or disabled loses the focus for good, and does
    // not regain it by showing again.
    if (!f || !f->enabled()) focused_ = {};
    return focused_.is_null() ? nullptr : f;
}

void DesktopInput::focus(ObjectId field) {
    if (field == focused_) return;
    // Fetched before focused_ changes. A field no longer shown comes back null and gets no closing
    // edit.
    InputField* left = focused_field();
    focused_ = field;
    // Leaving a field ends its edit, as confirming it does.
    if (left) guarded([&] { left->type(left->text()); });
}

void DesktopInput::type_key(InputField& field, int key) {
    // Escape confirms just as Return does; the text from before the edit is not restored.
    if (key == kReturn || key == kEscape) return focus({});
    std::string next = field.text();
    if (key == kBackspace) {
        // A whole UTF-8 character: its continuation bytes, then its lead byte.
        while (!next.empty()) {
            const auto c = static_cast<unsigned char>(next.back());
            next.pop_back();
            // For "é", bytes C3 A9, A9 masks to 80 and the loop goes on; C3 masks to C0 and ends
            // it, so both bytes are gone.
            if ((c & 0xC0) != 0x80) break;
        }
    } else if (const char c = input::typed_char(key, held_[kLeftShift] || held_[kRightShift])) {
        next += c;
    } else {
        return;
    }
    guarded([&] { field.set_text(next); });
}

void DesktopInput::text_input(std::string_view text) {
    InputField* f = focused_field();
    if (!f || view::screen_covered(world_)) return;
    std::string next = f->text();
    next += text;
    guarded([&] { f->set_text(next); });
}

bool DesktopInput::key_down(std::string_view name) {
    const int k = key_index(name);
    if (k < 0) return false;
    // held_ marks the key down whoever gets it. game_keys_ is set only for keys that reach play,
    // not for those typed into a field or pressed under a cover.
    held_[k] = true;
    if (k == kF1) {
        inspector_open_ = !inspector_open_;
    } else if (k == kF2) {
        frame_counter_open_ = !frame_counter_open_;
    } else if (view::screen_covered(world_)) {
        return true;
    } else if (InputField* f = focused_field()) {
        type_key(*f, k);
    } else if (!game_keys_[k]) {
        // Repeated downs of a held key stop at the check above, so a shortcut answers once per
        // press.
        game_keys_[k] = true;
        if (!is_game_key(k)) press_shortcut(k);
        sync_buttons();
    }
    return true;
}

bool DesktopInput::key_up(std::string_view name) {
    const int k = key_index(name);
    if (k < 0) return false;
    held_[k] = false;
    // A key that never reached play has no shortcut or button to let go.
    if (!std::exchange(game_keys_[k], false)) return true;
    release_shortcut(k);
    sync_buttons();
    return true;
}

bool DesktopInput::uncovered(const GameObject& o) {
    // Relies on a layout the caller has just made. An object without a rect on the canvas counts
    // as uncovered.
    const view::Rect* r = rect_of(ui_, o);
    if (!r) return true;
    // Only the centre is tested: o passes when the top node there is o or one of its descendants.
    const view::UiNode* top = view::node_at(ui_, r->x + r->w / 2, r->y + r->h / 2);
    return top && up_to(top->object, [&](const GameObject& up) { return &up == &o; });
}

bool DesktopInput::centre_of(const GameObject& o, Vector2& at) {
    lay_out();
    const view::Rect* r = rect_of(ui_, o);
    if (!r) return false;
    at = {r->x + r->w / 2, r->y + r->h / 2};
    return true;
}

bool DesktopInput::slider_point(const Slider& s, float v, bool press, Vector2& at) {
    lay_out();
    const view::Rect* r = rect_of(ui_, s.game_object());
    if (!r) return false;
    const float span = s.maxValue - s.minValue;
    // A value outside the slider's range is taken as its nearer end, and a slider without a span
    // uses its left edge.
    const float along = span != 0 ? clamp01((v - s.minValue) / span) : 0;
    const float target = s.minValue + along * span;
    // The pixel a float puts nearest the value: the drag's own arithmetic may round past it.
    float x = r->x + along * r->w, best = std::fabs(value_at(s, *r, x) - target);
    // Up to 16 neighbouring floats are tried on each side, keeping the one with the smallest error
    // and stopping early on an exact match.
    for (const float towards : {-INFINITY, INFINITY}) {
        float t = x;
        for (int i = 0; i < 16 && best > 0; ++i) {
            t = std::nextafter(t, towards);
            if (const float e = std::fabs(value_at(s, *r, t) - target); e < best) best = e, x = t;
        }
    }
    // A press lands on the track: its right end is the first pixel past it.
    if (press) x = std::fmin(x, std::nextafter(r->x + r->w, -INFINITY));
    at = {x, r->y + r->h / 2};
    return true;
}

std::string DesktopInput::blocked(const GameObject& o, bool control, Vector2 at) {
    // Gives the first reason that applies, from the object itself outward to what lies over it; an
    // empty string means a press at this point reaches it.
    if (o.destroy_pending() || !o.active_in_hierarchy()) return "hidden";
    if (const char* why = control ? unusable_control(o) : view::answers_pointer(o) ? nullptr : "disabled") return why;
    lay_out();
    if (!rect_of(ui_, o)) return "not on a canvas";
    const AppServices& app = world_.app();
    if (!on_screen(at)) return "off screen";
    view::capture_ads(world_, app.screen_width(), app.screen_height(), ads_);
    // Ads are asked before the canvas because a press is offered to them first.
    if (std::string ad = view::ad_at(ads_, at.x, at.y); !ad.empty()) return "covered by " + ad;
    const Reach r = reach_laid_out(at);
    // A child drawn over o does not block it, since reach climbs from the top node to the nearest
    // control or target.
    if ((control ? r.control : r.target) == o.id()) return {};
    if (!r.top) return "too small to press";
    return "covered by " + r.top->path();
}

bool DesktopInput::hovering(const GameObject& o) const { return hovered_ == o.id(); }

bool DesktopInput::pressing(const GameObject& o) const { return mouse_.target == o.id(); }

void DesktopInput::press_shortcut(int key) {
    // The canvas is laid out at most once per press, and only if some shortcut matches the key.
    bool laid_out = false;
    for (GameObject* o : world_.objects()) {
        if (o->destroy_pending() || !o->active_in_hierarchy()) continue;
        const auto* s = o->get_component<KeyShortcut>();
        if (!s || !s->enabled() || key_index(s->key) != key) continue;
        // A shortcut works only where a finger could press its control: not under a panel.
        if (!std::exchange(laid_out, true)) lay_out();
        // A covered object is passed over, so another one with the same key can still answer.
        if (!uncovered(*o)) continue;
        if (auto* b = o->get_component<Button>(); b && b->interactable && b->enabled()) {
            guarded([&] { b->click(); });
            return;
        }
        if (view::answers_pointer(*o)) {
            // Remembered so that release_shortcut can send the matching Up. A button above was
            // clicked at once and leaves nothing to release.
            shortcut_down_[key] = o->id();
            raise(world_, o->id(), PointerEvent::Down);
            return;
        }
    }
}

void DesktopInput::release_shortcut(int key) {
    raise(world_, std::exchange(shortcut_down_[key], {}), PointerEvent::Up);
}

void DesktopInput::shortcut(int key, bool down) {
    if (down)
        press_shortcut(key);
    else
        release_shortcut(key);
}

void DesktopInput::gamepad_axis(GamepadAxis axis, float value) {
    pad_axes_[static_cast<size_t>(axis)] = value;
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // A stick inside its dead zone or a trigger up to half way does not take the aim from the
    // mouse, so slight drift changes nothing.
    if (trigger ? value > kTriggerHeld : stick(axis) != 0) aim_with(Aiming::Stick);
    if (axis == GamepadAxis::RightTrigger) sync_buttons();
}

void DesktopInput::gamepad_button(GamepadButton button, bool down) {
    if (std::exchange(pad_buttons_[static_cast<size_t>(button)], down) == down) return;
    // The state is already recorded, so a button still held when the cover goes is picked up by
    // sync_buttons, whereas a Y or Start shortcut pressed under it is dropped.
    if (down && view::screen_covered(world_)) return;
    if (down) aim_with(Aiming::Stick);
    // Y stands in for F, and Start for Escape, sharing those keys' entries in shortcut_down_.
    if (button == GamepadButton::Y) shortcut(kF, down);
    if (button == GamepadButton::Start) shortcut(kEscape, down);
    sync_buttons();
}

float DesktopInput::stick(GamepadAxis axis) const {
    const float v = pad_axes_[static_cast<size_t>(axis)];
    // A reading of -0.6 is 0.4 past the dead zone; 0.4 / 0.8 gives 0.5, and the sign makes it
    // -0.5.
    const float past = std::fabs(v) - kDeadZone;
    if (past <= 0) return 0;
    // Rescaled past the dead zone, so the stick leaves it at 0 rather than jumping to 0.2.
    return std::copysign(std::fmin(past / (1 - kDeadZone), 1.0f), v);
}

float DesktopInput::key_axis(int positive, int alt_positive, int negative, int alt_negative, bool& active) const {
    const bool plus = playing(positive) || playing(alt_positive);
    const bool minus = playing(negative) || playing(alt_negative);
    // Opposite keys held together give 0 but still count as active, so the gamepad stick does not
    // take over.
    active = plus || minus;
    return static_cast<float>(plus) - static_cast<float>(minus);
}

void DesktopInput::drive_axis(Axis axis, bool active, float value) {
    // After the last active frame 0 is written once and then the axis is left alone, so a value
    // steer has set is not overwritten every frame.
    const bool was = std::exchange(axis_driven_[axis], active);
    if (active || was) host(world_).input().set_axis(kAxisNames[axis], active ? value : 0);
}

void DesktopInput::before_frame() {
    lift_tapped();
    drive_axes();
    // An ad that came up over held keys lets go of the game's buttons, and gives them back after.
    sync_buttons();
    sync_aim();
    // The canvas may have changed under a still pointer: what it is over now gets enter and exit.
    if (pointer_seen_) {
        const Reach r = view::screen_covered(world_) ? Reach{} : reach(pointer_);
        hovered_control_ = r.control;
        hover(r.target);
    }
}

void DesktopInput::drive_axes() {
    if (view::screen_covered(world_)) {
        // Motion gathered under a cover is dropped, or the camera would jump when the cover goes.
        camera_motion_ = {};
        for (Axis axis : {Horizontal, Vertical, CameraHorizontal, CameraVertical}) drive_axis(axis, false, 0);
        return;
    }
    bool keys = false;
    float v = key_axis(kD, kRight, kA, kLeft, keys);
    if (!keys) v = stick(GamepadAxis::LeftX);
    drive_axis(Horizontal, keys || v != 0, v);
    v = key_axis(kW, kUp, kS, kDown, keys);
    if (!keys) v = -stick(GamepadAxis::LeftY);
    drive_axis(Vertical, keys || v != 0, v);
    // Each movement counts for one frame only. The next frame without motion falls back to the
    // stick, and to 0 if that rests.
    const Vector2 m = std::exchange(camera_motion_, {});
    v = m.x != 0 ? m.x * kMouseCameraScale : stick(GamepadAxis::RightX);
    drive_axis(CameraHorizontal, v != 0, v);
    // Screen y grows downward, hence the minus: 30 pixels up is -30 and gives 3 on the axis.
    v = m.y != 0 ? -m.y * kMouseCameraScale : -stick(GamepadAxis::RightY);
    drive_axis(CameraVertical, v != 0, v);
}

void DesktopInput::sync_buttons() {
    const bool pad_fire = pad_buttons_[static_cast<size_t>(GamepadButton::A)] ||
                          pad_axes_[static_cast<size_t>(GamepadAxis::RightTrigger)] > kTriggerHeld;
    const bool covered = view::screen_covered(world_);
    // Each button joins all its sources, so letting go of the mouse while Ctrl is held keeps
    // firing.
    const bool want[HeldCount] = {
        playing(kLeftShift) || playing(kRightShift) || pad_buttons_[static_cast<size_t>(GamepadButton::LeftShoulder)],
        playing(kLeftCtrl) || playing(kRightCtrl) || mouse_fire_ || pad_fire,
        playing(kSpace) || pad_buttons_[static_cast<size_t>(GamepadButton::B)],
        playing(kE) || pad_buttons_[static_cast<size_t>(GamepadButton::X)],
    };
    // Only changes since the last write are passed on, so a button set from elsewhere is not
    // overwritten at each call.
    for (int i = 0; i < HeldCount; ++i)
        if (const bool w = want[i] && !covered; std::exchange(held_written_[i], w) != w)
            world_.input().set_button(kButtonNames[i], w);
}

void DesktopInput::sync_aim() {
    // Until some device has chosen an aim, the components stay as the scene has them.
    if (aiming_ == Aiming::Scene) return;
    // While the last switched object still resolves, the players are the same ones. If none was
    // found, the scene index decides, so a scene without players is not searched every frame.
    const int scene = world_.active_scene();
    // A scene load brings players as the scene set them up: they are switched in turn.
    const bool same_players = aim_holder_.is_null() ? scene == aim_scene_ : world_.resolve(aim_holder_) != nullptr;
    if (aiming_ == aim_applied_ && same_players) return;
    aim_applied_ = aiming_;
    aim_scene_ = scene;
    aim_holder_ = {};
    const Registry& registry = world_.registry();
    const TypeInfo* pointer = registry.find(kPointerAim);
    const TypeInfo* stick = registry.find(kStickAim);
    const bool with_pointer = aiming_ == Aiming::Pointer;
    for (const TypeInfo* type : {pointer, stick}) {
        if (!type) continue;
        for (Component* c : world_.components_of(*type)) {
            if (!c || c->game_object().destroy_pending()) continue;
            // With pointer aiming this is true for the pointer type and false for the stick type;
            // with stick aiming it is the other way round.
            guarded([&] { c->set_enabled((type == pointer) == with_pointer); });
            aim_holder_ = c->game_object().id();
        }
    }
}

void DesktopInput::mark(view::UiView& ui) const {
    for (view::UiNode& n : ui.nodes) {
        if (!n.object) continue;
        const ObjectId id = n.object->id();
        // The pointer target and the control under the pointer may be two objects, and both are
        // marked.
        n.hovered = id == hovered_ || id == hovered_control_;
        n.pressed = id == mouse_.pressed || id == mouse_.dragged;
        // A tapped finger stays down until its delayed lift, so even a very short tap is drawn as
        // pressed.
        for (const Finger& f : fingers_)
            if (f.down && (id == f.press.pressed || id == f.press.dragged || id == f.press.target)) n.pressed = true;
        n.focused = id == focused_;
    }
}

}  // namespace cm
