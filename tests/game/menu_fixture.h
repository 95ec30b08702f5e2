#pragma once
// menu_fixture.h: a world with every game type, a stand-in ads facade, and small builders.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "engine/fault.h"
#include "engine/ui.h"
#include "frontend/garage.h"
#include "frontend/level_selection.h"
#include "game_types.h"
#include "packages/package_types.h"
#include "runtime/world_fixture.h"

namespace cm::test {

// Counts the requests and keeps each reward until the test earns it.
class FakeAds : public AdsController {
public:
    static void describe(TypeBuilder<FakeAds>&) {}
    // Counts requests only: none of the real facade's start-up.
    void awake() override {}
    void start() override {}
    void on_destroy() override {}
    void on_application_quit() override {}
    void ShowInterstitialAd_Admob() override { ++interstitials; }
    void ShowInterstitialAd_Loading_Admob() override { ++loading_interstitials; }
    void ShowRewardedAd_Admob(std::function<void()> reward) override { rewards.push_back(std::move(reward)); }
    void ShowBanner_Top() override { ++banners; }
    int interstitials = 0;
    int loading_interstitials = 0;
    int banners = 0;
    std::vector<std::function<void()>> rewards;
};

class MenuTest : public WorldTest {
protected:
    void register_extra(Registry& r) override {
        register_package_types(r);
        register_game_types(r);
        register_type<FakeAds>(r, "FakeAds");
    }
    void SetUp() override {
        WorldTest::SetUp();
        LevelSelection::levelno = 0;
        Garage::_carindex = 0;
        Garage::_characterindex = 0;
    }
    void TearDown() override {
        AdsController::Instance = nullptr;
        WorldTest::TearDown();
    }

    FakeAds& install_ads() {
        auto& ads = spawn("Ads").add_component<FakeAds>();
        AdsController::Instance = &ads;
        return ads;
    }
    GameObject& object(const std::string& name, bool active = true, Transform* parent = nullptr) {
        GameObject& o = spawn(name, parent);
        o.set_active(active);
        return o;
    }
    Text& text(const std::string& name) { return spawn(name).add_component<Text>(); }
    // Calls a registered operation by name, as a binding or the runner would; false on a fault.
    bool call(Component& c, const char* op, std::vector<Value> args = {}) {
        const OpInfo* o = c.type().op(op);
        EXPECT_NE(o, nullptr) << c.type().name << "." << op;
        if (!o) return false;
        try {
            o->call(c, std::span<const Value>(args));
        } catch (const ConfigFault&) {
            return false;
        }
        return true;
    }
    static Value number(double n) { return Value::of(n); }
};

}  // namespace cm::test
