// A full-screen ad over a level: the level stands still under it, the
// focus it takes does not open the pause popup as leaving the window does,
// and the focus it gives back brings no app-open ad.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/event_log.h"
#include "engine/prefs.h"
#include "game/ads/ad_time.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/ad_simulation_driver.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

class AdTakeoverTest : public testing_support::GameFixture<> {
protected:
    Engine engine{EngineConfig{TWINPATH_ASSET_DIR, 9}};
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    EventLog events;
    platform::AdSimulation sim{platform::AdSimSettings::defaults(), 4};
    FixedServices clock; // the local time moves with the frames run
    double seconds = 0;
    Map* map = nullptr;

    void SetUp() override {
        startGame(engine, store.get());
        engine.setServices(&clock);
        API::setAnalytics(&events);
        engine.setAdNetworks({&sim.admob(), &sim.lumo(), &events});
        GameObject* layer = engine.createObject("AdNetworks");
        engine.dontDestroyOnLoad(layer);
        layer->addComponent<platform::AdSimulationDriver>()->attach(sim);
        GameStatic::LoadNewGameRegular();
        registerGamePlayScene(engine);
        engine.scenes().loadScene(GamePlaySceneName);
        run(3); // the networks have their ads by now
        map = Map::ins;
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override { stopGame(); }
    // Frames of `s` seconds, the local time moving with them.
    void run(double s) {
        const LocalDateTime start{2027, 1, 15, 12, 0, 0};
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            seconds += 1.0 / 60.0;
            clock.local = addSeconds(start, static_cast<int64_t>(seconds));
            engine.frame(1.0 / 60.0);
        }
    }
};

TEST_F(AdTakeoverTest, TheLevelStandsStillUnderAnInterstitialAndPlaysOnWithoutAPauseAfterIt) {
    ASSERT_TRUE(API::IsInterstitialAvailable());
    ASSERT_EQ(map->mapState, MapState::playing);
    bool closed = false;
    API::ShowInterstitial([&] { closed = true; });
    run(0.1);
    ASSERT_NE(sim.onScreen(), nullptr);
    // Read once the ad is up, since the level may still run in the frames before it appears.
    int remain = map->timeBar->getTimeRemain();
    EXPECT_FALSE(engine.hasFocus()) << "the ad took the focus";
    run(10);
    EXPECT_EQ(map->timeBar->getTimeRemain(), remain) << "no level time passes under the ad";
    EXPECT_FALSE(closed);

    sim.close();
    run(0.1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(engine.hasFocus());
    EXPECT_EQ(engine.find("Pause"), nullptr) << "the ad's focus change opens no pause popup";
    EXPECT_EQ(map->mapState, MapState::playing);
    // The remaining time is an int, so the level gets two full seconds to make it drop rather than
    // a few frames.
    run(2);
    EXPECT_LT(map->timeBar->getTimeRemain(), remain) << "and the level's time runs again";
}

// Each of our full-screen ads, shown and closed as the player closes it.
struct OwnAd {
    const char* name;
    std::function<void()> show;
    bool leaveWhileShown = false; // the player leaves the program and comes back while it shows
};

TEST_F(AdTakeoverTest, ClosingOurOwnAdBringsNoAppOpenAdButComingBackToTheProgramDoes) {
    const OwnAd ads[] = {
        {"interstitial", [] { API::ShowInterstitial(); }},
        {"rewarded video", [] { API::ShowRewardedVideo([] {}); }},
        {"second network's interstitial", [] { API::ShowInterstitialLumo(); }},
        {"interstitial, left and come back to", [] { API::ShowInterstitial(); }, true},
    };
    for (const OwnAd& ad : ads) {
        SCOPED_TRACE(ad.name);
        run(25); // past the pause a focus gain sets for interstitials
        ad.show();
        run(0.1);
        ASSERT_NE(sim.onScreen(), nullptr);
        ASSERT_NE(sim.onScreen()->format, platform::SimAdFormat::AppOpen);
        run(50); // long enough for app-open ads to be allowed again
        if (ad.leaveWhileShown) {
            engine.setApplicationFocus(false);
            run(1);
            engine.setApplicationFocus(true);
            run(1);
            ASSERT_NE(sim.onScreen(), nullptr);
            EXPECT_NE(sim.onScreen()->format, platform::SimAdFormat::AppOpen) << "our ad is still there, alone";
        }
        sim.requestClose(); // its close button, once the ad may be closed
        run(1);
        EXPECT_EQ(sim.onScreen(), nullptr) << "no app-open ad follows our own ad";
        EXPECT_TRUE(engine.hasFocus());

        // The player leaves the program and comes back: that may bring one.
        engine.setApplicationFocus(false);
        run(1);
        engine.setApplicationFocus(true);
        run(0.1);
        ASSERT_NE(sim.onScreen(), nullptr) << "coming back brings the app-open ad";
        EXPECT_EQ(sim.onScreen()->format, platform::SimAdFormat::AppOpen);
        sim.close(); // its continue button
        run(1);
        EXPECT_EQ(sim.onScreen(), nullptr);
    }
}

} // namespace
