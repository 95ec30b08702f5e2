// The simulated ad network: loads after a real-time latency, full-screen shows with their view and
// reward times, banners on screen once loaded, consent, initialisation, app state, the clock, and
// the faulty network's doubled and reordered events.
#include "test_ads_fixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/ads_knobs.h"

namespace cm::test {
namespace {

using namespace mobile_ads;

// Runs the simulated ad network in a world stepped by hand in frames of 0.05 s and checks what it
// reports and in which frame. Requests and shows raise nothing while they are being called; their
// completions and handlers run in later frames, so a test makes the call, steps with seconds() and
// then reads the result. Handlers append to one journal, which is compared in order, and load()
// leaves its outcome in the fields at the end of the class. Knobs change the network's settings
// between steps.
class Network : public AdsWorldTest {
protected:
    // A failed ASSERT here leaves only this helper; the test that called it goes on.
    void knob(std::string_view k, std::string_view v) {
        std::string error;
        ASSERT_TRUE(AdsKnobs::set(*world, k, v, error)) << error;
    }
    // Loads an interstitial and keeps what the completion received.
    void load() {
        network->load_interstitial("unit", {}, [this](std::shared_ptr<InterstitialAd> ad, const AdError* e) {
            ++completions;
            // A failed load passes a null ad, which also clears what an earlier load left here.
            loaded = std::move(ad);
            // Success and a failure without an error both read as an empty string; only loaded
            // tells them apart.
            error = e ? e->to_string() : "";
        });
    }
    // Hooks every handler of a full-screen ad to a journal.
    void watch(FullScreenAd& ad) {
        ad.handlers.opened = [this] { journal.push_back("opened"); };
        ad.handlers.closed = [this] { journal.push_back("closed"); };
        ad.handlers.impression = [this] { journal.push_back("impression"); };
        ad.handlers.paid = [this](const AdValue& v) {
            journal.push_back("paid " + std::to_string(v.value) + " " + v.currency_code);
        };
        ad.handlers.failed_to_show = [this](const AdError& e) { journal.push_back("failed " + e.message); };
    }
    std::shared_ptr<RewardedAd> rewarded() {
        std::shared_ptr<RewardedAd> out;
        network->load_rewarded("unit", {},
                               [&](std::shared_ptr<RewardedAd> ad, const AdError*) { out = std::move(ad); });
        // Ten frames, the default latency. The completion writes to a local by reference, so it
        // has to run before this function returns.
        seconds(0.5);
        return out;
    }
    std::function<void(const Reward&)> earn() {
        // Going through Value prints a whole amount as "10", without the decimals std::to_string
        // gives a floating-point number.
        return [this](const Reward& r) { journal.push_back("reward " + Value::of(r.amount).to_string()); };
    }

    int completions = 0;
    std::shared_ptr<InterstitialAd> loaded;
    std::string error;
};

TEST_F(Network, LoadsCompleteAfterTheLatencyInRealTimeNeverInsideTheRequest) {
    // Game time stands still from here on, so only real time can bring the load to its end.
    world->set_time_scale(0);
    load();
    EXPECT_EQ(completions, 0);
    // 0.45 x 20 + 0.5 cuts down to 9 frames; the tenth, stepped below, completes the load.
    seconds(0.45);
    EXPECT_EQ(completions, 0);
    seconds(0.05);
    ASSERT_EQ(completions, 1);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->can_show());

    knob("latency", "0");
    load();
    EXPECT_EQ(completions, 1) << "a zero latency still answers from the next frame";
    seconds(0.05);
    EXPECT_EQ(completions, 2);
}

TEST_F(Network, FailedLoadsReportTheErrorOrNeither) {
    struct Case {
        const char* fill;
        const char* error_knob;
        bool ad;
        const char* error;
    };
    // Each row is fill, error text, whether an ad comes, and the error as text. The last row fails
    // with no error text, so the completion gets neither an ad nor an error. The successful row
    // comes first, which makes the next one show that a failure replaces the earlier ad.
    for (Case c :
         {Case{"1", "No fill", true, ""},
          Case{"0", "No fill", false, "Code: 3, Message: No fill, Domain: simulated.ads"},
          Case{"0", "Timeout", false, "Code: 3, Message: Timeout, Domain: simulated.ads"}, Case{"0", "", false, ""}}) {
        knob("fill", c.fill);
        knob("error", c.error_knob);
        load();
        // A request keeps the settings of its moment.
        knob("fill", "1");
        seconds(0.5);
        EXPECT_EQ(static_cast<bool>(loaded), c.ad) << c.fill << " " << c.error_knob;
        EXPECT_EQ(error, c.error) << c.fill << " " << c.error_knob;
    }
    EXPECT_EQ(completions, 4);
}

TEST_F(Network, FullScreenShowOpensPaysRewardsAndClosesOnItsOwn) {
    auto ad = rewarded();
    ASSERT_TRUE(ad);
    watch(*ad);
    ad->show(earn());
    // The ad is used up by the call itself, although its events wait for the next frame.
    EXPECT_FALSE(ad->can_show());
    EXPECT_TRUE(journal.empty());
    seconds(0.05);
    EXPECT_EQ(journal, (std::vector<std::string>{"opened", "impression", "paid 12345 USD"}));
    EXPECT_EQ(network->adOnScreen, "rewarded");
    // With the frame above this makes 2 s, the moment of the reward.
    seconds(1.95);
    EXPECT_EQ(journal.back(), "reward 10");
    // 2.95 s in, one frame short of the 3 s view.
    seconds(0.95);
    EXPECT_EQ(journal.back(), "reward 10");
    seconds(0.05);
    EXPECT_EQ(journal.back(), "closed");
    EXPECT_EQ(network->adOnScreen, "");
    // Three opening events, one reward and one close: nothing was raised twice.
    EXPECT_EQ(journal.size(), 5u);

    // An ad can be shown once. The second show is not refused in the call but reported through
    // failed_to_show a frame later.
    ad->show(earn());
    seconds(0.05);
    EXPECT_EQ(journal.back(), "failed The ad has already been shown.");
}

TEST_F(Network, ClosedBeforeTheRewardTimeEarnsNothing) {
    struct Case {
        const char* view;
        bool by_player;
    };
    // The reward is due after 2 s. The first ad closes itself after 1 s; the second would run for
    // 3 s but is closed by hand after 1 s.
    for (Case c : {Case{"1", false}, Case{"3", true}}) {
        journal.clear();
        knob("view", c.view);
        auto ad = rewarded();
        watch(*ad);
        ad->show(earn());
        seconds(1);
        if (c.by_player) network->CloseAd();
        // Runs past both the reward time and the normal end of the view, so a late reward or a
        // second close would show up in the journal.
        seconds(3);
        EXPECT_EQ(journal, (std::vector<std::string>{"opened", "impression", "paid 12345 USD", "closed"})) << c.view;
    }
}

TEST_F(Network, ShowErrorsAndDestroyedAdsRaiseAsTheyShould) {
    knob("show-error", "Activity gone");
    auto ad = rewarded();
    watch(*ad);
    ad->show(earn());
    seconds(0.05);
    // A failed show raises the failure alone, with no opening or closing event around it.
    EXPECT_EQ(journal, (std::vector<std::string>{"failed Activity gone"}));

    knob("show-error", "");
    journal.clear();
    auto other = rewarded();
    watch(*other);
    other->show(earn());
    // Destroyed before the next frame, so even the opening events are still waiting and are
    // dropped.
    other->destroy();
    seconds(4);
    EXPECT_TRUE(journal.empty()) << "a destroyed ad raises nothing";
    EXPECT_EQ(network->adOnScreen, "");
}

TEST_F(Network, FaultyNetworkDoublesAndReordersEventsEvenOnADestroyedAd) {
    struct Case {
        const char* knob;
        std::vector<std::string> journal;
    };
    const std::vector<std::string> normal_open = {"opened", "impression", "paid 12345 USD"};
    for (const Case& c :
         {Case{"reward-twice", {"opened", "impression", "paid 12345 USD", "reward 10", "reward 10", "closed"}},
          Case{"close-twice", {"opened", "impression", "paid 12345 USD", "reward 10", "closed", "closed"}},
          Case{"close-before-open", {"closed", "opened"}}}) {
        journal.clear();
        knob(c.knob, "1");
        auto ad = rewarded();
        watch(*ad);
        // The game destroys the ad when it closes; the faulty events come regardless.
        ad->handlers.closed = [this, raw = ad.get()] {
            // The handler holds a raw pointer because the ad owns the handler: a shared one would
            // make the ad keep itself alive. The local ad outlives the 4 s run below. With
            // close-twice the first call destroys the ad and the second still arrives; with
            // close-before-open the ad is already destroyed when "opened" comes.
            journal.push_back("closed");
            raw->destroy();
        };
        ad->show(earn());
        seconds(4);
        EXPECT_EQ(journal, c.journal) << c.knob;
        // Switched off again so that the next row has one fault at a time.
        knob(c.knob, "0");
    }
}

TEST_F(Network, BannerIsOnScreenOnceLoadedUnlessHidden) {
    auto view = network->create_banner_view("b", AdSize::banner(), AdPosition::Top);
    view->handlers.loaded = [this] { journal.push_back("loaded"); };
    view->handlers.impression = [this] { journal.push_back("impression"); };
    view->handlers.paid = [this](const AdValue&) { journal.push_back("paid"); };
    view->load({});
    seconds(0.5);
    EXPECT_EQ(network->bannersOnScreen, 1);
    // The impression and its payment have come by the frame after the banner appears, so the
    // journal is compared only now.
    seconds(0.05);
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "impression", "paid"}));
    // Hiding takes effect at once, without a frame in between.
    view->hide();
    EXPECT_EQ(network->bannersOnScreen, 0);
    view->show();
    seconds(0.05);
    EXPECT_EQ(network->bannersOnScreen, 1);
    EXPECT_EQ(journal.size(), 3u) << "one impression per loaded ad";

    auto hidden = network->create_banner_view("b", AdSize::banner(), AdPosition::Bottom);
    hidden->load({});
    // Hidden while its load is still under way; the completed load must not bring it back.
    hidden->hide();
    seconds(1);
    EXPECT_EQ(network->bannersOnScreen, 1) << "hidden before its load, never on screen";
    view->destroy();
    EXPECT_EQ(network->bannersOnScreen, 0);
}

TEST_F(Network, BannerDestroyedWhileLoadingReportsItsLoadOnlyFromAFaultyNetwork) {
    for (const char* late : {"0", "1"}) {
        knob("late-load", late);
        bool reported = false;
        auto view = network->create_banner_view("b", AdSize::banner(), AdPosition::Top);
        view->handlers.loaded = [&] { reported = true; };
        view->load({});
        // The load is still pending here, so whether loaded is called depends on the late-load
        // knob alone. On neither setting may the banner reach the screen.
        view->destroy();
        seconds(1);
        EXPECT_EQ(reported, late[0] == '1') << late;
        EXPECT_EQ(network->bannersOnScreen, 0) << late;
    }
}

TEST_F(Network, AdaptiveBannersTakeTheOrientationOfTheirCreation) {
    AdSize adaptive = AdSize::current_orientation_anchored_adaptive(AdSize::kFullWidth);
    auto portrait = network->create_banner_view("b", adaptive, AdPosition::Bottom);
    // Changes the screen for banners made from now on. The portrait one keeps the 412x62 it was
    // given, though both come from the same adaptive size.
    knob("orientation", "landscape");
    auto landscape = network->create_banner_view("b", adaptive, AdPosition::Bottom);
    EXPECT_EQ(portrait->size().to_string(), "adaptive 412x62");
    EXPECT_EQ(landscape->size().to_string(), "adaptive 915x90");
    EXPECT_EQ(network->create_banner_view("b", AdSize::medium_rectangle(), AdPosition::BottomLeft)->size().to_string(),
              "300x250");
}

TEST_F(Network, ConsentInitialisationAndAppStateAnswerFromTheFrameLoop) {
    struct Case {
        const char* result;
        const char* error;
        ConsentStatus after;
    };
    for (Case c : {Case{"obtained", "", ConsentStatus::Obtained}, Case{"required", "", ConsentStatus::Required},
                   Case{"error:Form unavailable", "Form unavailable", ConsentStatus::Required}}) {
        knob("consent-result", c.result);
        // Starts as a word no outcome gives, so a completion that was not called cannot pass for
        // success, which reads as an empty string.
        std::string seen = "none";
        int calls = 0;
        network->gather_consent([&](const std::string* e) {
            ++calls;
            seen = e ? *e : "";
        });
        EXPECT_EQ(calls, 0);
        seconds(0.05);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, c.error) << c.result;
        EXPECT_EQ(network->consent_status(), c.after) << c.result;
    }

    for (const char* init : {"1", "0"}) {
        knob("init", init);
        int calls = 0;
        bool status = false;
        network->initialize([&](const InitializationStatus* s) {
            ++calls;
            // A failed initialisation still answers, with a null status.
            status = s != nullptr;
        });
        seconds(0.05);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(status, init[0] == '1');
    }

    std::vector<std::string> states;
    int token = network->add_app_state_handler([&](AppState s) { states.emplace_back(app_state_name(s)); });
    world->application_pause(true);
    world->application_pause(false);
    network->remove_app_state_handler(token);
    // This third change comes after the handler was removed, so the list below holds two states
    // and not three.
    world->application_pause(true);
    EXPECT_EQ(states, (std::vector<std::string>{"Background", "Foreground"}));
}

TEST_F(Network, ClockFollowsRealTimeAndMovesAheadOnRequest) {
    LocalTime start = network->local_now();
    seconds(1);
    EXPECT_EQ(network->local_now() - start, TimeSpan(1000));
    knob("clock", "14400");
    // Advances add up: 14400 s and 1 s put the clock 14401 s ahead, on top of the one real second
    // that passed.
    knob("clock", "1");
    EXPECT_EQ(network->local_now() - start, TimeSpan(1000 + 14401 * 1000));
}

TEST_F(Network, KnobsRejectUnknownNamesAndBadValues) {
    struct Case {
        const char* knob;
        const char* value;
        const char* message;
    };
    // An unknown knob is named in the message; a bad value is answered with the description of
    // what the knob takes.
    for (Case c :
         {Case{"speed", "1", "unknown ads knob 'speed'"}, Case{"fill", "2", "ads fill: 0 or 1: loads succeed"},
          Case{"latency", "-1", "ads latency: real seconds from a load request to its completion"},
          Case{"consent", "maybe", "ads consent: consent status at start: unknown, not-required, required, obtained"},
          Case{"consent-result", "nope", "ads consent-result: outcome of gathering consent: a status, or error:TEXT"},
          Case{"paid", "1.5", "ads paid: amount of each paid event, in micro-units (64-bit)"}}) {
        std::string error;
        EXPECT_FALSE(AdsKnobs::set(*world, c.knob, c.value, error)) << c.knob;
        EXPECT_EQ(error, c.message);
    }
    knob("memory", "1023");
    EXPECT_EQ(world->app().system_memory_mb(), 1023);
    // 2^32 + 1, which would come back as 1 if it were cut to 32 bits on the way.
    knob("paid", "4294967297");
    EXPECT_EQ(network->settings.paid_value, 4294967297);
}

TEST_F(Network, AnalyticsGoToTheTraceAndToAFileWhenAsked) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's file.
    fs::path file = fs::temp_directory_path() / ("cm_analytics_" + std::to_string(::getpid()) + ".jsonl");
    fs::remove(file);
    sink->log_event("before", "p", "v");
    knob("analytics-file", file.string());
    // The stray commas and spaces are deliberate: names and values must pass through untouched.
    sink->log_event("Ad Action = Show", ", Ad Type = Banner ", ", Formate = Banner");
    EXPECT_EQ(events.analytics,
              (std::vector<std::string>{"before|p|v", "Ad Action = Show|, Ad Type = Banner |, Formate = Banner"}));
    // The sink is still alive, so the line has to be in the file as soon as log_event returns, not
    // when the sink closes.
    std::ifstream in(file);
    std::string line, rest;
    std::getline(in, line);
    EXPECT_NE(line.find("\"name\":\"Ad Action = Show\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"param\":\", Ad Type = Banner \""), std::string::npos) << line;
    EXPECT_FALSE(std::getline(in, rest)) << "one line per event, none from before the file was asked for";
    fs::remove(file);

    EXPECT_TRUE(sink->initialized());
    knob("analytics", "0");
    EXPECT_FALSE(sink->initialized());
}

}  // namespace
}  // namespace cm::test
