// engine_types.cpp: behaviour and registration of the engine's components.
#include "runtime/engine_types.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/character_controller.h"
#include "engine/physics.h"
#include "engine/physics_settings.h"
#include "engine/reflect.h"
#include "engine/scene_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "navigation.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

void call_handler(PointerHandler& h, PointerEvent e) {
    switch (e) {
    case PointerEvent::Enter: h.on_pointer_enter(); break;
    case PointerEvent::Exit: h.on_pointer_exit(); break;
    case PointerEvent::Down: h.on_pointer_down(); break;
    case PointerEvent::Up: h.on_pointer_up(); break;
    }
}

}  // namespace

// Setting the text it already has does nothing, so the observer hears of changes only. A world may
// have no observer, and while the world is being built the observer is not told.
void Text::set_text(std::string_view t) {
    if (t == text_) return;
    text_ = std::string(t);
    if (auto* o = world().observer(); o && !WorldState::of(world()).building) o->on_text(game_object(), text_);
}

// Returns whether the click was taken; a button that is not interactable, or not active and
// enabled, plays no sound and runs no bindings.
bool Button::click() {
    if (!interactable || !is_active_and_enabled()) return false;
    // The sound is chosen and queued before the bindings run, since a binding may move or hide the
    // button. play_clip ignores a canvas without a clickSound.
    if (const Canvas* canvas = game_object().get_component_in_parent<Canvas>())
        AudioSource::play_clip(world(), canvas->clickSound);
    invoke_bindings(onClick, nullptr);
    return true;
}

float Slider::clamp(float v) const {
    // std::clamp needs its low bound first, so the two are sorted: with minValue 10 and maxValue
    // 0, a value of 12 becomes 10.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    // Rounds after clamping: in 0..10 with wholeNumbers set, 6.4 gives 6.
    return wholeNumbers ? std::round(v) : v;
}

// Clamps and stores without running onValueChanged. It is the setter a scene load uses, so loading
// a slider does not fire its bindings.
void Slider::set_value_without_notify(float v) { value_ = clamp(v); }

void Slider::set_value(float v) {
    float c = clamp(v);
    // Compared after clamping: a slider already at its maximum of 10 and pushed to 15 ends at 10
    // again and fires nothing.
    if (c == value_) return;
    value_ = c;
    Value arg = Value::of(static_cast<double>(value_));
    invoke_bindings(onValueChanged, &arg);
}

void InputField::set_text(std::string_view t) {
    std::string next(t);
    // A limit of zero or less means no limit, and the test for that also keeps a negative number
    // out of the cast to size_t.
    if (characterLimit > 0 && next.size() > static_cast<size_t>(characterLimit))
        next.resize(static_cast<size_t>(characterLimit));
    // Compared after the cut: with a limit of 3 and the text abc, setting abcd leaves abc and
    // fires nothing.
    if (next == text_) return;
    text_ = std::move(next);
    Value arg = Value::of(text_);
    invoke_bindings(onValueChanged, &arg);
}

// Replaces the whole text, as if typed and confirmed. onEndEdit runs even when the text did not
// change, after any onValueChanged, and is given the stored text with the limit applied.
void InputField::type(std::string_view t) {
    set_text(t);
    Value arg = Value::of(text_);
    invoke_bindings(onEndEdit, &arg);
}

// Returns true when the trigger was able to answer, even if the list for this event is empty.
bool EventTrigger::raise(PointerEvent e) {
    if (!is_active_and_enabled()) return false;
    switch (e) {
    case PointerEvent::Enter: invoke_bindings(onPointerEnter, nullptr); break;
    case PointerEvent::Exit: invoke_bindings(onPointerExit, nullptr); break;
    case PointerEvent::Down: invoke_bindings(onPointerDown, nullptr); break;
    case PointerEvent::Up: invoke_bindings(onPointerUp, nullptr); break;
    }
    return true;
}

// Offers the event to the enabled handlers among the object's components, in order, then to its
// EventTrigger. Returns whether one of them took it.
bool raise_pointer_event(GameObject& object, PointerEvent e) {
    if (!object.active_in_hierarchy()) return false;
    World& world = object.world();
    // Kept apart from the object: once a handler has destroyed it, the reference must not be read,
    // while the id can still be looked up in the world.
    const ObjectId id = object.id();
    bool answered = false;
    // By index, and checking the object after each call: a handler may add components, or hide
    // or destroy its object.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (!h || !c->enabled()) continue;
        // Set before the call, so a handler that goes wrong inside guarded still counts as having
        // answered.
        answered = true;
        WorldState::of(world).guarded(c, [&] { call_handler(*h, e); });
        // The id is resolved first, and only if that succeeds is the object read. The answer is
        // true because a handler has just run.
        if (!world.resolve(id) || !object.active_in_hierarchy()) return true;
    }
    // Fetched after the loop, since a handler may have changed the object's components.
    EventTrigger* trigger = object.get_component<EventTrigger>();
    // raise stands on the left of the or: with answered first, a handled event would skip the
    // trigger's bindings.
    return (trigger && trigger->raise(e)) || answered;
}

// Also restarts a clip that is already playing. The serial grows with each call, which tells a
// restart from the play before it even when both fall at the same world time.
void AudioSource::play() {
    playing_ = true;
    started_at_ = world().time();
    ++play_serial_;
}

// One-shots run beside the main clip and leave playing_ alone. The one_shot_ fields describe the
// latest shot, while the slots keep the last few.
void AudioSource::play_one_shot(AssetRef shot, float volume_scale) {
    if (!shot) return;
    one_shot_ = shot;
    one_shot_playing_ = true;
    one_shot_at_ = world().time();
    ++one_shot_serial_;
    const uint64_t stamp = WorldState::of(world()).point_sounds.next_stamp();
    // The slots form a ring: after kOneShotSlots further shots, a new one takes this place. The
    // serial stored with it tells the two apart.
    one_shots_[one_shot_serial_ % kOneShotSlots] = {shot, volume_scale, one_shot_serial_, stamp};
}

void AudioSource::stop() {
    // Tested before the flag is cleared, so stopping a source that is not playing leaves the
    // serial as it was.
    if (playing_) ++play_serial_;
    playing_ = false;
    one_shot_playing_ = false;
    // Marks every shot up to this serial as stopped without touching the slots. A later shot gets
    // a higher serial and is not covered.
    one_shots_stopped_ = one_shot_serial_;
}

// playing_ stays set after a clip runs out, so the end is worked out from the time: a clip of
// length 2 started at 10 plays at 11.9 and no longer at 12. A looping source, one without a clip,
// or a clip with no positive length plays until stopped.
bool AudioSource::clip_playing() const {
    if (!playing_) return false;
    if (loop || !clip) return true;
    double length = clip->number("length", 0);
    return length <= 0 || world().time() - started_at_ < length;
}

bool AudioSource::is_playing() const {
    // one_shot_ is not null here, since play_one_shot refuses a null shot before setting the flag.
    // Unlike a main clip, a shot without a length counts as over at once.
    if (one_shot_playing_ && world().time() - one_shot_at_ < one_shot_->number("length", 0)) return true;
    return clip_playing();
}

void AudioSource::play_clip_at_point(World& world, AssetRef clip, Vector3 position, float volume) {
    if (clip) WorldState::of(world).point_sounds.push(clip, position, volume, true);
}

// Goes through the same queue as play_clip_at_point; the final false marks the sound as having no
// place, so the empty position is only a filler.
void AudioSource::play_clip(World& world, AssetRef clip, float volume) {
    if (clip) WorldState::of(world).point_sounds.push(clip, {}, volume, false);
}

void AudioSource::on_enable() {
    // Tested each time the component is enabled, not just the first. As on_disable stops the
    // source, disabling and enabling it starts the clip from its beginning.
    if (playOnAwake) play();
}

void AudioSource::on_disable() { stop(); }

// The names given here are the keys a scene file uses. load_key holds loaded numbers to the
// SceneRange; code that assigns the member directly is not checked by it.
void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution, SceneRange{{1, 16384}})
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, SceneRange{{0, 1}})
        .field("clickSound", &Canvas::clickSound);
}

void KeyShortcut::describe(TypeBuilder<KeyShortcut>& t) { t.field("key", &KeyShortcut::key); }

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    // Canvas units and fractions; the layout holds values set at run time to the same bounds.
    constexpr SceneRange kSize{{-1e5, 1e5}}, kFraction{{-10, 10}};
    t.field("width", &RectTransform::width, kSize)
        .field("height", &RectTransform::height, kSize)
        .field("anchoredPosition", &RectTransform::anchoredPosition, kSize)
        .field("anchorMin", &RectTransform::anchorMin, kFraction)
        .field("anchorMax", &RectTransform::anchorMax, kFraction)
        .field("pivot", &RectTransform::pivot, kFraction);
}

void Text::describe(TypeBuilder<Text>& t) {
    // A property, not a field: a loaded text goes through set_text, in the pass after the plain
    // fields.
    t.property("text", &Text::text, &Text::set_text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize, SceneRange{{0, 1000}});
}

void Image::describe(TypeBuilder<Image>& t) {
    t.field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount, SceneRange{{0, 1}})
        .field("sprite", &Image::sprite)
        .field("raycastTarget", &Image::raycastTarget);
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

// value is a property, so load_key sets it after minValue, maxValue and wholeNumbers, whatever
// their order in the file. With bounds of 0 and 10, a value of 7 is then clamped to the loaded
// bounds and not to the ones the slider was made with.
void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .property("value", &Slider::value, &Slider::set_value_without_notify)
        .field("onValueChanged", &Slider::onValueChanged);
}

// characterLimit is a plain field and so is in place before text is set, which lets set_text cut a
// loaded text to the loaded limit.
void InputField::describe(TypeBuilder<InputField>& t) {
    t.property("text", &InputField::text, &InputField::set_text)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit);
}

void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
    t.field("onPointerEnter", &EventTrigger::onPointerEnter)
        .field("onPointerExit", &EventTrigger::onPointerExit)
        .field("onPointerDown", &EventTrigger::onPointerDown)
        .field("onPointerUp", &EventTrigger::onPointerUp);
}

// The op names are what a binding in a scene calls, so renaming one breaks scenes that use it.
// oneShotClip can be read but a scene that sets it fails to load.
void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("channel", &AudioSource::channel)
        .field("followsSettings", &AudioSource::followsSettings)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("priority", &AudioSource::priority)
        .property("isPlaying", &AudioSource::is_playing, &AudioSource::set_playing)
        .readonly("oneShotClip", &AudioSource::one_shot_clip)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("constraints", &Rigidbody::constraints)
        .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .op("AddForce", &Rigidbody::add_force);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("isTrigger", &BoxCollider::isTrigger)
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.field("isTrigger", &SphereCollider::isTrigger)
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("isTrigger", &CapsuleCollider::isTrigger)
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height);
}

// A record has no component of its own; the name given here is the one load_record uses in its
// messages.
void LayerPair::describe_record(RecordInfo& r) {
    r.name = "LayerPair";
    record_field(r, "layerA", &LayerPair::layerA);
    record_field(r, "layerB", &LayerPair::layerB);
}

void PhysicsSettings::describe(TypeBuilder<PhysicsSettings>& t) {
    t.field("ignoredLayerCollisions", &PhysicsSettings::ignoredLayerCollisions);
}

void WheelCollider::describe(TypeBuilder<WheelCollider>& t) {
    t.field("radius", &WheelCollider::radius)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("rpm", &WheelCollider::rpm)
        .field("steer", &WheelCollider::steer)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("suspensionDamper", &WheelCollider::suspensionDamper)
        .readonly("isGrounded", &WheelCollider::isGrounded);
}

void Light::describe(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::lightType)
        .field("intensity", &Light::intensity)
        .field("color", &Light::color)
        .field("shadows", &Light::shadows)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.property("isPlaying", &ParticleSystem::is_playing, &ParticleSystem::set_playing)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
}

// destination is set through set_destination after the plain fields, so the agent already has its
// loaded speed and stoppingDistance by then.
void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.property("destination", &NavMeshAgent::destination, &NavMeshAgent::set_destination)
        .field("speed", &NavMeshAgent::speed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType);
}

// The strings are the type names looked up from scenes and shown in messages. Transform and
// GameObject are not among them: load_bindings treats those two names as special cases.
void register_engine_types(Registry& r) {
    register_type<Canvas>(r, "Canvas");
    register_type<RectTransform>(r, "RectTransform");
    register_type<KeyShortcut>(r, "KeyShortcut");
    register_type<Text>(r, "Text");
    register_type<Image>(r, "Image");
    register_type<Button>(r, "Button");
    register_type<Slider>(r, "Slider");
    register_type<InputField>(r, "InputField");
    register_type<EventTrigger>(r, "EventTrigger");
    register_type<AudioSource>(r, "AudioSource");
    register_type<Rigidbody>(r, "Rigidbody");
    register_type<BoxCollider>(r, "BoxCollider");
    register_type<SphereCollider>(r, "SphereCollider");
    register_type<CapsuleCollider>(r, "CapsuleCollider");
    register_type<WheelCollider>(r, "WheelCollider");
    register_type<CharacterController>(r, "CharacterController");
    register_type<PhysicsSettings>(r, "PhysicsSettings");
    register_type<Animator>(r, "Animator");
    register_type<Camera>(r, "Camera");
    register_type<Light>(r, "Light");
    register_type<ParticleSystem>(r, "ParticleSystem");
    register_type<Material>(r, "Material");
    register_type<MeshRenderer>(r, "MeshRenderer");
    register_type<RenderSettings>(r, "RenderSettings");
    register_type<NavMeshAgent>(r, "NavMeshAgent");
}

}  // namespace cm
