/*
 * Drives LumoAdsManager against a fake ad network that records each call and lets a test decide
 * when an initialisation, load or show succeeds or fails. Init leads to initialize, its completion
 * to one load per placement in use, a loaded ad to a show, and a show's start and end to further
 * loads. Failed loads are retried on a timer within a budget per placement. The shared behaviour
 * is tested once for each placement through PlacementTest. Results are read from the fake's call
 * list, the wrapper's counters and exact log lines.
 */
#include "game/ads/lumo_ads_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "support/engine_fixture.h"
#include "support/fake_ad_networks.h"

using namespace engine;
using game::LumoAdsManager;
using testing_support::FakeLumoAdsNetwork;
using State = engine::LumoAdsNetwork::ShowCompletionState;

namespace {

// The identifiers the wrapper is expected to use; the fake's replies must carry the same strings
// or they count as another placement.
constexpr const char* Interstitial = "Interstitial_Android";
constexpr const char* Rewarded = "Rewarded_Android";

class LumoAdsManagerTest : public testing_support::EngineTest {
protected:
    // As a member of the derived fixture it is destroyed before the engine in the base class, so a
    // wrapper left in a scene would outlive it.
    FakeLumoAdsNetwork lumo;
    LogCapture logs;
    GameObject* object = nullptr;
    LumoAdsManager* ads = nullptr;

    void SetUp() override { engine.setAdNetworks({nullptr, &lumo, nullptr}); }
    void TearDown() override {
        // The wrapper goes before the fake it talks to.
        engine.scenes().unloadAll();
        // Clears the engine's pointer to the fake, which is about to be destroyed.
        engine.setAdNetworks({});
    }

    // The wrapper on its own object, initialised, with the network's
    // initialisation complete unless told otherwise.
    void start(bool hasInterstitial = true, bool hasRewardVideo = true, bool complete = true) {
        object = engine.createObject("LumoAds");
        ads = object->addComponent<LumoAdsManager>();
        ads->Init("game-7", false, false, hasInterstitial, hasRewardVideo);
        // Tests that pass false look at the state before the network has answered, or answer in
        // their own way.
        if (complete) lumo.completeInitialization();
    }
    // Compares whole lines, so odd spacing, such as the two blanks in "LumoAds:  Ad Shown", must
    // match exactly.
    bool logged(const std::string& line) const {
        return std::find(logs.lines().begin(), logs.lines().end(), line) != logs.lines().end();
    }
};

TEST_F(LumoAdsManagerTest, DirectedForChildrenHandsOverUserThenPrivacyBeforeInitialising) {
    object = engine.createObject("LumoAds");
    ads = object->addComponent<LumoAdsManager>();
    ads->Init("game-7", true, true, true, true);
    EXPECT_TRUE(logged("LumoAds: Directed For Children Initialize"));
    // The call list fixes the order: both pieces of metadata have to be with the network before
    // initialize, since they tell it how to treat the user.
    EXPECT_EQ(lumo.calls, (std::vector<std::string>{"setMetaData user", "setMetaData privacy", "initialize game-7"}));
    using Entries = std::map<std::string, std::string>;
    ASSERT_EQ(lumo.metaData.size(), 2u);
    EXPECT_EQ(lumo.metaData[0].second, (Entries{{"nonbehavioral", "true"}}));
    EXPECT_EQ(lumo.metaData[1].second, (Entries{{"mode", "app"}}));
    ASSERT_EQ(lumo.initializations.size(), 1u);
    EXPECT_TRUE(lumo.initializations[0].testMode);
    // Nothing loads before the network says it is ready.
    EXPECT_EQ(lumo.loads.size(), 0u);
}

TEST_F(LumoAdsManagerTest, NotDirectedForChildrenHandsOverNoMetadata) {
    start(true, true, false);
    EXPECT_EQ(lumo.calls, std::vector<std::string>{"initialize game-7"});
    EXPECT_FALSE(lumo.initializations.at(0).testMode);
    EXPECT_FALSE(logged("LumoAds: Directed For Children Initialize"));
}

TEST_F(LumoAdsManagerTest, InitialisationCompleteLoadsBothPlacementsAndFailureLoadsNothing) {
    start();
    EXPECT_TRUE(logged("LumoAds: Lumo Ads Initialization complete."));
    // The loads are requested on completion, interstitial first. A request alone does not make an
    // ad available; that takes the loaded reply for that placement.
    EXPECT_EQ(lumo.calls, (std::vector<std::string>{"initialize game-7", "load Interstitial_Android",
                                                    "load Rewarded_Android"}));
    EXPECT_TRUE(logged("LumoAds: Loading Lumo Ads Interstitial_Android"));
    EXPECT_TRUE(logged("LumoAds: Loading Lumo Ads Rewarded_Android"));
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    lumo.loaded(Interstitial);
    lumo.loaded(Rewarded);
    EXPECT_TRUE(logged("LumoAds: Interstitial Ad Loaded: Interstitial_Android"));
    EXPECT_TRUE(logged("LumoAds: Rewarded Video Ad Loaded: Rewarded_Android"));
    EXPECT_TRUE(ads->IsInterstitialAvailable());
    EXPECT_TRUE(ads->IsRewardVideoAvailable());

    FakeLumoAdsNetwork::InitializationError error = FakeLumoAdsNetwork::InitializationError::AdBlockerDetected;
    // Adds a second wrapper beside the first, which has already asked for one load each. The
    // counts of 1 below therefore mean that the failed one asked for none.
    start(true, true, false);
    lumo.failInitialization(error, "blocked");
    // A minute is long enough for any timed reload to show up.
    run(60);
    EXPECT_TRUE(logged("LumoAds: Lumo Ads Initialization Failed: AD_BLOCKER_DETECTED - blocked"));
    EXPECT_EQ(lumo.count("initialize game-7"), 2);
    EXPECT_EQ(lumo.loadCount(Interstitial), 1);
    EXPECT_EQ(lumo.loadCount(Rewarded), 1);
}

// A network that reports its initialisation from inside initialize(), before
// the wrapper has taken in which placements it uses.
class EagerLumoAdsNetwork : public FakeLumoAdsNetwork {
public:
    void initialize(const std::string& gameId, bool testMode, InitializationListener* listener) override {
        FakeLumoAdsNetwork::initialize(gameId, testMode, listener);
        // This runs inside the wrapper's Init, before initialize has returned to it.
        listener->OnInitializationComplete();
    }
};

TEST_F(LumoAdsManagerTest, AnInitialisationReportedAtOnceSkipsTheFirstLoads) {
    EagerLumoAdsNetwork eager;
    // Replaces the fixture's fake before start, since the wrapper must talk to the eager one.
    engine.setAdNetworks({nullptr, &eager, nullptr});
    start(true, true, false);
    EXPECT_TRUE(logged("LumoAds: Lumo Ads Initialization complete."));
    EXPECT_EQ(eager.loads.size(), 0u);
    // Only a show request that finds nothing ready starts them.
    ads->ShowInterstitial({});
    // No action is needed here: nothing is ready, so each request turns into a load and no show
    // reaches the network.
    ads->ShowRewardedVideo({});
    EXPECT_EQ(eager.calls, (std::vector<std::string>{"initialize game-7", "load Interstitial_Android",
                                                     "load Rewarded_Android"}));
    // The eager network is local to this test. The wrapper must go now, because TearDown would
    // remove it after the network is already gone.
    engine.destroyImmediate(object);
}

// ---------------------------------------------------------------- per placement

enum class Placement { Interstitial, Rewarded };
// Lets the test framework print the parameter as a word in its output.
void PrintTo(Placement p, std::ostream* os) { *os << (p == Placement::Interstitial ? "interstitial" : "rewarded"); }

// Both placements behave alike; this names each one's identifier and operations.
class PlacementTest : public LumoAdsManagerTest, public ::testing::WithParamInterface<Placement> {
protected:
    bool interstitial() const { return GetParam() == Placement::Interstitial; }
    const char* id() const { return interstitial() ? Interstitial : Rewarded; }
    const char* other() const { return interstitial() ? Rewarded : Interstitial; }
    // For the interstitial this is start(true, false), for the rewarded video start(false, true).
    // With one placement in use, load and retry counts cannot be mixed up with the other's.
    void startWithOnly() { start(interstitial(), !interstitial()); }
    void startWithout() { start(!interstitial(), interstitial()); }
    bool available() const { return interstitial() ? ads->IsInterstitialAvailable() : ads->IsRewardVideoAvailable(); }
    void show(std::function<void()> action) {
        if (interstitial())
            ads->ShowInterstitial(std::move(action));
        else
            ads->ShowRewardedVideo(std::move(action));
    }
    int retries() const { return interstitial() ? ads->retryNumberInterstitial() : ads->retryNumberRewarded(); }
    int loads() const { return lumo.loadCount(id()); }
};

TEST_P(PlacementTest, APlacementNotInUseNeverLoadsNorShows) {
    startWithout();
    bool ran = false;
    // Asked twice, since a request that finds nothing ready normally starts a load; here the
    // placement's flag has to stop that.
    show([&] { ran = true; });
    show([&] { ran = true; });
    lumo.loaded(other()); // the other one works
    run(60);
    EXPECT_EQ(loads(), 0);
    EXPECT_EQ(lumo.count(std::string("show ") + id()), 0);
    EXPECT_FALSE(available());
    EXPECT_FALSE(ran);
    // Shows that the wrapper was initialised and working, so the zeros above come from the flag.
    EXPECT_EQ(lumo.loadCount(other()), 1);
}

// The first failure and nine timed reloads 20 real seconds apart (even with
// the game paused); the tenth failure schedules nothing.
TEST_P(PlacementTest, TenFailuresScheduleNineReloads) {
    // Game time stands still, so a reload timed by it would not come at all.
    engine.time().setTimeScale(0.f);
    startWithOnly();
    ASSERT_EQ(loads(), 1);
    // In round n the nth failure arrives. After 19.5 s there are still n loads, and at 20.5 s the
    // reload makes n + 1, which places the delay between the two.
    for (int n = 1; n <= 9; ++n) {
        lumo.failLoad(id(), FakeLumoAdsNetwork::LoadError::NoFill, "no fill");
        run(19.5);
        EXPECT_EQ(loads(), n) << "reload " << n << " came early";
        run(1.0);
        EXPECT_EQ(loads(), n + 1) << "reload " << n << " missing";
    }
    lumo.failLoad(id(), FakeLumoAdsNetwork::LoadError::Timeout, "slow");
    run(120);
    // The first load and nine reloads make ten, although the counter stands at ten failures.
    EXPECT_EQ(loads(), 10);
    EXPECT_EQ(retries(), 10);
    EXPECT_EQ(logs.count(std::string("LumoAds: Error loading Ad Unit: ") + id() + " - NO_FILL - no fill"), 9);
    EXPECT_TRUE(logged(std::string("LumoAds: Error loading Ad Unit: ") + id() + " - TIMEOUT - slow"));
}

// A success does not give the budget back; only a show start does. Once it is
// spent, a show request that finds nothing ready starts a load again.
TEST_P(PlacementTest, OnlyAShowStartGivesTheRetryBudgetBack) {
    startWithOnly();
    // Five failures, each followed by its reload: six loads so far and half of the budget used.
    for (int n = 1; n <= 5; ++n) {
        lumo.failLoad(id());
        run(20.5);
    }
    lumo.loaded(id());
    EXPECT_EQ(retries(), 5);
    // Five failures more spend what is left: four reloads.
    show({});
    // A failed show asks for a new ad but leaves the counter at 5, since the show did not start.
    lumo.failShow(id(), FakeLumoAdsNetwork::ShowError::NotReady, "later");
    for (int n = 1; n <= 5; ++n) {
        lumo.failLoad(id());
        run(20.5);
    }
    EXPECT_EQ(retries(), 10);
    // One first load, five reloads, one load after the failed show, and four reloads after
    // failures six to nine. The tenth failure adds none.
    EXPECT_EQ(loads(), 1 + 5 + 1 + 4);
    run(120);
    EXPECT_EQ(loads(), 11);

    bool ran = false;
    // The spent budget limits timed reloads, not loads started by a request. The action is not
    // kept for the ad that arrives later, so `ran` must still be false at the end.
    show([&] { ran = true; }); // nothing ready: a load instead, the action dropped
    EXPECT_EQ(loads(), 12);
    lumo.loaded(id());
    show({});
    // Two, because the request that found nothing ready did not reach the network: the failed show
    // and this one count.
    EXPECT_EQ(lumo.count(std::string("show ") + id()), 2);
    lumo.startShow(id());
    EXPECT_TRUE(logged(std::string("LumoAds:  Ad Shown: ") + id()));
    EXPECT_EQ(retries(), 0);
    EXPECT_FALSE(available());
    EXPECT_EQ(loads(), 13) << "the next ad loads while this one plays";
    // After the reset a failure schedules a reload again, which the spent budget would have
    // refused.
    lumo.failLoad(id());
    run(20.5);
    EXPECT_EQ(loads(), 14);
    lumo.completeShow(id(), State::Completed);
    EXPECT_FALSE(ran);
}

// The action of a show runs once when it completes, whatever the state
// (a skipped rewarded video still rewards), and the placement loads again.
TEST_P(PlacementTest, ACompletedShowRunsItsActionOnceInEveryState) {
    startWithOnly();
    for (State state : {State::Skipped, State::Completed, State::Unknown}) {
        SCOPED_TRACE(LumoAdsNetwork::name(state));
        // Each pass starts with an empty log, so a line from the previous state cannot satisfy the
        // checks.
        logs.clear();
        lumo.loaded(id());
        int runs = 0;
        show([&] { ++runs; });
        lumo.startShow(id());
        // A started show must not reward yet; the action waits for the completion.
        EXPECT_EQ(runs, 0);
        // Taken after the start, which has already asked for a load, so the difference below is
        // the completion's own load.
        int before = loads();
        lumo.completeShow(id(), state);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(loads(), before + 1);
        std::string result = interstitial() ? "LumoAds: Interstitial result: " : "LumoAds: Complete method result: ";
        EXPECT_TRUE(logged(result + LumoAdsNetwork::name(state)));
        EXPECT_EQ(logged("LumoAds: Show Interstitial Ads"), interstitial());
        // Two loads wait now: the one from the start and the one from the completion.
        lumo.failLoad(id());
    }
}

TEST_P(PlacementTest, AShowFailureReloadsAndKeepsTheActionUnrun) {
    startWithOnly();
    lumo.loaded(id());
    bool ran = false;
    show([&] { ran = true; });
    lumo.failShow(id(), FakeLumoAdsNetwork::ShowError::VideoPlayerError, "broken");
    EXPECT_TRUE(logged(std::string("LumoAds: Error showing Ad Unit ") + id() + ": VIDEO_PLAYER_ERROR - broken"));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(available());
    // The load from the start and the one after the failure. The failed show also uses up the ad,
    // so availability waits for the new load's reply.
    EXPECT_EQ(loads(), 2);
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest, ::testing::Values(Placement::Interstitial, Placement::Rewarded),
                         [](const auto& info) {
                             // Gives the suffix of the test name. It has to be unique and made of
                             // letters, digits or underscores.
                             return std::string(info.param == Placement::Interstitial ? "Interstitial" : "Rewarded");
                         });

// ---------------------------------------------------------------- other placements, clicks, going away

TEST_F(LumoAdsManagerTest, AnotherPlacementIsLoggedAndChangesNothing) {
    start();
    lumo.loaded(Interstitial);
    logs.clear();
    // Calls the wrapper's callbacks directly, with an identifier that is neither of its own. Load
    // failure and show start log before the placement is looked at; the other two leave no line.
    ads->OnLumoAdsFailedToLoad("Banner_Android", FakeLumoAdsNetwork::LoadError::NoFill, "none");
    ads->OnLumoAdsAdLoaded("Banner_Android");
    ads->OnLumoAdsShowStart("Banner_Android");
    ads->OnLumoAdsShowComplete("Banner_Android", State::Completed);
    run(60);
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"LumoAds: Error loading Ad Unit: Banner_Android - NO_FILL - none",
                                                      "LumoAds:  Ad Shown: Banner_Android"}));
    // The three calls from the start: initialize and two loads. A fourth would mean that the
    // unknown placement had set off a load.
    EXPECT_EQ(lumo.calls.size(), 3u);
    EXPECT_TRUE(ads->IsInterstitialAvailable());
    EXPECT_FALSE(ads->IsRewardVideoAvailable());
    EXPECT_EQ(ads->retryNumberInterstitial(), 0);
    EXPECT_EQ(ads->retryNumberRewarded(), 0);
}

TEST_F(LumoAdsManagerTest, AClickIsLogged) {
    start();
    lumo.loaded(Interstitial);
    ads->ShowInterstitial({});
    lumo.clickShow(Interstitial);
    EXPECT_TRUE(logged("LumoAds:  Ad Clicked: Interstitial_Android"));
}

TEST_F(LumoAdsManagerTest, AGoneWrapperIsForgottenAndItsReloadsStop) {
    start();
    // Leaves a timed reload waiting, so the wrapper disappears with work pending.
    lumo.failLoad(Interstitial);
    engine.destroy(object);
    // destroy() takes effect as the frame runs, hence the step before looking.
    step();
    // The network holds the wrapper as three kinds of listener. Each one has to be withdrawn, or a
    // late reply would call an object that is gone.
    EXPECT_TRUE(lumo.isForgotten(static_cast<LumoAdsNetwork::InitializationListener*>(ads)));
    EXPECT_TRUE(lumo.isForgotten(static_cast<LumoAdsNetwork::LoadListener*>(ads)));
    EXPECT_TRUE(lumo.isForgotten(static_cast<LumoAdsNetwork::ShowListener*>(ads)));
    // Three times the reload delay, so the waiting reload would have shown up by now; the one load
    // is the first.
    run(60);
    EXPECT_EQ(lumo.loadCount(Interstitial), 1);
}

TEST_F(LumoAdsManagerTest, WithoutANetworkNothingIsShown) {
    engine.setAdNetworks({});
    // The fake is no longer connected, so there is no initialisation for it to complete.
    start(true, true, false);
    bool ran = false;
    ads->ShowInterstitial([&] { ran = true; });
    ads->ShowRewardedVideo([&] { ran = true; });
    run(60);
    // Confirms that the wrapper took its network from the engine and did not reach the fake some
    // other way. Both requests return without running the action.
    EXPECT_TRUE(lumo.calls.empty());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(ads->IsInterstitialAvailable());
}

} // namespace
