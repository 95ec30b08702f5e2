#pragma once
// hit_marker_effect.h: the player's hit feedback: a marker flash, a hit sound and a fading damage number.
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;

// One per scene, reached through `instance`. A player's bullet hitting an object tagged one of
// HitTags flashes the marker in HitColor and plays the hit sound; with ShowDamage the damage
// number shows at the hit point, in CriticalHitColor with its own clip above CriticalHitMax.
// Marker and number fade toward transparent white every frame.
class HitMarkerEffect : public Component {
public:
    static void describe(TypeBuilder<HitMarkerEffect>& t);
    void awake() override;
    void update() override;
    void on_destroy() override;

    // A bullet's hit, reported by the framework's weapons; only the player's count.
    static void HitCheck(std::string_view CollidedObjectTag, std::string_view BulletOwnerTag, Vector3 hitPosition,
                         float Damage);

    static inline Ref<HitMarkerEffect> instance;

    bool EnableHitEffect = true;
    AssetRef HitAudioClip = nullptr;
    List<std::string> HitTags;
    Color HitColor{1, 1, 1, 1};
    float Speed = 5;
    bool ShowDamage = false;
    AssetRef CriticalDamageAudioClip = nullptr;
    Ref<Text> DamageText;
    float CriticalHitMax = 50;
    float TextFadeSpeed = 3;
    Color NormalHitColor{1, 1, 1, 1};
    Color CriticalHitColor{1, 0, 0, 1};

private:
    void Hit();
    void show_damage(Text& text);
    void fade_damage(Text& text);

    Ref<Image> HitImage;
    Ref<AudioSource> HitSound;
    Color ClearWhite{1, 1, 1, 0};
    Vector3 HitDamagePosition{};
    float CurrentDamage = 0;
    std::string damage_;  // the number's text, kept so a hit allocates nothing
};

}  // namespace cm
