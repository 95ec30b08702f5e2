#pragma once
// ui_healh_bar.h: a fill-type health bar that eases toward a Health's fraction, with its colours and numbers.
#include <limits>
#include <string>

#include "character.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;

// The fill moves toward current / max health by at most Speed a second; the bar runs from
// EmptyHPColor to FullHPColor and shows HPHealingColor or HPLossColor in frames the fill moved.
class UIHealhBar : public Component {
public:
    static void describe(TypeBuilder<UIHealhBar>& t);
    void start() override;
    void update() override;

    Ref<Health> HealthComponent;
    bool IsPlayerHealthBar = true;
    Ref<Image> HealthBarImage;
    float Speed = 6;
    Ref<Text> HealthPointsText;
    Color EmptyHPColor{1, 0, 0, 1};
    Color FullHPColor{0, 1, 0, 1};
    Color HPHealingColor{0, 1, 1, 1};
    Color HPLossColor{1, 0.92156863f, 0.015686275f, 1};
    bool ChangeHPTextColorToo = true;

private:
    float step_fill(Image& bar, const Health& health);
    void show_numbers(Text& text, const Health& health, Color bar_color);
    void flash_change(Image& bar);

    float oldFillAmount = 0;

    // The numbers the text shows, so it is rebuilt only when they change.
    float shown_health_ = std::numeric_limits<float>::quiet_NaN();
    float shown_max_ = std::numeric_limits<float>::quiet_NaN();
    std::string numbers_;
};

}  // namespace cm
