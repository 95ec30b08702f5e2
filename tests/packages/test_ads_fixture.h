#pragma once
// test_ads_fixture.h: a world with the simulated ad network and analytics, recording their trace events.
#include <string>
#include <vector>

#include "package_fixture.h"
#include "packages/ads/ad_network.h"
#include "packages/analytics/analytics_sink.h"

namespace cm::test {

// Keeps `ads` events as "op format index detail" (with the game time of each) and `analytics`
// events as "name|param|value".
class EventLog : public WorldObserver {
public:
    void on_event(std::string_view ev, std::span<const std::pair<std::string_view, Value>> fields) override {
        if (ev == "ads") ads_times.push_back(world->time());
        std::string line;
        for (const auto& [k, v] : fields) {
            if (!line.empty()) line += ev == "ads" ? " " : "|";
            line += v.to_string();
        }
        (ev == "ads" ? ads : analytics).push_back(line);
    }
    // The ads events whose op is one of ops, in order.
    std::vector<std::string> ads_ops(std::initializer_list<std::string_view> ops) const {
        std::vector<std::string> out;
        for (const std::string& a : ads)
            for (auto op : ops)
                if (a.starts_with(std::string(op) + " ")) out.push_back(a);
        return out;
    }
    const World* world = nullptr;
    std::vector<std::string> ads;
    std::vector<double> ads_times;
    std::vector<std::string> analytics;
};

class AdsWorldTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        network = &attach_ad_network(*world);
        sink = &attach_analytics(*world);
        events.world = world.get();
        world->set_observer(&events);
    }
    void TearDown() override {
        world->set_observer(nullptr);
        PackageTest::TearDown();
    }
    // Runs frames of 0.05 s of real time (20 fps, so 0.5 s is 10 frames).
    void seconds(double s) {
        for (int n = static_cast<int>(s * 20 + 0.5); n > 0; --n) world->step(0.05);
    }

    AdNetwork* network = nullptr;
    AnalyticsSink* sink = nullptr;
    EventLog events;
};

}  // namespace cm::test
