// A phone on its side is asked to turn upright when the tiles would be too
// small to touch; the level pauses under the card and turning back resumes it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/board/board_layout.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/scene_flow.h"
#include "game/ui/hud.h"
#include "game/ui/upright_card.h"
#include "game/ui/upright_rule.h"
#include "support/capture_device.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

TEST(UprightRule, AsksOnlyAHandheldOnItsSideWithTilesUnderAFingertip) {
    const int rows = GameConfig::MapStartRow, cols = GameConfig::MapStartCol;
    struct Case {
        const char* what;
        float w, h, ratio; // the view in device pixels, device pixels per CSS pixel
        bool sideways, asked;
    };
    const Case cases[] = {
        {"a phone upright", 1170, 2532 - 243, 3, false, false},
        {"a phone on its side", 2532 - 282, 1170 - 63, 3, true, true},
        {"a small phone on its side", 2340 - 264, 1080 - 63, 3, true, true},
        {"a tablet on its side, tiles big enough", 2732, 2048, 2, true, false},
        {"a desktop window, wide and low", 1920, 600, 1, false, false},
    };
    for (const Case& c : cases) {
        float tile = tilePoints(c.w, c.h, 160, c.ratio, rows, cols);
        EXPECT_EQ(asksUpright(c.sideways, tile), c.asked) << c.what << ": tiles of " << tile << " points";
    }
    // On its side a phone's tiles are about a third of a fingertip smaller than upright.
    EXPECT_LT(tilePoints(2532, 1170, 160, 3, rows, cols), 25.f);
    EXPECT_GT(tilePoints(1170, 2532, 160, 3, rows, cols), 40.f);
    EXPECT_FALSE(asksUpright(true, SmallestTilePoints));
    EXPECT_TRUE(asksUpright(true, SmallestTilePoints - 0.5f));
    EXPECT_EQ(tilePoints(0, 1170, 160, 3, rows, cols), 0.f);
}

// The board lays out the cells this function gives: the rule sees the board the player would get.
TEST(UprightRule, TheRuleMeasuresTheCellsTheBoardLaysOut) {
    for (float aspect : {0.46f, 0.5625f, 1.f, 2.16f}) {
        int32_t width = 2 * static_cast<int32_t>(160 * aspect) - 6;
        EXPECT_EQ(boardCellUnits(160, aspect, 17, 10), std::min(width / 8, (320 - 48) / 15)) << aspect;
    }
}

class Upright : public testing_support::GameFixture<> {
protected:
    testing_support::CaptureDevice device;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Prefs> store = Prefs::openInMemory();

    void SetUp() override { startGame(store.get()); }
    void open(const std::string& scene) {
        store->setInt(HowToPlay::SeenKey, 1);
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 3});
        setRunning(engine.get());
        engine->setRenderDevice(&device);
        engine->setPixelsPerPoint(3);
        registerGamePlayScene(*engine);
        registerMainScene(*engine);
        turn(false);
        engine->scenes().loadScene(scene);
        step(3);
    }
    // The phone turned: the screen's shape and the platform's word for it.
    void turn(bool sideways) {
        device.w = sideways ? 2532 : 1170;
        device.h = sideways ? 1170 : 2532;
        engine->setHandheldLandscape(sideways);
        step(3);
    }
    void TearDown() override {
        stopGame();
        engine.reset();
    }
    bool cardShown() {
        GameObject* card = engine->find("UprightPopup");
        return card != nullptr;
    }
    bool paused() { return engine->find("PausePopup") != nullptr; }
    TimeBar* timer() { return dynamic_cast<TimeBar*>(GameStatic::TimeBar); }
};

TEST_F(Upright, TurningALevelSidewaysPausesItAndTurningBackResumesIt) {
    GameStatic::LoadNewGameRegular();
    open(GamePlaySceneName);
    Map* map = Map::ins;
    ASSERT_NE(map, nullptr);
    step(60);
    ASSERT_EQ(map->mapState, MapState::playing);
    ASSERT_TRUE(timer()->isRunning());

    turn(true);
    EXPECT_TRUE(cardShown());
    EXPECT_EQ(map->mapState, MapState::pause);
    EXPECT_FALSE(timer()->isRunning());
    float left = timer()->currentTime();
    step(120);
    EXPECT_FLOAT_EQ(timer()->currentTime(), left) << "the clock stands still under the card";
    // Taps land on the card, not on the tiles or buttons beneath it.
    engine->input().pointerDown({1266, 585});
    engine->input().pointerUp({1266, 585});
    step(2);
    EXPECT_EQ(map->mapState, MapState::pause);

    turn(false);
    step(30);
    EXPECT_FALSE(cardShown());
    EXPECT_FALSE(paused()) << "turning back resumes as Resume does";
    EXPECT_EQ(map->mapState, MapState::playing);
    EXPECT_TRUE(timer()->isRunning());
}

TEST_F(Upright, APauseThePlayerAskedForOutlastsTheTurn) {
    GameStatic::LoadNewGameRegular();
    open(GamePlaySceneName);
    Map* map = Map::ins;
    step(60);
    engine->find("PauseButton")->getComponent<Button>()->click();
    step(30);
    ASSERT_TRUE(paused());
    turn(true);
    EXPECT_TRUE(cardShown());
    turn(false);
    step(30);
    EXPECT_FALSE(cardShown());
    EXPECT_TRUE(paused()) << "the player's own pause stays";
    EXPECT_EQ(map->mapState, MapState::pause);
}

TEST_F(Upright, ALevelsResultIsNeverCovered) {
    GameStatic::LoadNewGameRegular();
    open(GamePlaySceneName);
    Map* map = Map::ins;
    step(60);
    map->resultBar->showResult(3, 100, 1, true);
    step(30);
    turn(true);
    EXPECT_FALSE(cardShown());
    EXPECT_EQ(map->mapState, MapState::result);
}

TEST_F(Upright, TheMenuIsCoveredWhileSideways) {
    open(MainSceneName);
    EXPECT_FALSE(cardShown());
    turn(true);
    EXPECT_TRUE(cardShown());
    turn(false);
    EXPECT_FALSE(cardShown());
}

// A desktop window as wide and low as a phone on its side keeps its layout.
TEST_F(Upright, ADesktopWindowIsNeverAsked) {
    GameStatic::LoadNewGameRegular();
    open(GamePlaySceneName);
    device.w = 2532;
    device.h = 1170;
    step(30);
    EXPECT_FALSE(cardShown());
    EXPECT_EQ(Map::ins->mapState, MapState::playing);
}

} // namespace
