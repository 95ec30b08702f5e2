// ui_healh_bar.cpp: the eased fill, the bar's colours and the health numbers.
#include "hud/ui_healh_bar.h"

#include <cmath>

#include "common/blend.h"
#include "common/labels.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

// Eases a bar's fill toward a Health's fraction and colours it to match. The order inside update
// matters: step_fill moves the fill, the blended colour is set from it, show_numbers tints the
// text from that colour, and flash_change comes last to paint over the bar alone when the fill
// moved. oldFillAmount carries the fill from one frame to the next for that comparison.
void UIHealhBar::describe(TypeBuilder<UIHealhBar>& t) {
    using U = UIHealhBar;
    t.field("HealthComponent", &U::HealthComponent)
        .field("IsPlayerHealthBar", &U::IsPlayerHealthBar)
        .field("HealthBarImage", &U::HealthBarImage)
        .field("Speed", &U::Speed)
        .field("HealthPointsText", &U::HealthPointsText)
        .field("EmptyHPColor", &U::EmptyHPColor)
        .field("FullHPColor", &U::FullHPColor)
        .field("HPHealingColor", &U::HPHealingColor)
        .field("HPLossColor", &U::HPLossColor)
        .field("ChangeHPTextColorToo", &U::ChangeHPTextColorToo)
        .readonly("oldFillAmount", &U::oldFillAmount);
}

void UIHealhBar::start() {
    if (IsPlayerHealthBar) {
        // The player's Health replaces one set beforehand and becomes null when no player is
        // found; update then does nothing.
        const GameObject* player = world().find_with_tag("Player");
        HealthComponent = player ? player->get_component<Health>() : nullptr;
    }
    // Starting from the bar's own fill keeps the first update from taking the gap from 0 for
    // healing.
    if (const Image* bar = HealthBarImage.get()) oldFillAmount = bar->fillAmount;
}

void UIHealhBar::update() {
    Image* bar = HealthBarImage.get();
    const Health* health = HealthComponent.get();
    if (!bar || !health) return;
    const float fill = step_fill(*bar, *health);
    bar->color = lerp(EmptyHPColor, FullHPColor, fill);
    if (Text* text = HealthPointsText.get()) show_numbers(*text, *health, bar->color);
    flash_change(*bar);
}

float UIHealhBar::step_fill(Image& bar, const Health& health) {
    const float target = health.currentHealth / health.maxHealth;
    // With Speed 6 and a frame of 0.02 s the step is at most 0.12: a full bar whose target is 0.5
    // goes to 0.88.
    bar.fillAmount = move_towards(bar.fillAmount, target, Speed * world().delta_time());
    return bar.fillAmount;
}

// The text is rebuilt only when its numbers change; its tint is the bar's blend, 60 % to white.
void UIHealhBar::show_numbers(Text& text, const Health& health, Color bar_color) {
    const float rounded = std::round(health.currentHealth);
    // The shown values start as NaN, which is unequal to everything, so the first call sets the
    // text whatever the health is.
    if (rounded != shown_health_ || health.maxHealth != shown_max_) {
        shown_health_ = rounded;
        shown_max_ = health.maxHealth;
        health_points_label(numbers_, health.currentHealth, health.maxHealth);
        text.set_text(numbers_);
    }
    if (ChangeHPTextColorToo) text.color = lerp(bar_color, Color{1, 1, 1, 1}, 0.6f);
}

void UIHealhBar::flash_change(Image& bar) {
    const float fill = bar.fillAmount;
    if (oldFillAmount < fill)
        bar.color = HPHealingColor;
    else if (oldFillAmount > fill)
        bar.color = HPLossColor;
    oldFillAmount = fill;
}

}  // namespace cm
