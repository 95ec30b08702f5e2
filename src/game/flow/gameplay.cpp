// gameplay.cpp: level set-up, the HUD, the ad-break loop, complete, fail and the ways out.
#include "flow/gameplay.h"

#include <algorithm>
#include <utility>

#include "character.h"
#include "common/ad_requests.h"
#include "common/checked.h"
#include "common/saturating.h"
#include "common/shared_names.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "flow/scenes.h"
#include "frontend/garage.h"
#include "frontend/level_selection.h"

namespace cm {

// Sets up the selected level, then runs its HUD, ad breaks and endings as sequences that wait
// between steps. Level, car and character come from static selections, so going to another level
// means changing LevelSelection::levelno and loading the same scene again. Complete() pays and
// starts DelayCom(), which ends in Next(); fail() starts delayfail(), which ends in a reload of
// the same level. The HUD images, the phone icon and the bullet text are switched together through
// show_hud().
void Gameplay::start() {
    const int level = LevelSelection::levelno;
    const int car = Garage::_carindex;
    const int character = Garage::_characterindex;
    world().app().set_sleep_timeout(-1);
    Instance = this;
    // Pause() and Time0() leave the scale at 0 and restart() does not raise it, so each start sets
    // it back to 1.
    world().set_time_scale(1);
    start_sequence(delayforad());
    // levelno counts from 0 and the label from 1: levelno 0 reads "Level 1".
    Levelno->set_text("Level " + std::to_string(saturating_add(level, 1)));
    Playercar[car]->set_active(true);
    // All characters are hidden first, so the selected one is the only one left showing.
    for (auto& p : Player) p->set_active(false);
    Player[character]->set_active(true);
    Map[character]->set_active(true);
    // The balloon intro plays while the stored flag is not 1. The flag is written before the intro
    // runs, so leaving halfway still counts as seen. On this branch the player is not placed and
    // the UI is not shown yet; afterbaloon() does both.
    if (world().store().get_int("Baloon", 0) != 1) {
        world().store().set_int("Baloon", 1);
        show_hud(false);
        Baloonperson[character]->set_active(true);
        BaloonMan[character]->set_active(true);
        start_sequence(afterbaloon());
    } else {
        Baloon->set_active(false);
        place_at_start(*Player[character]);
        for (auto& u : UI) u->set_active(true);
        start_sequence(delayformobile());
    }
    restore_settings();
}

// levelno must be a valid index into Startpos.
void Gameplay::place_at_start(GameObject& player) {
    Transform& start = Startpos[LevelSelection::levelno]->transform();
    player.transform().set_position(start.position());
    player.transform().set_rotation(start.rotation());
}

void Gameplay::show_hud(bool shown) {
    for (auto& img : images) start_sequence(FadeImage(&*img, shown ? 1.0f : 0.0f));
    MobileImage->set_active(!shown);
    BulletText->set_active(shown);
}

// Alpha is computed from the starting colour and the elapsed share, not from the previous frame:
// from 1 to 0 over 1 second, it is 0.75 after 0.25 seconds. The starting red, green and blue are
// written back each frame, so a colour set elsewhere during the fade is lost. At time scale 0
// elapsed stands still and the fade waits.
Sequence Gameplay::FadeImage(Image* img, float targetAlpha) {
    // Held as a reference: the image may be destroyed while the fade waits.
    Ref<Image> image(img, *this, "FadeImage img");
    const Color from = image->color;
    float elapsed = 0;
    while (elapsed < fadeDuration) {
        elapsed += world().delta_time();
        float t = std::clamp(elapsed / fadeDuration, 0.0f, 1.0f);
        image->color = {from.r, from.g, from.b, from.a + (targetAlpha - from.a) * t};
        co_await next_frame();
    }
    // Writes the exact target, also when fadeDuration is 0 or less and the loop, with its
    // division, never runs.
    image->color = {from.r, from.g, from.b, targetAlpha};
}

// One round takes 115 + 5 = 120 seconds, with the adshow notice up for the last 5 before the ad is
// requested. The loop has no exit of its own; it runs until its sequence is stopped.
Sequence Gameplay::delayforad() {
    for (;;) {
        world().log().info("adcalling");
        co_await wait_seconds(115);
        adshow->set_active(true);
        co_await wait_seconds(5);
        adshow->set_active(false);
        ads::ShowInterstitialAd_Admob();
    }
}

void Gameplay::Pause() {
    world().set_time_scale(0);
    Panel[0]->set_active(true);
}

void Gameplay::Resume() {
    world().set_time_scale(1);
    Panel[0]->set_active(false);
}

// Unlike Pause() and Resume(), these two leave Panel[0] as it is.
void Gameplay::Time0() { world().set_time_scale(0); }
void Gameplay::Time1() { world().set_time_scale(1); }

void Gameplay::Complete() {
    // exchange returns the old value, so a second call in the same load leaves here before any
    // cash is added.
    if (std::exchange(levelCompleted, true)) return;
    SavedState& store = world().store();
    // The sum stops at the int limit instead of turning negative: 2147480000 plus 10000 is stored
    // as 2147483647.
    store.set_int(kTotalCashKey, saturating_add(store.get_int(kTotalCashKey, 0), 10000));
    // The key uses the index from 0, so the level labelled "Level 4" is stored as "level3". Cash
    // and key are written before the closing sequence starts and do not depend on its finishing.
    store.set_int(indexed_key(kLevelDonePrefix, LevelSelection::levelno), 1);
    start_sequence(DelayCom());
}

// The time until Next() depends on the level: 12.25 seconds for level 0 (4 for Panel[6], 4.25 for
// its own steps, 4 for the shared end), 10 for level 1, 8 for the others up to 8, and 4 for level
// 6 and from 9 on.
Sequence Gameplay::DelayCom() {
    const int level = LevelSelection::levelno;
    MeshComp[0]->set_active(false);
    show_hud(false);
    if (level >= 0 && level <= 8 && level != 6) {
        co_await wait_seconds(2);
        Panel[6]->set_active(true);
        co_await wait_seconds(2);
        Panel[6]->set_active(false);
    }
    if (level == 0) {
        levelComObj[0]->set_active(true);
        levelComObj[1]->set_active(true);
        co_await wait_seconds(2);
        // The opening left Bomb without a parent and playing its sound. Here it is attached to
        // levelComObj[2], and two seconds later its AudioSource is switched off.
        Bomb->transform().set_parent(&levelComObj[2]->transform(), true);
        co_await wait_seconds(2);
        require<AudioSource>(*Bomb).set_enabled(false);
        co_await wait_seconds(0.25);
    } else if (level == 1) {
        levelComObj[3]->set_active(true);
        levelComObj[4]->set_active(false);
        co_await wait_seconds(2);
    } else if (level == 3) {
        level4objects[8]->set_active(false);
    }
    co_await wait_seconds(1);
    ads::ShowInterstitialAd_Admob();
    Music->set_enabled(false);
    Panel[1]->set_active(true);
    co_await wait_seconds(3);
    Next();
}

void Gameplay::fail() { start_sequence(delayfail()); }

// The count shows "05" down to "01"; the fixed "0" fits because counter has one digit. Five steps
// of 0.95 seconds make 4.75, and Panel[3] adds 3, so the reload comes after 7.75 seconds.
Sequence Gameplay::delayfail() {
    ads::ShowInterstitialAd_Admob();
    MobileImage->set_active(true);
    Panel[2]->set_active(true);
    for (int counter = 5; counter > 0; --counter) {
        Response->set_text("Response In: 0" + std::to_string(counter));
        co_await wait_seconds(0.95);
    }
    Panel[2]->set_active(false);
    Panel[3]->set_active(true);
    co_await wait_seconds(3);
    reload_level();
}

// Keeps levelno, so the same level returns unless the caller changed it first, as Next() does.
void Gameplay::reload_level() { world().load_scene(world().active_scene()); }

void Gameplay::Next() {
    world().set_time_scale(1);
    // With 10 entries in Levels, levelno 9 goes to the menu, while 8 becomes 9 and the scene
    // reloads. The increment must precede the reload, since start() reads levelno.
    if (LevelSelection::levelno >= Levels.size() - 1) {
        world().load_scene(kMenuScene);
        return;
    }
    ++LevelSelection::levelno;
    reload_level();
}

void Gameplay::restart() { reload_level(); }

void Gameplay::Home() { start_sequence(HomeAdDelay()); }

// The loading panel goes up first and stays through the ad request; the menu loads after 0.75 +
// 0.75 = 1.5 seconds.
Sequence Gameplay::HomeAdDelay() {
    LoadingPannel->set_active(true);
    co_await wait_seconds(0.75);
    ads::ShowInterstitialAd_Admob();
    co_await wait_seconds(0.75);
    world().load_scene(kMenuScene);
}

// "coming" and "going" are written as a pair of opposites here and in mobileoff(); a change to one
// needs the other.
void Gameplay::mobileon() {
    show_hud(false);
    Mobile->set_bool("coming", true);
    Mobile->set_bool("going", false);
}

void Gameplay::mobileoff() {
    show_hud(true);
    Mobile->set_bool("coming", false);
    Mobile->set_bool("going", true);
}

void Gameplay::smallmobileon() {
    show_hud(false);
    // Sends the big phone away only if it was called in; otherwise its animator flags stay
    // untouched.
    if (Mobile->get_bool("coming")) {
        Mobile->set_bool("coming", false);
        Mobile->set_bool("going", true);
    }
}

// mallboro() calls this too, so a level start also requests an ad.
void Gameplay::smallmobileoff() {
    show_hud(true);
    ads::ShowInterstitialAd_Admob();
}

// The player is placed and the UI shown 7 + 6.5 = 13.5 seconds in, and the small phone follows 10
// seconds later through delayformobile().
Sequence Gameplay::afterbaloon() {
    const int character = Garage::_characterindex;
    co_await wait_seconds(7);
    Baloonperson[character]->set_active(false);
    co_await wait_seconds(6.5);
    place_at_start(*Player[character]);
    for (auto& u : UI) u->set_active(true);
    show_hud(true);
    start_sequence(delayformobile());
}

Sequence Gameplay::delayformobile() {
    co_await wait_seconds(10);
    Smallmobile->set_active(true);
    smallmobileon();
    // A selected character without a Health component raises a configuration fault here.
    require<Health>(*Player[Garage::_characterindex]).set_current_health(1500);
}

void Gameplay::describe(TypeBuilder<Gameplay>& t) {
    // levelStarted and levelCompleted are readonly because mallboro() and Complete() rely on them
    // as once-per-load guards.
    t.field("fadeDuration", &Gameplay::fadeDuration)
        .field("KillCount", &Gameplay::KillCount)
        .field("coin", &Gameplay::coin)
        .readonly("levelStarted", &Gameplay::levelStarted)
        .readonly("levelCompleted", &Gameplay::levelCompleted)
        .static_field("Instance", &Gameplay::Instance)
        .field("Magicparticles", &Gameplay::Magicparticles)
        .field("Panel", &Gameplay::Panel)
        .field("Levels", &Gameplay::Levels)
        .field("Player", &Gameplay::Player)
        .field("Playercar", &Gameplay::Playercar)
        .field("Map", &Gameplay::Map)
        .field("MeshComp", &Gameplay::MeshComp)
        .field("Startpos", &Gameplay::Startpos)
        .field("Cutscene", &Gameplay::Cutscene)
        .field("UI", &Gameplay::UI)
        .field("cube", &Gameplay::cube)
        .field("Enemy", &Gameplay::Enemy)
        .field("ForHandTutorial", &Gameplay::ForHandTutorial)
        .field("levelComObj", &Gameplay::levelComObj)
        .field("Level2Objects", &Gameplay::Level2Objects)
        .field("level4objects", &Gameplay::level4objects)
        .field("Baloonperson", &Gameplay::Baloonperson)
        .field("BaloonMan", &Gameplay::BaloonMan)
        .field("Girls", &Gameplay::Girls)
        .field("level4Audios", &Gameplay::level4Audios)
        .field("level6Audios", &Gameplay::level6Audios)
        .field("Instructionstexts", &Gameplay::Instructionstexts)
        .field("images", &Gameplay::images)
        .field("BgMusic", &Gameplay::BgMusic)
        .field("breaks", &Gameplay::breaks)
        .field("Mobile", &Gameplay::Mobile)
        .field("RCam", &Gameplay::RCam)
        .field("TCam", &Gameplay::TCam)
        .field("Bomb", &Gameplay::Bomb)
        .field("Bombman", &Gameplay::Bombman)
        .field("Baloon", &Gameplay::Baloon)
        .field("BigMobile", &Gameplay::BigMobile)
        .field("Smallmobile", &Gameplay::Smallmobile)
        .field("MobileImage", &Gameplay::MobileImage)
        .field("BulletText", &Gameplay::BulletText)
        .field("adshow", &Gameplay::adshow)
        .field("Skipbtn", &Gameplay::Skipbtn)
        .field("LoadingPannel", &Gameplay::LoadingPannel)
        .field("Levelno", &Gameplay::Levelno)
        .field("Instruction", &Gameplay::Instruction)
        .field("Response", &Gameplay::Response)
        .op("Pause", &Gameplay::Pause)
        .op("Resume", &Gameplay::Resume)
        .op("Time0", &Gameplay::Time0)
        .op("Time1", &Gameplay::Time1)
        .op("FadeImage", &Gameplay::FadeImage)
        .op("Complete", &Gameplay::Complete)
        .op("fail", &Gameplay::fail)
        .op("Next", &Gameplay::Next)
        .op("restart", &Gameplay::restart)
        .op("Home", &Gameplay::Home)
        .op("mallboro", &Gameplay::mallboro)
        .op("Capstain", &Gameplay::Capstain)
        .op("SkipBtn", &Gameplay::SkipBtn)
        .op("delaySkip", &Gameplay::delaySkip)
        .op("CarControl", &Gameplay::CarControl)
        .op("CarEnter", &Gameplay::CarEnter)
        .op("Controltocar", &Gameplay::Controltocar)
        .op("Carspawn", &Gameplay::Carspawn)
        .op("cartocontrol", &Gameplay::cartocontrol)
        .op("B", &Gameplay::B)
        .op("pointerdown", &Gameplay::pointerdown)
        .op("pointerup", &Gameplay::pointerup)
        .op("mobileon", &Gameplay::mobileon)
        .op("mobileoff", &Gameplay::mobileoff)
        .op("smallmobileon", &Gameplay::smallmobileon)
        .op("smallmobileoff", &Gameplay::smallmobileoff);
    describe_settings(t);
}

}  // namespace cm
