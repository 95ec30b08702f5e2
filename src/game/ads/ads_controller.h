#pragma once
// ads_controller.h: the ads facade: the single instance every screen's ad request goes to, with the
// choice between rewarded formats and the loading countdowns.
#include <functional>

#include "ads/admob_manager.h"
#include "common/ad_requests.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace cm {

struct RecordInfo;
template <class T> class TypeBuilder;

class AdsController : public Component, public AdFacade {
public:
    static void describe(TypeBuilder<AdsController>& t);
    void awake() override;
    void start() override;
    void on_application_quit() override;
    // A destroyed facade reads as missing; clearing Instance keeps it from naming a world that is gone.
    void on_destroy() override;

    // The loading countdown's scene objects.
    struct _loadingAdStuff {
        static void describe_record(RecordInfo& r);
        Ref<GameObject> Canvas;
        Ref<GameObject> _Timer_Panel;
        Ref<GameObject> _BackGround;
        int _CountdownTime = 5;
        Ref<Text> _CountdownDisplay;
    };

    // Banner slots: 0 top, 1 top left, 2 medium rectangle bottom left.
    void ShowBanner_Top() override;
    void HideBanner_Top();
    void ShowBanner_TopLeft();
    void HideBanner_TopLeft();
    void ShowBanner_MrectBottomLeft();
    void HideBanner_MrectBottomLeft();
    void HideAllBanners();
    void HideBanner_Admob(int index);
    void DestroyBanner_Admob(int index);

    void ShowInterstitialAd_Admob() override;
    void ShowInterstitialAd_Loading_Admob() override;
    // Absent actions are empty functions; the forms without arguments have none.
    void ShowRewardedAd_Admob(std::function<void()> reward) override;
    void ShowRewardedAd_Admob(std::function<void()> reward, std::function<void()> failed);
    void ShowRewardedAd_Admob() { ShowRewardedAd_Admob({}, {}); }
    void ShowRewardedAd_Loading_Admob(std::function<void()> reward);
    void ShowRewardedAd_Loading_Admob(std::function<void()> reward, std::function<void()> failed);
    void ShowRewardedAd_Loading_Admob() { ShowRewardedAd_Loading_Admob({}, {}); }
    void Test_ShowReward();

    // The facade kept alive across scene loads; empty until one is created.
    static inline Ref<AdsController> Instance;
    bool TestMode = true;
    Ref<AdmobManager> _admobManager;
    _loadingAdStuff _LoadingAdStuff;
    // Real seconds the loading canvas stays after a countdown that leaves it up: long enough for
    // the full-screen ad to cover it, short enough that a missing ad leaves no dead screen.
    float loadingCanvasHideDelay = 1;

private:
    void ShowBanner_Admob(int index);
    void ShowInterstitial(int index);
    void ShowRewardedAd(int index, std::function<void()> reward, std::function<void()> failed);
    void ShowRewardedAd(int index) { ShowRewardedAd(index, {}, {}); }
    Sequence Countdown(int index, bool showWhenLoaded, bool showbackGround, bool pauseTimeScale);
    Sequence Countdown(int index, std::function<void()> reward, std::function<void()> failed, bool showWhenLoaded,
                       bool showbackGround, bool pauseTimeScale);
    void ShowInterstitial_Loading(int index, bool showWhenLoaded, bool showbackGround, bool pauseTimeScale);
    void ShowRewarded_Loading(int index, std::function<void()> reward, std::function<void()> failed,
                              bool showWhenLoaded, bool showbackGround, bool pauseTimeScale);

    // Shared countdown steps.
    void begin_countdown(bool showbackGround, bool pauseTimeScale);
    void end_countdown();
    Sequence HideLoadingCanvas();

    int countdowns_ = 0;
    int system_sleep_timeout_ = 0;
};

}  // namespace cm
