#pragma once
// main_menu.h: the menu scene's controller: banner, cash, settings, level display, links, exit.
#include <string>

#include "frontend/audio_settings.h"

namespace cm {

class MainMenu : public AudioSettings {
public:
    static void describe(TypeBuilder<MainMenu>& t);
    void start() override;

    void cashreward();
    void More();
    void PvivacyPolicy();
    void RateUs();
    void Addeer();
    void Adcar();
    void Exit();

    List<Ref<Text>> cash;
    List<Ref<Text>> Levelnoinmain;
    Ref<Slider> levelnoslider;
    static inline Ref<MainMenu> Instance;

    // Link addresses: scene configuration.
    std::string developerPageUrl;
    std::string privacyPolicyUrl;
    std::string storeDetailsPrefix;
    std::string otherTitleUrl;
    std::string furtherTitleUrl;
};

}  // namespace cm
