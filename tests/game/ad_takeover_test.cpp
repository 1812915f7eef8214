// A full-screen ad over a level: the level stands still under it, and the
// focus it takes does not open the pause popup as leaving the window does.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/event_log.h"
#include "engine/prefs.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/ad_simulation_driver.h"

using namespace engine;
using namespace game;

namespace {

// Plays the real gameplay scene on an engine of its own, with simulated ad networks. Save, API and
// GameStatic hold static state that outlives a test, so SetUp points them at this fixture's
// members and TearDown resets them.
class AdTakeoverTest : public ::testing::Test {
protected:
    Engine engine{EngineConfig{TWINPATH_ASSET_DIR, 9}};
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    EventLog events;
    platform::AdSimulation sim{platform::AdSimSettings::defaults(), 4};
    Map* map = nullptr;

    void SetUp() override {
        Save::setStore(store.get());
        API::setAnalytics(&events);
        API::resetPacing();
        engine.setAdNetworks({&sim.admob(), &sim.lumo(), &events});
        GameObject* layer = engine.createObject("AdNetworks");
        // The driver has to survive the loadScene below, or nothing would run the simulated
        // networks during the level.
        engine.dontDestroyOnLoad(layer);
        layer->addComponent<platform::AdSimulationDriver>()->attach(sim);
        GameStatic::LoadNewGameRegular();
        registerGamePlayScene(engine);
        engine.scenes().loadScene(GamePlaySceneName);
        run(3); // the networks have their ads by now
        map = Map::ins;
        // A fatal failure in SetUp keeps googletest from running the test body, which uses map
        // without a check.
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override {
        engine.scenes().unloadAll();
        API::setAnalytics(nullptr);
        Save::setStore(nullptr);
        GameStatic::MaxLevel = 0;
    }
    void run(double s) {
        // Adding 0.5 before the cast rounds to the nearest whole frame: run(0.1) is 6 frames, and
        // a product just under a whole number does not lose one.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.frame(1.0 / 60.0);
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

} // namespace
