// Energy as lives: a level lost by time costs a point, nothing else does; with
// none left the buttons that start a level wait, and the menu counts down to
// the next point, which comes while the player watches. Played from the menu
// with taps at screen positions, on a store in a file.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/time_bar.h"
#include "game/progress/energy.h"
#include "game/progress/save.h"
#include "game/ui/how_to_play.h"
#include "game/ui/scene_flow.h"
#include "support/game_on_disk.h"

using namespace engine;
using namespace game;

namespace {

TEST(EnergyRecovery, ALossCostsOnePointAndStartsTheClockOnlyWhenEnergyDropsBelowThree) {
    struct Case { int energy, left; bool restart; };
    const Case cases[] = {{10, 9, false}, {4, 3, false}, {3, 2, true}, {2, 1, false}, {1, 0, false}, {0, 0, false}};
    for (const Case& c : cases) {
        EnergyRecovery::Spent s = EnergyRecovery::spendOnLoss(c.energy);
        EXPECT_EQ(s.energy, c.left) << c.energy;
        EXPECT_EQ(s.restartClock, c.restart) << c.energy;
    }
}

class EnergyRuleTest : public testing_support::GameOnDisk<> {
protected:
    void SetUp() override {
        makeDir("energy");
        openStore();
        Save::setInt(HowToPlay::SeenKey, 1);
    }
    void TearDown() override {
        closeGame();
        std::filesystem::remove_all(dir);
    }
    int energy() { return store->getInt("num_item_type_2"); }
    Button* buttonOf(const std::string& name) {
        GameObject* o = engine->find(name);
        return o ? o->getComponent<Button>() : nullptr;
    }
    bool levelPopupShown() {
        LevelRank* rank = LevelRank::ins.get();
        return rank && rank->gameObject()->parent()->activeSelf();
    }
    // Play on the menu, then the level popup's Play.
    void playFromTheMenu() {
        tapOn("StartButton");
        ASSERT_TRUE(levelPopupShown());
        tapOn("PlayButton");
        stepUntilScene(GamePlaySceneName);
        step(30);
        ASSERT_NE(Map::ins, nullptr);
    }
    // The level's clock runs out.
    void runOutOfTime() {
        Map::ins->timeBar->startBar(720, 0.5f);
        run(1);
        ASSERT_TRUE(shown("Fail"));
    }
    // The last pair goes.
    void clearTheBoard() {
        Map* map = Map::ins;
        onlyTiles({Vec2(1, 1), Vec2(1, 2)});
        map->Select(Vec2(1, 1));
        map->Select(Vec2(1, 2));
        step(70);
        ASSERT_TRUE(shown("Win"));
    }
    std::string countdown() {
        GameObject* o = engine->find("Energy");
        EnergyBar* bar = o ? o->getComponent<EnergyBar>() : nullptr;
        return bar && bar->txtTime && bar->txtTime->isActiveAndEnabled() ? bar->txtTime->text : "";
    }
};

TEST_F(EnergyRuleTest, ALevelLostByTimeCostsOnePointAndNothingElseDoes) {
    store->setInt("num_item_type_2", 3);
    // Energy has been full a long while: none of that time may come back as a point.
    store->setFloat("time_energy", static_cast<float>(os.utc - 5000));
    openMenu();
    playFromTheMenu();
    clearTheBoard();
    tapOn("ReplayButton");
    step(30);
    EXPECT_EQ(energy(), 3) << "a win and Replay cost nothing";
    clearTheBoard();
    tapOn("NextButton");
    step(30);
    EXPECT_EQ(energy(), 3) << "nor does Next";
    Map::ins->gameOver(false); // the board gave up shuffling: not the clock
    step(30);
    EXPECT_EQ(energy(), 3) << "only a loss by time costs";
    tapOn("TryAgainButton");
    step(30);

    runOutOfTime();
    EXPECT_EQ(energy(), 2);
    float clock = reopened()->getFloat("time_energy");
    EXPECT_LE(clock, os.utc) << "recovery counts from the loss";
    EXPECT_GT(clock, os.utc - 128);
    EXPECT_TRUE(buttonOf("TryAgainButton")->interactable) << "two points left";

    tapOn("FailMenuButton");
    stepUntilScene(MainSceneName);
    EXPECT_EQ(energy(), 2) << "the hours of full energy before the loss give nothing";
    EXPECT_EQ(countdown(), "14m 59sec") << "the next point is a whole period away";
}

TEST_F(EnergyRuleTest, WithNoEnergyTheLevelWaitsForTheNextPointThatTheMenuCountsDown) {
    store->setInt("num_item_type_2", 1);
    openMenu();
    EXPECT_EQ(countdown(), "14m 59sec") << "one point: the next one is on its way";
    playFromTheMenu();
    runOutOfTime();
    EXPECT_EQ(energy(), 0);
    Button* tryAgain = buttonOf("TryAgainButton");
    ASSERT_NE(tryAgain, nullptr);
    EXPECT_FALSE(tryAgain->interactable);
    tapOn("TryAgainButton");
    step(30);
    EXPECT_TRUE(shown("Fail")) << "Try again waits for energy";

    tapOn("FailMenuButton");
    stepUntilScene(MainSceneName);
    tapOn("StartButton");
    step(20);
    EXPECT_FALSE(levelPopupShown()) << "Play waits for energy";
    // A level of the strip still shows its popup; its Play waits too.
    tapOn("LevelButton");
    ASSERT_TRUE(levelPopupShown());
    EXPECT_EQ(LevelRank::ins->level->text, "Level 1");
    EXPECT_FALSE(buttonOf("PlayButton")->interactable);
    tapOn("PlayButton");
    step(20);
    EXPECT_EQ(scene(), MainSceneName);

    run(1);
    EXPECT_EQ(countdown(), "14m 58sec");
    os.utc += 899;
    step(10);
    EXPECT_EQ(energy(), 0) << "not yet";
    os.utc += 1;
    step(2);
    EXPECT_EQ(energy(), 1) << "the point comes while the menu is watched";
    EXPECT_EQ(countdown(), "14m 59sec") << "and the next one is counted down";
    EXPECT_TRUE(buttonOf("PlayButton")->interactable);
    tapOn("PlayButton");
    stepUntilScene(GamePlaySceneName);
}

} // namespace
