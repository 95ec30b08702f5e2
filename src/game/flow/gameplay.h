#pragma once
// gameplay.h: the mission controller: sets a level up, runs its panels, ad breaks, reward and ways out.
#include <string>

#include "engine/animator.h"
#include "engine/assets.h"
#include "frontend/audio_settings.h"

namespace cm {

class Gameplay : public AudioSettings {
public:
    static void describe(TypeBuilder<Gameplay>& t);
    // Logs every fixed index the scripts of the scene's levels would miss.
    void awake() override;
    void start() override;

    // Pause panel and time scale.
    void Pause();
    void Resume();
    void Time0();
    void Time1();
    // Fades an image's alpha to targetAlpha over fadeDuration seconds of scaled time.
    Sequence FadeImage(Image* img, float targetAlpha);
    void Complete();
    void fail();
    void Next();
    void restart();
    void Home();

    // The level start, its opening and the skip (gameplay_opening.cpp).
    void mallboro();
    Sequence Capstain();
    void SkipBtn();
    Sequence delaySkip();

    // The selected car and character (gameplay_vehicle.cpp).
    void CarControl(bool a);
    void CarEnter();
    void Controltocar();
    void Carspawn();
    void cartocontrol();
    void B();
    void pointerdown();
    void pointerup();

    // The big and small phone prompts.
    void mobileon();
    void mobileoff();
    void smallmobileon();
    void smallmobileoff();

    Sequence delayforad();
    Sequence DelayCom();
    Sequence delayfail();
    Sequence HomeAdDelay();
    Sequence afterbaloon();
    Sequence delayformobile();

    // Fades the HUD images in or out; the phone icon shows while the HUD is off.
    void show_hud(bool shown);

    float fadeDuration = 1;
    int KillCount = 0;
    int coin = 0;
    // Once per load: a level starts once and pays once, whatever reaches its marker or finish.
    bool levelStarted = false;
    bool levelCompleted = false;
    static inline Ref<Gameplay> Instance;
    List<Ref<GameObject>> Magicparticles;
    List<Ref<GameObject>> Panel;
    List<Ref<GameObject>> Levels;
    List<Ref<GameObject>> Player;
    List<Ref<GameObject>> Playercar;
    List<Ref<GameObject>> Map;
    List<Ref<GameObject>> MeshComp;
    List<Ref<GameObject>> Startpos;
    List<Ref<GameObject>> Cutscene;
    List<Ref<GameObject>> UI;
    List<Ref<GameObject>> cube;
    List<Ref<GameObject>> Enemy;
    List<Ref<GameObject>> ForHandTutorial;
    List<Ref<GameObject>> levelComObj;
    List<Ref<GameObject>> Level2Objects;
    List<Ref<GameObject>> level4objects;
    List<Ref<GameObject>> Baloonperson;
    List<Ref<GameObject>> BaloonMan;
    List<Ref<GameObject>> Girls;
    List<AssetRef> level4Audios;
    List<AssetRef> level6Audios;
    List<std::string> Instructionstexts;
    List<Ref<Image>> images;
    Ref<GameObject> BgMusic;
    AssetRef breaks = nullptr;
    Ref<Animator> Mobile;
    Ref<GameObject> RCam;
    Ref<GameObject> TCam;
    Ref<GameObject> Bomb;
    Ref<GameObject> Bombman;
    Ref<GameObject> Baloon;
    Ref<GameObject> BigMobile;
    Ref<GameObject> Smallmobile;
    Ref<GameObject> MobileImage;
    Ref<GameObject> BulletText;
    Ref<GameObject> adshow;
    Ref<GameObject> Skipbtn;
    Ref<GameObject> LoadingPannel;
    Ref<Text> Levelno;
    Ref<Text> Instruction;
    Ref<Text> Response;

private:
    void check_level_scripts() const;
    void place_at_start(GameObject& player);
    void reload_level();
    Sequence level_script(int level);
    Sequence level0_script();
    Sequence level1_script();
    Sequence level2_script();
    Sequence level3_script();
    Sequence level4_script();
    Sequence level5_script();
    Sequence common_end(bool skipped);
    void show_instruction(int level);
    void music_or_tutorial(int level);
};

}  // namespace cm
