#pragma once
// test_ads_fixture.h: a world with the simulated network and an ad wrapper built in code, its status
// lines read back without their markup.
#include <memory>
#include <string>
#include <vector>

#include "ads/admob_manager.h"
#include "ads/ads_controller.h"
#include "app/ads_knobs.h"
#include "game_types.h"
#include "packages/test_ads_fixture.h"

namespace cm::test {

class AdmobTest : public AdsWorldTest {
protected:
    void register_extra(Registry& r) override {
        AdsWorldTest::register_extra(r);
        register_game_types(r);
    }
    void SetUp() override {
        // Process-wide statics start each test as at process start.
        AdmobManager::_isInitialized.reset();
        AdsController::Instance = nullptr;
        AdsWorldTest::SetUp();
        capture = std::make_unique<LogCapture>(world->log());
    }
    void TearDown() override {
        capture.reset();
        AdsWorldTest::TearDown();
        AdmobManager::_isInitialized.reset();
        AdsController::Instance = nullptr;
    }

    struct Units {
        int banners = 3;
        int interstitials = 1;
        int rewarded = 1;
        int rewarded_interstitials = 1;
    };
    // A wrapper with the consent controller beside it; banner slots 0 top, 1 top left, 2 medium
    // rectangle bottom left. It starts in the next frame.
    AdmobManager& wrapper(Units u, GameObject* on = nullptr) {
        GameObject& o = on ? *on : spawn("Ads");
        auto& consent = o.get_component<ConsentController>() ? *o.get_component<ConsentController>()
                                                             : o.add_component<ConsentController>();
        auto& w = o.add_component<AdmobManager>();
        w._consentController = &consent;
        using P = mobile_ads::AdPosition;
        using S = AdmobManager::_bannerAd;
        const std::pair<P, S::BannerAdSize> layout[] = {
            {P::Top, S::Banner}, {P::TopLeft, S::Banner}, {P::BottomLeft, S::MediumRectangle}};
        for (int i = 0; i < u.banners; ++i) {
            S b;
            b.ANDROID = " banner-" + std::to_string(i) + " ";
            std::tie(b._AdPosition, b.adSize) = layout[i % 3];
            w._BannerAdUnit.push_back(b);
        }
        for (int i = 0; i < u.interstitials; ++i)
            w._InterstitialAdUnit.push_back({"interstitial-" + std::to_string(i), ""});
        for (int i = 0; i < u.rewarded; ++i) w._RewardedAdUnit.push_back({"rewarded-" + std::to_string(i), ""});
        for (int i = 0; i < u.rewarded_interstitials; ++i)
            w._RewardedInterstitalAdUnit.push_back({"rewarded-interstitial-" + std::to_string(i), ""});
        w._AppOpenAdUnit = {"app-open", ""};
        return w;
    }
    void knob(std::string_view k, std::string_view v) {
        std::string error;
        ASSERT_TRUE(AdsKnobs::set(*world, k, v, error)) << error;
    }
    static std::string status(std::string_view text) {
        return "<color=yellow>#ADs# </color> " + std::string(text) + "<color=yellow> #ADs#</color>";
    }
    // Status texts (markup removed) and other log lines written since the previous call.
    std::vector<std::string> statuses() {
        static const std::string head = "<color=yellow>#ADs# </color> ", tail = "<color=yellow> #ADs#</color>";
        std::vector<std::string> out;
        const auto& lines = capture->lines();
        for (; seen < lines.size(); ++seen) {
            const std::string& t = lines[seen].text;
            bool marked = t.starts_with(head) && t.ends_with(tail) && t.size() >= head.size() + tail.size();
            out.push_back(marked ? t.substr(head.size(), t.size() - head.size() - tail.size()) : "unmarked: " + t);
        }
        return out;
    }
    // The `ads` events of ops (see EventLog::ads_ops) since the test began.
    std::vector<std::string> sdk(std::initializer_list<std::string_view> ops) const { return events.ads_ops(ops); }

    std::unique_ptr<LogCapture> capture;
    size_t seen = 0;
};

}  // namespace cm::test
