// The ads facade over both wrappers and the simulated networks: the gate, the
// pacing, remove-ads and the start-up, as a player's run meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/event_log.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/ads/ad_time.h"
#include "game/ads/admob_manager.h"
#include "game/ads/api.h"
#include "game/ads/lumo_ads_manager.h"
#include "game/progress/save.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/ad_simulation_driver.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

// Runs the ads facade against simulated networks, with a settable clock and a captured log
// standing in for the device. A test adjusts the settings, places a facade, lets time pass, then
// asks the facade's static calls what is available, or shows an ad and looks at what the
// simulation has on screen. Engine time and the device's clock advance together in pass() and part
// only where a test changes elapsed or clockShift itself, which separates pauses counted in run
// time from dates and ad expiry read off the device. The simulation is built by the first
// connect(), so the settings must be final by then.
class ApiTest : public testing_support::GameFixture<testing_support::EngineTest> {
protected:
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    EventLog events;
    FixedServices os;
    std::unique_ptr<platform::AdSimulation> sim;
    LocalDateTime start{2027, 3, 1, 12, 0, 0};
    // Seconds the device's clock has moved since start. Adding to it directly makes that clock
    // jump at the next frame while the engine's own time stays put.
    double elapsed = 0;
    int64_t clockShift = 0; // the device's clock set by hand, in seconds
    LogCapture log;

    void SetUp() override {
        startGame(engine, store.get());
        API::setAnalytics(&events);
        os.local = start;
        engine.setServices(&os);
    }
    // The simulated networks, with `settings` as a test sets them before placing the facade.
    platform::AdSimSettings settings = platform::AdSimSettings::defaults();
    void connect() {
        // Facades placed one after another in a test share a single simulation, so its failure
        // counts and loaded ads carry over, and later changes to settings come too late.
        if (sim) return;
        sim = std::make_unique<platform::AdSimulation>(settings, 11);
        engine.setAdNetworks({&sim->admob(), &sim->lumo(), &events});
        GameObject* layer = engine.createObject("AdNetworks");
        // The driver's object has to outlive scene loads, or the networks would stop answering
        // when a test moves from one scene to the next.
        engine.dontDestroyOnLoad(layer);
        layer->addComponent<platform::AdSimulationDriver>()->attach(*sim);
    }
    void TearDown() override {
        stopGame();
        // The engine lives in the base fixture and is destroyed after this class's members.
        // Clearing the pointers here keeps it from holding on to sim and events once they are
        // gone.
        engine.setAdNetworks({});
    }
    // A facade as the scenes place one, with every format on.
    API* place(const std::function<void(API&)>& configure = {}) {
        connect();
        API* api = nullptr;
        {
            Engine::ConstructionScope scope(engine);
            api = engine.createObject("API")->addComponent<API>();
            api->androidConfig = {"banner-unit", "interstitial-unit", "rewarded-unit", "app-open-unit", "lumo-game", "", ""};
            // Runs after the defaults and before the facade's first frame, so a test changes just
            // the fields it cares about and start-up already sees them.
            if (configure) configure(*api);
        }
        return api;
    }
    // Time passes for the engine and the device's clock alike.
    void pass(double seconds) {
        // Rounds to the nearest frame: a quotient such as 5.9999 would otherwise lose a frame to
        // truncation. pass(Frame) comes to exactly one.
        int frames = static_cast<int>(seconds / Frame + 0.5);
        for (int i = 0; i < frames; ++i) {
            step();
            elapsed += Frame;
            // The clock shows whole seconds. The tiny addition makes up for the error of summing
            // many frames, so a sum of 2.9999999999 still reads as 3 seconds and not 2.
            os.local = addSeconds(start, static_cast<int64_t>(elapsed + 1e-9) + clockShift);
        }
    }
    void regainFocus() {
        engine.setApplicationFocus(false);
        engine.setApplicationFocus(true);
    }
    // Plays the full-screen ad on screen to its end and closes it.
    void finishAd() {
        // A fatal assertion leaves only this helper, not the test that called it, so a missing ad
        // is reported here and the test then carries on.
        ASSERT_NE(sim->onScreen(), nullptr);
        sim->finish();
        pass(0.1);
        ASSERT_EQ(sim->onScreen(), nullptr);
    }
};

TEST_F(ApiTest, StartUpLogsTheConfigurationAndCreatesBothWrappers) {
    API* api = place();
    pass(0.1);
    EXPECT_TRUE(log.contains("InitAPI: Debug mode : False"));
    EXPECT_TRUE(log.contains("AdsConfig: Ads Config : Lumo Ads : lumo-game | Admob Banner : banner-unit | Admob Inter :  "
                             "interstitial-unit | Admob Video : rewarded-unit | Admob AppOpen : app-open-unit"));
    ASSERT_NE(api->admobManager(), nullptr);
    ASSERT_NE(api->lumoAdsManager(), nullptr);
    EXPECT_EQ(api->admobManager()->gameObject()->name(), "Admob");
    EXPECT_EQ(api->lumoAdsManager()->gameObject()->name(), "LumoAds");
    EXPECT_EQ(api->admobManager()->gameObject()->parent(), api->gameObject());
    // Three seconds is enough for the first loads to be answered with the default settings; the
    // test that needs no ad ready stops at 0.2 s instead.
    pass(3);
    EXPECT_TRUE(API::IsInterstitialAvailable());
    EXPECT_TRUE(API::IsRewardedVideoAvailable());
}

TEST_F(ApiTest, ASecondFacadeRemovesItselfAndTheFirstOutlivesASceneLoad) {
    connect();
    Ref<API> second;
    engine.scenes().registerScene("A", [this](Scene&) { place(); });
    engine.scenes().registerScene("B", [&](Scene&) { second = place()->refAs<API>(); });
    engine.scenes().loadScene("A");
    pass(0.1);
    API* first = API::instance();
    ASSERT_NE(first, nullptr);
    engine.scenes().loadScene("B");
    pass(0.1);
    EXPECT_EQ(API::instance(), first);
    EXPECT_FALSE(second); // gone at the end of its first frame
    // The start-up line appears once, so the second facade was removed without setting anything
    // up, and the ads found below belong to the first.
    EXPECT_EQ(log.count("InitAPI: Debug mode"), 1);
    pass(3);
    EXPECT_TRUE(API::IsInterstitialAvailable());
}

TEST_F(ApiTest, DebugModeSwapsInTheTestUnitsAndAnEmptyUnitStaysOff) {
    API* api = place([](API& a) {
        a.isDebugMode = true;
        a.androidConfig.banner = "";
    });
    pass(3);
    EXPECT_TRUE(API::IsDebug());
    AdmobManager* admob = api->admobManager();
    ASSERT_NE(admob, nullptr);
    EXPECT_EQ(admob->bannerId(), "");
    EXPECT_EQ(admob->interstitialId(), API::TestInterstitialId);
    EXPECT_EQ(admob->rewardedVideoId(), API::TestRewardedId);
    EXPECT_EQ(admob->appOpenId(), API::TestAppOpenId);
    EXPECT_FALSE(log.contains("Requesting Banner ad."));
    EXPECT_EQ(API::BannerHeight(), 0.f);
}

// The activation gate: English devices wait for the date, strictly after it.
TEST_F(ApiTest, TheActivationGate) {
    struct Case {
        const char* language;
        const char* activeTime;
        bool active;
    } cases[] = {
        {"vi", "2027-06-01", true},          // not English: the date does not apply
        {"en", "2027-06-01", false},         // English, in the future
        {"en", "2027-03-01 12:00:00", false}, // the exact instant: strictly later is needed
        {"en", "2027-03-01 11:59:59", true},
        {"en", "", true},
        {"en", "next spring", true},         // not a date: counts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.activeTime);
        // Each case starts again at noon. Without this the third case would begin some six seconds
        // late, after the two before it, and its date of 12:00:00 would already lie in the past.
        elapsed = 0;
        os.local = start;
        os.language = c.language;
        // Pacing is static and outlives the facade, so the interstitial shown in one active case
        // would hold back the one expected in the next.
        API::resetPacing();
        API* api = place([&](API& a) { a.adsActiveTime = c.activeTime; });
        pass(Frame); // its first frame, at 12:00:00
        EXPECT_EQ(API::IsActiveAds(), c.active);
        // In the third case the clock now reads 12:00:03 and the date has passed, yet the answers
        // below stay no: the wrappers would have been made in the first frame, when the gate was
        // still shut.
        pass(3);
        EXPECT_EQ(api->admobManager() != nullptr, c.active);
        EXPECT_EQ(API::IsInterstitialAvailable(), c.active);
        EXPECT_EQ(API::IsRewardedVideoAvailable(), c.active);
        bool closed = false;
        API::ShowInterstitial([&] { closed = true; });
        EXPECT_EQ(closed, !c.active); // no ad: the close action runs at once
        pass(0.1);
        if (c.active) finishAd();
        // Must go at once, or the facade placed by the next case would count as a second one and
        // remove itself.
        engine.destroyImmediate(api->gameObject());
    }
}

TEST_F(ApiTest, TheGateIsReadOnEveryCallButWrappersAreMadeOnlyAtStart) {
    API* api = place([](API& a) { a.adsActiveTime = "2027-03-01 12:00:10"; });
    pass(3);
    EXPECT_FALSE(API::IsActiveAds());
    // The clock goes from 12:00:03 to 12:00:11, one second past the date, so the gate opens by
    // itself while the facade is running.
    pass(8);
    EXPECT_TRUE(API::IsActiveAds());
    EXPECT_EQ(api->admobManager(), nullptr);
    EXPECT_FALSE(API::IsInterstitialAvailable());
    bool closed = false;
    API::ShowInterstitial([&] { closed = true; });
    EXPECT_TRUE(closed);
    bool rewarded = false;
    API::ShowRewardedVideo([&] { rewarded = true; });
    pass(1);
    // The two callbacks differ: an interstitial's is a close action and runs even when there is no
    // ad, while a video's is a reward and stays silent unless the video was watched.
    EXPECT_FALSE(rewarded);
}

TEST_F(ApiTest, AnInterstitialHoldsTheNextOneAndTheAppOpenAdFor30Seconds) {
    place();
    pass(3);
    bool closed = false;
    API::ShowInterstitial([&] { closed = true; });
    pass(0.1);
    ASSERT_NE(sim->onScreen(), nullptr);
    EXPECT_EQ(sim->onScreen()->format, platform::SimAdFormat::Interstitial);
    EXPECT_FALSE(closed);
    finishAd();
    EXPECT_TRUE(closed);
    int appOpenRequests = log.count("Requesting App Open ad.");
    pass(5); // reloaded by now, but paced
    EXPECT_FALSE(API::IsInterstitialAvailable());
    EXPECT_EQ(log.count("Requesting App Open ad."), appOpenRequests); // the close's focus gain was held too
    // With the 5 s above this makes 31 s since the ad closed, just past the 30 s pause.
    pass(26);
    EXPECT_TRUE(API::IsInterstitialAvailable());
}

// The device's clock set an hour back (as when daylight saving ends) or an
// hour forward just after an interstitial: the pause is 30 s of the run all
// the same, for the next interstitial and for the app-open ad.
TEST_F(ApiTest, AClockSetAnHourBackOrForwardLeavesThePauseAfterAnInterstitialAsItIs) {
    place();
    pass(3);
    // The shifts add up, so the clock stands an hour behind, then right, then an hour ahead, then
    // right again. Both directions are tried, each also as a return to the true time.
    for (int64_t shift : {-3600, 3600, 3600, -3600}) {
        SCOPED_TRACE(shift);
        ASSERT_TRUE(API::IsInterstitialAvailable());
        API::ShowInterstitial();
        pass(0.1);
        finishAd();
        clockShift += shift;
        pass(5);
        EXPECT_FALSE(API::IsInterstitialAvailable()) << "let through 5 s after the last";
        regainFocus();
        pass(0.1);
        EXPECT_EQ(sim->onScreen(), nullptr) << "an app-open ad 5 s after an interstitial";
        pass(25);
        EXPECT_TRUE(API::IsInterstitialAvailable()) << "still held 31 s after the last";
    }
}

TEST_F(ApiTest, ARewardedVideoHoldsTheOtherFormatsFor45SecondsButNotItself) {
    place();
    pass(3);
    int rewards = 0;
    API::ShowRewardedVideo([&] { ++rewards; });
    pass(0.1);
    ASSERT_NE(sim->onScreen(), nullptr);
    finishAd();
    EXPECT_EQ(rewards, 1);
    pass(3);
    EXPECT_TRUE(API::IsRewardedVideoAvailable());
    EXPECT_FALSE(API::IsInterstitialAvailable());
    // A focus gain 10 s after the video moves nothing and asks for no app-open ad.
    int appOpenRequests = log.count("Requesting App Open ad.");
    // A copy to compare with, because the check at the end cannot see a rewritten hold: a focus
    // gain at 10 s that set its own 20 s would end it at 30 s, and an interstitial would be
    // available at 46 s either way.
    AdPacing before = API::pacing();
    pass(7);
    engine.setApplicationFocus(false);
    engine.setApplicationFocus(true);
    pass(0.1);
    EXPECT_EQ(API::pacing().timeInterstitialAdCanShow, before.timeInterstitialAdCanShow);
    EXPECT_EQ(API::pacing().timeAppOpenAdsCanShow, before.timeAppOpenAdsCanShow);
    EXPECT_EQ(log.count("Requesting App Open ad."), appOpenRequests);
    pass(36);
    EXPECT_TRUE(API::IsInterstitialAvailable());
}

TEST_F(ApiTest, AFocusGainShowsTheAppOpenAdAndHoldsInterstitials20AndAppOpen30Seconds) {
    place();
    pass(3);
    engine.setApplicationFocus(false);
    engine.setApplicationFocus(true);
    pass(0.1);
    ASSERT_NE(sim->onScreen(), nullptr);
    EXPECT_EQ(sim->onScreen()->format, platform::SimAdFormat::AppOpen);
    // Milliseconds into the run: the focus arrives with the frame after 3 s.
    const double gained = 3000 + Frame * 1000, within = 1;
    EXPECT_NEAR(API::pacing().timeInterstitialAdCanShow, gained + 20'000, within);
    EXPECT_NEAR(API::pacing().timeAppOpenAdsCanShow, gained + 30'000, within);
    sim->close();
    pass(0.1);
    // Closing it gives focus back, but the app-open wait still runs.
    EXPECT_EQ(sim->onScreen(), nullptr);
    EXPECT_NEAR(API::pacing().timeAppOpenAdsCanShow, gained + 30'000, within);
    EXPECT_FALSE(API::IsInterstitialAvailable());
    pass(21);
    EXPECT_TRUE(API::IsInterstitialAvailable());
}

TEST_F(ApiTest, AFocusGainWithNoAppOpenAdReadyStillHoldsBothTimes) {
    place();
    pass(0.2); // before any load has answered
    engine.setApplicationFocus(false);
    engine.setApplicationFocus(true);
    pass(0.1);
    EXPECT_EQ(sim->onScreen(), nullptr);
    // The gain comes about 200 ms into the run, so a time beyond that shows a hold was set
    // although no ad could be shown. The next line holds because the app-open wait is 30 s against
    // 20 s for interstitials.
    EXPECT_GT(API::pacing().timeInterstitialAdCanShow, 200);
    EXPECT_GT(API::pacing().timeAppOpenAdsCanShow, API::pacing().timeInterstitialAdCanShow);
}

TEST_F(ApiTest, RemovedAdsStopBannersInterstitialsAndAppOpenAdsButNotRewardedVideos) {
    place();
    pass(3);
    // Called once the ads have loaded, so removal has to hold back ads that are ready to show and
    // not merely stop further requests.
    API::SetRemoveAds();
    EXPECT_EQ(API::BannerHeight(), 0.f);
    bool closed = false;
    API::ShowInterstitial([&] { closed = true; });
    EXPECT_TRUE(closed);
    pass(0.1);
    EXPECT_EQ(sim->onScreen(), nullptr);
    engine.setApplicationFocus(false);
    engine.setApplicationFocus(true);
    pass(0.1);
    EXPECT_EQ(sim->onScreen(), nullptr);
    int rewards = 0;
    EXPECT_TRUE(API::IsRewardedVideoAvailable());
    API::ShowRewardedVideo([&] { ++rewards; });
    pass(0.1);
    finishAd();
    EXPECT_EQ(rewards, 1);
    // The purchase is also written to the prefs handed to startGame, not just kept in the facade.
    EXPECT_EQ(store->getInt(API::RemoveAdsKey, 0), 1);
}

TEST_F(ApiTest, WithoutAFacadeEveryOperationAnswersNoAndTheCloseActionStillRuns) {
    EXPECT_FALSE(API::IsActiveAds());
    EXPECT_FALSE(API::IsInterstitialAvailable());
    EXPECT_FALSE(API::IsRewardedVideoAvailable());
    EXPECT_FALSE(API::CheckGameHasRelease());
    EXPECT_FALSE(API::IsDebug());
    EXPECT_EQ(API::BannerPosition(), API::BannerPositionInfo::Bottom);
    EXPECT_EQ(API::BannerHeight(), 0.f);
    bool closed = false;
    API::ShowInterstitial([&] { closed = true; });
    EXPECT_TRUE(closed);
    API::setServices(&os);
    API::OpenRateGame();
    EXPECT_EQ(os.lastUrl, "https://play.google.com/store/apps/details?id=app.twinpath");
    // The pointer is static and os belongs to this fixture, so it must be cleared before os is
    // destroyed.
    API::setServices(nullptr);
}

TEST_F(ApiTest, TheReleaseDateIsPassedOnlyStrictlyAfterIt) {
    struct Case {
        const char* release;
        bool released;
    } cases[] = {{"2027-03-01 11:00", true}, {"3/1/2027 12:00 PM", false}, {"", false}, {"soon", false}};
    for (const Case& c : cases) {
        API* api = place([&](API& a) { a.releaseDateInfo = c.release; });
        // The clock is not reset between cases and need not be: four times 0.1 s stays within the
        // first second, so it reads 12:00:00 throughout and the 12:00 PM case is tested at the
        // exact instant.
        pass(0.1);
        EXPECT_EQ(API::CheckGameHasRelease(), c.released) << c.release;
        engine.destroyImmediate(api->gameObject());
    }
    EXPECT_EQ(log.count("\"soon\" is not a date"), 1);
}

TEST_F(ApiTest, TenFailedLoadsInARowSpendEachNetworksRetryBudgetThenAFocusGainTriesAgain) {
    // Every first-network load fails 22 times (11 of each format), then fills; the second never fills.
    settings.admob.failuresBeforeFill = 22;
    // With the second network never filling, an available interstitial can only have come from the
    // first, so the checks on availability follow the first network's retries.
    settings.lumo.fill = 0;
    place([](API& a) {
        // Switched off so that banner and app-open loads use up none of the 22 failures. What
        // remains is 11 for each of two formats: the first request and ten retries.
        a.androidConfig.banner = "";
        a.androidConfig.appOpenAds = "";
    });
    pass(400);
    EXPECT_EQ(log.count("Admob: Requesting Interstitial ad."), 11);
    EXPECT_EQ(log.count("Admob: Requesting Rewarded ad."), 11);
    // Compares whole lines, since a search for "RETRY 1" would also find "RETRY 10".
    auto exactly = [&](const std::string& line) { return std::count(log.lines().begin(), log.lines().end(), line); };
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(exactly("Admob: Admob RETRY " + std::to_string(n)), 2) << n;
    EXPECT_EQ(log.count("Admob: Admob RETRY"), 20);
    // The second network: the first load and nine timed reloads, no more.
    EXPECT_EQ(log.count("LumoAds: Loading Lumo Ads Interstitial_Android"), 10);
    EXPECT_EQ(log.count("LumoAds: Loading Lumo Ads Rewarded_Android"), 10);
    EXPECT_FALSE(API::IsInterstitialAvailable());

    // Both formats have spent their retries and nothing more is due on its own. The focus gain
    // asks once more for each, and as the 22 failures are used up, these loads fill.
    regainFocus();
    pass(2);
    EXPECT_EQ(log.count("Admob: Requesting Interstitial ad."), 12);
    EXPECT_EQ(log.count("Admob: Requesting Rewarded ad."), 12);
    EXPECT_TRUE(API::IsRewardedVideoAvailable());
    pass(20); // past the focus gain's hold on interstitials
    EXPECT_TRUE(API::IsInterstitialAvailable());
}

TEST_F(ApiTest, AnAppOpenAdExpiresAfterFourHoursAndASecondShowWhileOneShowsLoadsInstead) {
    place();
    pass(3);
    int requests = log.count("Admob: Requesting App Open ad.");
    API::ShowAppOpenAd();
    pass(0.1);
    ASSERT_NE(sim->onScreen(), nullptr);
    API::ShowAppOpenAd(); // while it shows
    pass(0.1);
    EXPECT_EQ(log.count("Admob: Requesting App Open ad."), requests + 1);
    EXPECT_EQ(log.count("Admob: App open ad full screen content opened."), 1);
    sim->close();
    pass(3); // closed: a new one loads
    requests = log.count("Admob: Requesting App Open ad.");
    // Three loads have filled by now: the ad that was shown, the one requested while it was up,
    // and the one requested after it closed.
    EXPECT_EQ(log.count("Admob: App open ad loaded with response : "), 3);

    // Expiry goes by the device's clock, unlike the pauses, so the engine need not run for four
    // hours. The ad loaded within the 3 s before this, which puts its age just over the limit.
    elapsed += 4 * 3600; // the device's clock moves on four hours
    pass(0.1);
    API::ShowAppOpenAd();
    pass(0.1);
    EXPECT_EQ(sim->onScreen(), nullptr) << "a stale ad is not shown";
    EXPECT_EQ(log.count("Admob: Requesting App Open ad."), requests + 1);
    pass(2);
    API::ShowAppOpenAd();
    pass(0.1);
    EXPECT_NE(sim->onScreen(), nullptr) << "the fresh one is";
}

TEST_F(ApiTest, ARewardedVideoClosedBeforeItsEndGivesNoRewardAndAnotherLoads) {
    place();
    pass(3);
    int rewards = 0, requests = log.count("Admob: Requesting Rewarded ad.");
    API::ShowRewardedVideo([&] { ++rewards; });
    pass(2);
    ASSERT_NE(sim->onScreen(), nullptr);
    // Closing a video early takes two steps: the request only opens a confirmation and the ad
    // stays up until confirmClose(). finishAd() would play it to the end and earn the reward.
    sim->requestClose();
    EXPECT_TRUE(sim->onScreen()->confirmingClose);
    sim->confirmClose();
    pass(0.1);
    EXPECT_EQ(sim->onScreen(), nullptr);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(log.count("Admob: Requesting Rewarded ad."), requests + 1);
    pass(2);
    EXPECT_TRUE(API::IsRewardedVideoAvailable());
}

TEST_F(ApiTest, APaidImpressionOfOneAndAHalfMillionMicrosReportsAValueOf1Point5) {
    // Both amounts are equal, so the simulated payment cannot vary and the event can be compared
    // exactly.
    settings.admob.paidMicros["interstitial"] = {1'500'000, 1'500'000};
    place();
    pass(3);
    API::ShowInterstitial();
    pass(0.1);
    const nlohmann::ordered_json* revenue = nullptr;
    for (const auto& e : events.recorded())
        if (e["event"] == "Ad_Impression_Revenue" && e["params"]["ad_unit_id"] == "interstitial-unit") revenue = &e;
    ASSERT_NE(revenue, nullptr);
    // The ordered JSON keeps keys as they were logged, so comparing the dumped text checks their
    // order too. The value is 1,500,000 micros divided by a million; the types are compared
    // separately because 1.5 or 1 in the text does not tell which type was logged.
    EXPECT_EQ((*revenue)["params"].dump(),
              R"({"value_micro":1500000,"value":1.5,"currency":"USD","precision":1,"ad_unit_id":"interstitial-unit","network":"admob"})");
    EXPECT_EQ((*revenue)["types"].dump(),
              R"({"value_micro":"int64","value":"double","currency":"string","precision":"int64","ad_unit_id":"string","network":"string"})");
}

} // namespace
