// hit_marker_effect.cpp: a hit's check against the tags, its flash, sounds and number, and their fades.
#include "hud/hit_marker_effect.h"

#include "common/blend.h"
#include "common/labels.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "hud/ui_element_to_world_position.h"

namespace cm {

// Reacts to a reported hit, then fades the reaction out. The static HitCheck finds the live marker
// through instance, which awake sets, stores the hit's point and damage, and calls Hit, which
// colours the image, plays the clip and hands the number to show_damage. From then on update
// blends both colours toward ClearWhite, and fade_damage reads the stored point again each frame,
// so a later hit moves the number too.
void HitMarkerEffect::describe(TypeBuilder<HitMarkerEffect>& t) {
    using H = HitMarkerEffect;
    using CheckOp = void (*)(std::string_view, std::string_view, Vector3, float);
    t.static_field("instance", &H::instance)
        .readonly("HitImage", &H::HitImage)
        .readonly("HitSound", &H::HitSound)
        .field("EnableHitEffect", &H::EnableHitEffect)
        .asset_field("HitAudioClip", &H::HitAudioClip, "clip")
        .field("HitTags", &H::HitTags)
        .field("HitColor", &H::HitColor)
        .field("Speed", &H::Speed)
        .readonly("ClearWhite", &H::ClearWhite)
        .field("ShowDamage", &H::ShowDamage)
        .asset_field("CriticalDamageAudioClip", &H::CriticalDamageAudioClip, "clip")
        .field("DamageText", &H::DamageText)
        .field("CriticalHitMax", &H::CriticalHitMax)
        .field("TextFadeSpeed", &H::TextFadeSpeed)
        .field("NormalHitColor", &H::NormalHitColor)
        .field("CriticalHitColor", &H::CriticalHitColor)
        .readonly("HitDamagePosition", &H::HitDamagePosition)
        .readonly("CurrentDamage", &H::CurrentDamage)
        .static_op("HitCheck", static_cast<CheckOp>(&H::HitCheck));
}

void HitMarkerEffect::awake() {
    instance = this;
    HitSound = game_object().get_component<AudioSource>();
    HitImage = game_object().get_component<Image>();
    // The number starts with alpha 0, so nothing shows before the first hit.
    if (Text* text = DamageText.get()) text->color = {0, 0, 0, 0};
}

void HitMarkerEffect::on_destroy() {
    // A newer marker may have taken over instance in its own awake; the check keeps an older one
    // from clearing it.
    if (instance.get() == this) instance = nullptr;
}

void HitMarkerEffect::HitCheck(std::string_view CollidedObjectTag, std::string_view BulletOwnerTag, Vector3 hitPosition,
                               float Damage) {
    HitMarkerEffect* marker = instance.get();
    // Hits reported while no marker is set are dropped here, as are those whose owner tag is not
    // exactly "Player".
    if (!marker || BulletOwnerTag != "Player") return;
    for (const std::string& tag : marker->HitTags) {
        if (tag != CollidedObjectTag) continue;
        // Hit and fade_damage read these two members, so they must be stored before Hit runs.
        marker->HitDamagePosition = hitPosition;
        marker->CurrentDamage = Damage;
        marker->Hit();
    }
}

void HitMarkerEffect::Hit() {
    if (Image* image = HitImage.get()) {
        image->color = HitColor;
        if (AudioSource* sound = HitSound.get()) sound->play_one_shot(HitAudioClip);
    }
    Text* text = DamageText.get();
    if (text && ShowDamage) show_damage(*text);
}

// A critical hit's clip cuts the ordinary hit sound off.
void HitMarkerEffect::show_damage(Text& text) {
    whole_label(damage_, CurrentDamage);
    text.set_text(damage_);
    // Strictly above: with CriticalHitMax 50, damage of 50 is ordinary and 51 is critical.
    const bool critical = CurrentDamage > CriticalHitMax;
    text.color = critical ? CriticalHitColor : NormalHitColor;
    AudioSource* sound = HitSound.get();
    if (critical && CriticalDamageAudioClip && sound) {
        sound->stop();
        sound->play_one_shot(CriticalDamageAudioClip);
    }
}

void HitMarkerEffect::update() {
    const float dt = world().delta_time();
    Image* image = HitImage.get();
    if (image && EnableHitEffect) image->color = lerp(image->color, ClearWhite, Speed * dt);
    Text* text = DamageText.get();
    // The limit is a squared distance, so 1e-10 means colours within 1e-5; from there the number
    // is neither moved nor blended until a hit recolours it.
    if (ShowDamage && text && sqr_distance(text->color, ClearWhite) >= 1e-10f) fade_damage(*text);
}

// The number follows the hit point until it has faded out.
void HitMarkerEffect::fade_damage(Text& text) {
    // With ClampOffscreen false the margin of 20 is not used.
    UIElementToWorldPosition::SetUIWorldPosition(world(), &text.game_object(), HitDamagePosition, Vector3::zero(),
                                                 false, 20);
    text.color = lerp(text.color, ClearWhite, TextFadeSpeed * world().delta_time());
}

}  // namespace cm
