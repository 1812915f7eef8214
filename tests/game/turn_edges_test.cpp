// What happens at the edges of a turn and of a level: a pause asked for while
// the last pair goes, the clock running out during a removal, Replay and Next
// with a game saved, and the clock under the offer of items. Both scenes on a
// store file, played by taps at screen positions, keys, focus changes and
// restarts.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/hud.h"
#include "support/game_on_disk.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

class TurnEdges : public testing_support::GameOnDisk<> {
protected:
    void SetUp() override {
        makeDir("turn-edges");
        openStore();
        Save::setInt(HowToPlay::SeenKey, 1);
        openMenu();
    }
    void TearDown() override {
        closeGame();
        fs::remove_all(dir);
    }
    // A restart of the program: the store file as the last commit left it.
    void restart() {
        closeGame();
        openStore();
        openMenu();
    }
    Map* map() { return Map::ins; }
    TimeBar* clock() { return map() ? map()->timeBar : nullptr; }
    void startLevelOne() {
        tapOn("StartButton");
        tapOn("PlayButton");
        stepUntilScene(GamePlaySceneName);
        step(30);
        ASSERT_NE(map(), nullptr);
    }
    void tapCell(const Vec2& cell) { tap(screenOfCell(cell)); }
    nlohmann::json levelLog() {
        return nlohmann::json::parse(reopened()->getString("log_level_data", "[]"), nullptr, false);
    }
    std::string timeShown() { return engine->find("TimeLeft")->getComponentInChildren<Text>()->text; }
    // The kinds of the inner cells, row by row.
    std::vector<int32_t> cells() {
        std::vector<int32_t> out;
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c) out.push_back(map()->MAP.at(r, c));
        return out;
    }
};

enum class Ask { FocusLost, PauseButton, KeyP, Escape, GamepadStart };

class PauseDuringTheLastPair : public TurnEdges, public ::testing::WithParamInterface<Ask> {};

// However a pause is asked for while the last pair goes, the win stands: its
// popup shows, the level is stored once as passed, and the clock stays still.
TEST_P(PauseDuringTheLastPair, WaitsForTheTurnAndTheWinStands) {
    startLevelOne();
    onlyTiles({Vec2(1, 1), Vec2(1, 2)});
    clock()->startBar(720, 30); // a clock that would run out soon if it ran again
    tapCell(Vec2(1, 1));
    tapCell(Vec2(1, 2));
    ASSERT_EQ(map()->mapState, MapState::eating);
    switch (GetParam()) {
    case Ask::FocusLost: engine->setApplicationFocus(false); break;
    case Ask::PauseButton: tapOn("PauseButton"); break;
    case Ask::KeyP: key("P"); break;
    case Ask::Escape: key("Escape"); break;
    case Ask::GamepadStart:
        engine->input().buttonDown("Start");
        step();
        engine->input().buttonUp("Start");
        break;
    }
    run(1);
    if (GetParam() == Ask::FocusLost) engine->setApplicationFocus(true);
    step(2);
    EXPECT_TRUE(shown("Win"));
    EXPECT_FALSE(shown("Pause")) << "no pause card over the win";
    EXPECT_EQ(map()->mapState, MapState::result);

    run(40); // longer than the 30 s the clock had
    EXPECT_FALSE(shown("Fail"));
    nlohmann::json log = levelLog();
    ASSERT_EQ(log.size(), 1u) << log.dump();
    EXPECT_EQ(log[0]["status_name"], "Pass");
    std::unique_ptr<Prefs> kept = reopened();
    EXPECT_EQ(kept->getInt("current_level"), 2);
    EXPECT_EQ(kept->getString("map_data"), "");
}

std::string askName(const ::testing::TestParamInfo<Ask>& info) {
    static const char* const names[] = {"FocusLost", "PauseButton", "KeyP", "Escape", "GamepadStart"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseDuringTheLastPair,
                         ::testing::Values(Ask::FocusLost, Ask::PauseButton, Ask::KeyP, Ask::Escape, Ask::GamepadStart),
                         askName);

TEST_F(TurnEdges, APauseAskedForDuringAnOrdinaryPairOpensWhenThePairHasGone) {
    startLevelOne();
    onlyTiles({Vec2(1, 1), Vec2(1, 2), Vec2(3, 5), Vec2(3, 6)});
    tapCell(Vec2(1, 1));
    tapCell(Vec2(1, 2));
    engine->setApplicationFocus(false);
    step();
    EXPECT_FALSE(shown("Pause")) << "not while the pair goes";
    run(1);
    EXPECT_TRUE(shown("Pause"));
    EXPECT_EQ(map()->mapState, MapState::pause);
    EXPECT_FALSE(clock()->isRunning());
    EXPECT_EQ(map()->MAP.at(1, 1), -1) << "the pair went";
}

TEST_F(TurnEdges, ResumeLeavesAnEndedLevelEnded) {
    startLevelOne();
    map()->gameOver(true);
    step(30);
    // The pause card's Resume, reached while the level has ended.
    PauseBar* pause = GameStatic::canvas.get()->getComponent<PauseOnFocusLoss>()->pause;
    ASSERT_NE(pause, nullptr);
    pause->hideResult();
    step(30);
    EXPECT_EQ(map()->mapState, MapState::result);
    EXPECT_FALSE(clock()->isRunning());
}

TEST_F(TurnEdges, FocusLostDuringTheLastPairThenMenuAndContinueOpensTheNextLevel) {
    startLevelOne();
    onlyTiles({Vec2(1, 1), Vec2(1, 2)});
    tapCell(Vec2(1, 1));
    tapCell(Vec2(1, 2));
    engine->setApplicationFocus(false);
    run(1);
    engine->setApplicationFocus(true);
    step(30);
    ASSERT_TRUE(shown("WinMenuButton"));
    tapOn("WinMenuButton");
    stepUntilScene(MainSceneName);
    restart();
    ASSERT_TRUE(shown("ContinueButton"));
    tapOn("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    step(30);
    EXPECT_EQ(map()->logicLevel->getLevel(), 2);
    EXPECT_EQ(map()->numberZorbitRemain, 120) << "the next level on a full board";
    EXPECT_FALSE(shown("RecoverLife"));
    EXPECT_EQ(map()->mapState, MapState::playing);
}

TEST_F(TurnEdges, TheClockRunningOutDuringARemovalLeavesNoGameToContinue) {
    startLevelOne();
    onlyTiles({Vec2(1, 1), Vec2(1, 2), Vec2(3, 5), Vec2(3, 6)});
    clock()->startBar(720, 0.2f);
    tapCell(Vec2(1, 1));
    tapCell(Vec2(1, 2));
    ASSERT_EQ(map()->mapState, MapState::eating);
    run(1);
    ASSERT_TRUE(shown("Fail"));
    std::unique_ptr<Prefs> kept = reopened();
    EXPECT_EQ(kept->getInt("can_continue"), 0);
    EXPECT_EQ(kept->getString("map_data"), "");
    nlohmann::json log = levelLog();
    ASSERT_EQ(log.size(), 1u) << log.dump();
    EXPECT_EQ(log[0]["status_name"], "Fail");
    restart();
    EXPECT_FALSE(shown("ContinueButton")) << "the lost level does not come back";
}

TEST_F(TurnEdges, AfterTheLastPairTheMovesReadZero) {
    startLevelOne();
    onlyTiles({Vec2(1, 1), Vec2(1, 2)});
    EXPECT_EQ(ScoreBar::_instance->zorbitTxt->text, "1");
    tapCell(Vec2(1, 1));
    tapCell(Vec2(1, 2));
    run(1);
    ASSERT_TRUE(shown("Win"));
    EXPECT_EQ(ScoreBar::_instance->zorbitTxt->text, "0");
}

// Try again tapped while the pair that was going when the clock ran out is
// still on its way: the new deal keeps all its tiles.
TEST_F(TurnEdges, TryAgainDuringTheLastRemovalDealsAFullBoard) {
    startLevelOne();
    onlyTiles({Vec2(1, 1), Vec2(1, 2), Vec2(3, 5), Vec2(3, 6)});
    clock()->startBar(720, 0.1f); // out two frames after the second tap
    tapCell(Vec2(1, 1));
    tapCell(Vec2(1, 2));
    ASSERT_EQ(map()->mapState, MapState::eating);
    run(0.2);
    ASSERT_TRUE(shown("TryAgainButton"));
    tapOn("TryAgainButton");
    run(1);
    EXPECT_EQ(map()->numberZorbitRemain, 120);
    EXPECT_EQ(map()->mapState, MapState::playing);
}

TEST_F(TurnEdges, ReplayAfterContinueStartsAtTwelveMinutes) {
    startLevelOne();
    clock()->startBar(720, 615.5f);
    run(3.5); // the time is saved every 3 s
    tapOn("PauseButton");
    tapOn("MenuButton");
    stepUntilScene(MainSceneName);
    tapOn("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    step(2);
    EXPECT_EQ(timeShown().substr(0, 3), "10:") << "the continued board keeps its time";
    tapOn("PauseButton");
    run(0.5);
    tapOn("RestartButton");
    run(0.5);
    EXPECT_EQ(timeShown(), "12:00");
}

TEST_F(TurnEdges, ReplayThenQuitThenContinueBringsBackTheNewDeal) {
    startLevelOne();
    std::vector<int32_t> first = cells();
    tapOn("PauseButton");
    run(0.5);
    tapOn("RestartButton");
    run(0.5);
    std::vector<int32_t> dealt = cells();
    ASSERT_NE(dealt, first) << "Replay deals anew";
    run(4); // a periodic time save, before any pair
    restart();
    tapOn("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    step(2);
    EXPECT_EQ(cells(), dealt);
    EXPECT_EQ(timeShown().substr(0, 3), "11:") << "with the new deal's time";
}

TEST_F(TurnEdges, NextThenQuitThenContinueBringsBackTheNextLevelsDeal) {
    startLevelOne();
    onlyTiles({Vec2(1, 1), Vec2(1, 2)});
    tapCell(Vec2(1, 1));
    tapCell(Vec2(1, 2));
    run(1.5);
    tapOn("NextButton");
    run(0.5);
    std::vector<int32_t> dealt = cells();
    restart();
    tapOn("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    step(2);
    EXPECT_EQ(map()->logicLevel->getLevel(), 2);
    EXPECT_EQ(cells(), dealt);
}

TEST_F(TurnEdges, TheClockStandsStillWhileTheOfferOfItemsIsOpen) {
    startLevelOne();
    ItemController::setHintItem(0);
    step();
    tapOn("HintButton");
    run(0.5);
    ASSERT_TRUE(shown("RecoverLife"));
    float before = clock()->currentTime();
    run(5);
    EXPECT_FLOAT_EQ(clock()->currentTime(), before) << "deciding takes no time off the level";
    tapOn("NoButton");
    run(1);
    EXPECT_FALSE(shown("RecoverLife"));
    EXPECT_LT(clock()->currentTime(), before - 0.5f) << "and the clock runs again once it is closed";
}

} // namespace
