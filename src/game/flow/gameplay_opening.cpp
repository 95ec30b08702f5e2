// gameplay_opening.cpp: the level start, the scripted opening of every level and the skip.
#include <utility>

#include "common/ad_requests.h"
#include "common/checked.h"
#include "common/fixed_indices.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "flow/gameplay.h"
#include "frontend/garage.h"
#include "frontend/level_selection.h"
#include "route_guide.h"
#include "vehicles.h"

namespace cm {
namespace {

// Plays a level's opening and brings the player from the start marker into play. mallboro() starts
// Capstain(), which waits for the level's own script and then for common_end(), where the
// instruction is shown and the HUD returns. SkipBtn() cuts in at any point: it stops the running
// sequences, and delaySkip() switches a few of the level's objects directly before joining the
// same common_end(). The scripts reach scene objects by fixed list positions, which awake() checks
// beforehand, so a changed index has to be changed in the check as well.
void play_clip(AudioSource& source, AssetRef clip) {
    source.clip = clip;
    source.play();
}

}  // namespace

void Gameplay::awake() { check_level_scripts(); }

// The panels, the openings and the complete sequences reach these by fixed index; a level's
// needs count only when the scene has that level.
void Gameplay::check_level_scripts() const {
    FixedIndices check(*this);
    // The shown panels are 0 to 3, 5 and 6; no sequence here or in gameplay.cpp uses 4.
    for (int i : {0, 1, 2, 3, 5, 6}) check.object(Panel, i);
    check.object(MeshComp, 0);
    const int levels = Levels.size();
    // levels is a count and levels are numbered from 0, so "levels > 1" means level 1 exists. Each
    // block covers that level's opening, skip and completion: level4objects runs to 8 because
    // DelayCom() hides element 8.
    if (levels > 0) {
        check.objects(ForHandTutorial, 0, 2);
        check.objects(levelComObj, 0, 2);
    }
    if (levels > 1) {
        // level1_script() requires these four components from element 0. One that is missing is
        // logged at load, rather than first showing as a fault 17 seconds into the opening.
        check.object<AudioSource, CarController, AICarController, Rigidbody>(Level2Objects, 0);
        check.objects<Animator>(Level2Objects, 1, 2);
        check.objects(Level2Objects, 3, 20);
        check.objects(levelComObj, 3, 4);
    }
    if (levels > 2) check.objects(Enemy, 1, 6);
    if (levels > 3) {
        check.object<AudioSource>(Cutscene, 3);
        check.clips(level4Audios, 0, 2);
        check.objects(level4objects, 0, 8);
    }
    if (levels > 4) check.objects(Enemy, 7, 9);
    if (levels > 5) {
        check.object(Enemy, 10);
        check.object<AudioSource, CarController, Rigidbody>(Enemy, 11);
        check.objects(Enemy, 12, 18);
        check.clips(level6Audios, 0, 1);
    }
}

void Gameplay::mallboro() {
    // The marker can be reached repeatedly; only the first call in a load passes.
    if (std::exchange(levelStarted, true)) return;
    // Must come before the calls below, because it would also end the fades and the opening they
    // start. It drops a phone prompt still waiting in delayformobile(), so that cannot appear
    // during the opening.
    stop_all_sequences();
    Smallmobile->set_active(false);
    smallmobileoff();
    for (auto& p : Magicparticles) p->set_active(false);
    start_sequence(Capstain());
}

Sequence Gameplay::Capstain() {
    const int level = LevelSelection::levelno;
    show_hud(false);
    BigMobile->set_active(false);
    Skipbtn->set_active(true);
    Levels[level]->set_active(true);
    // common_end() begins only once the level's script has run to its end.
    co_await level_script(level);
    co_await common_end(false);
}

// Levels 6 to 8 have no script and only hold for a fixed time; any level outside 0 to 8 goes
// straight on to common_end().
Sequence Gameplay::level_script(int level) {
    switch (level) {
    case 0: co_await level0_script(); break;
    case 1: co_await level1_script(); break;
    case 2: co_await level2_script(); break;
    case 3: co_await level3_script(); break;
    case 4: co_await level4_script(); break;
    case 5: co_await level5_script(); break;
    case 6:
    case 8: co_await wait_seconds(5); break;
    case 7: co_await wait_seconds(3.25); break;
    default: break;
    }
}

Sequence Gameplay::level0_script() {
    co_await wait_seconds(3);
    // Without a parent, Bomb no longer follows the object that carried it. Bombman's run animation
    // starts in the same step, 1.5 seconds before his mover is enabled.
    Bomb->transform().set_parent(nullptr, true);
    require<AudioSource>(*Bomb).play();
    require<Animator>(*Bombman).set_bool("Run", true);
    co_await wait_seconds(1.5);
    require<WaypointMover>(*Bombman).set_enabled(true);
    co_await wait_seconds(1.5);
}

// Lasts 42 seconds in all. Element 0 appears at 8 and is halted from 17, elements 3 to 6 come in
// one by one from 23 to 26, and Panel[6] shows at 26 and 31 for two seconds each, with a change of
// objects as it closes.
Sequence Gameplay::level1_script() {
    auto& L = Level2Objects;
    co_await wait_seconds(8);
    L[0]->set_active(true);
    co_await wait_seconds(2);
    L[12]->set_active(false);
    co_await wait_seconds(7);
    play_clip(require<AudioSource>(*L[0]), breaks);
    require<CarController>(*L[0]).set_enabled(false);
    require<AICarController>(*L[0]).set_enabled(false);
    co_await wait_seconds(1);
    // The controllers went off a second earlier; until this line physics can still move the body.
    require<Rigidbody>(*L[0]).isKinematic = true;
    co_await wait_seconds(1);
    require<Animator>(*L[1]).set_enabled(true);
    co_await wait_seconds(2);
    require<Animator>(*L[2]).set_enabled(true);
    co_await wait_seconds(2);
    L[3]->set_active(true);
    co_await wait_seconds(1);
    L[4]->set_active(true);
    co_await wait_seconds(1);
    L[5]->set_active(true);
    co_await wait_seconds(1);
    L[6]->set_active(true);
    Panel[6]->set_active(true);
    co_await wait_seconds(2);
    Panel[6]->set_active(false);
    // No wait separates this from hiding Panel[6], so the old group is never seen without the
    // panel.
    for (int i : {3, 4, 5, 6}) L[i]->set_active(false);
    for (int i : {7, 8, 9, 10, 11}) L[i]->set_active(true);
    L[1]->set_active(false);
    co_await wait_seconds(3);
    Panel[6]->set_active(true);
    co_await wait_seconds(2);
    Panel[6]->set_active(false);
    for (int i : {7, 8, 9, 10, 11}) L[i]->set_active(false);
    for (int i : {13, 14, 15}) L[i]->set_active(true);
    for (int i : {16, 17, 18, 19}) L[i]->set_active(false);
    co_await wait_seconds(3);
    L[15]->set_active(false);
    L[20]->set_active(true);
    co_await wait_seconds(6);
}

// Elements 1 to 4 take turns, each hidden as the next appears, at 4.25, 8.25 and 11.25 seconds.
// Element 4 stays, and 5 and 6 join it at 15.25.
Sequence Gameplay::level2_script() {
    auto& E = Enemy;
    co_await wait_seconds(4.25);
    E[1]->set_active(false);
    E[2]->set_active(true);
    co_await wait_seconds(4);
    E[2]->set_active(false);
    E[3]->set_active(true);
    co_await wait_seconds(3);
    E[3]->set_active(false);
    E[4]->set_active(true);
    co_await wait_seconds(4);
    E[5]->set_active(true);
    E[6]->set_active(true);
}

// All three clips share one source, so each has two seconds before the next replaces it; the last
// has four.
Sequence Gameplay::level3_script() {
    for (int i = 0; i < 3; ++i) {
        co_await wait_seconds(2);
        play_clip(require<AudioSource>(*Cutscene[3]), level4Audios[i]);
    }
    co_await wait_seconds(4);
}

Sequence Gameplay::level4_script() {
    auto& E = Enemy;
    co_await wait_seconds(3.5);
    E[7]->set_active(true);
    co_await wait_seconds(3);
    E[7]->set_active(false);
    E[8]->set_active(true);
    co_await wait_seconds(1.5);
    E[9]->set_active(true);
}

Sequence Gameplay::level5_script() {
    auto& E = Enemy;
    AudioSource& S = require<AudioSource>(*E[11]);
    // Held as a reference because the source is used again after waits, during which it may be
    // destroyed.
    Ref<AudioSource> voice(&S, *this, "Enemy[11] AudioSource");
    voice->play();
    co_await wait_seconds(7);
    play_clip(*voice, level6Audios[0]);
    co_await wait_seconds(2);
    Panel[6]->set_active(true);
    co_await wait_seconds(2);
    Panel[6]->set_active(false);
    require<CarController>(*E[11]).set_enabled(false);
    require<Rigidbody>(*E[11]).isKinematic = true;
    E[10]->set_active(true);
    co_await wait_seconds(2);
    E[13]->set_active(true);
    play_clip(*voice, level6Audios[1]);
    E[14]->set_active(false);
    co_await wait_seconds(2);
    // Element 18 goes off at 15 seconds, on at 17 and off for good at 20; the script ends at 21.
    E[18]->set_active(false);
    co_await wait_seconds(2);
    E[18]->set_active(true);
    co_await wait_seconds(1);
    E[12]->set_active(true);
    play_clip(*voice, level6Audios[1]);
    E[15]->set_active(false);
    co_await wait_seconds(2);
    E[18]->set_active(false);
    co_await wait_seconds(1);
    E[16]->set_active(true);
    E[17]->set_active(true);
}

void Gameplay::show_instruction(int level) {
    MeshComp[Garage::_characterindex]->set_active(true);
    RouteGuide& guide = RouteGuide::Instance.checked();
    // Level 9 has no destination, and cube is not indexed for it. Cutscene and Instructionstexts
    // still need an entry for every level played.
    guide.set_destination(level == 9 ? nullptr : &cube[level]->transform());
    Cutscene[level]->set_active(false);
    Panel[5]->set_active(true);
    Instruction->set_text(Instructionstexts[level]);
}

// Level 0 never turns BgMusic on here. It shows the three hand hints once and stores
// "CarTutorial", so later runs of level 0 show neither.
void Gameplay::music_or_tutorial(int level) {
    if (level != 0) {
        BgMusic->set_active(true);
        return;
    }
    if (world().store().get_int("CarTutorial", 0) != 0) return;
    for (int i = 0; i < 3; ++i) ForHandTutorial[i]->set_active(true);
    world().store().set_int("CarTutorial", 1);
}

// The HUD returns after 5 + 3.5 = 8.5 seconds, skipped or not. Panel[0], shown for the last 3.5,
// is the same panel Pause() uses.
Sequence Gameplay::common_end(bool skipped) {
    const int level = LevelSelection::levelno;
    if (!skipped) {
        Skipbtn->set_active(false);
        world().log().info("AbhiHumZindaHen");
    }
    show_instruction(level);
    co_await wait_seconds(5);
    Panel[5]->set_active(false);
    Panel[0]->set_active(true);
    co_await wait_seconds(3.5);
    Panel[0]->set_active(false);
    show_hud(true);
    BigMobile->set_active(true);
    music_or_tutorial(level);
}

void Gameplay::SkipBtn() {
    ads::ShowInterstitialAd_Admob();
    // Stops the ad loop along with the opening, so delayforad() is started again and counts its
    // 115 seconds from zero.
    stop_all_sequences();
    start_sequence(delayforad());
    start_sequence(delaySkip());
}

Sequence Gameplay::delaySkip() {
    const int level = LevelSelection::levelno;
    if (level == 0) {
        Bomb->transform().set_parent(nullptr, true);
        require<AudioSource>(*Bomb).play();
    } else if (level == 1) {
        // The loop leaves the last element alone: with 21 elements it hides 0 to 19. Element 20 is
        // then switched on, however far the script had come.
        for (int i = 0; i < Level2Objects.size() - 1; ++i) Level2Objects[i]->set_active(false);
        Level2Objects[20]->set_active(true);
    } else if (level == 2) {
        Enemy[5]->set_active(true);
        Enemy[6]->set_active(true);
    } else if (level == 4) {
        Enemy[9]->set_active(true);
    } else if (level == 5) {
        Enemy[16]->set_active(true);
        Enemy[17]->set_active(true);
    }
    co_await common_end(true);
}

}  // namespace cm
