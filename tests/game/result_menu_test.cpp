// The Menu button of the win and fail popups, and Escape or the gamepad's B as that button: back
// to the menu with the game kept as Continue needs it, read back from the
// store file as a restart would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/logic_level.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "support/game_on_disk.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

enum class End { Won, Lost };
enum class Way { MenuButton, Escape, GamepadB };

// Each case plays on its own store directory. The parameter pair says how level 1 ends and which
// control leaves the popup, so the tests share one path up to the popup and branch only on those
// two values.
class ResultMenuTest : public testing_support::GameOnDisk<::testing::TestWithParam<std::tuple<End, Way>>> {
protected:
    // The order matters: the store file lives in the directory, the key is written to the open
    // store, and the menu opens last so that it starts with the key already set.
    void SetUp() override {
        makeDir("result-menu");
        openStore();
        game::Save::setInt(HowToPlay::SeenKey, 1);
        openMenu();
    }
    // The game is closed first, as its store file lies in the directory that is then deleted.
    void TearDown() override {
        closeGame();
        fs::remove_all(dir);
    }
    // Presses the button found by name directly, with no pointer position involved, then steps so
    // that the game can react. A failed ASSERT here returns from this helper alone; the calling
    // test runs on.
    void click(const std::string& name) {
        GameObject* o = engine->find(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<Button>()->click();
        step();
    }
    // Level 1 from the menu, ended by its last pair or by the clock.
    void endLevelOne(End end) {
        click("StartButton");
        click("PlayButton");
        stepUntilScene(GamePlaySceneName);
        step(30);
        Map* map = Map::ins;
        ASSERT_NE(map, nullptr);
        // A loss is forced by calling gameOver directly, so the test need not wait for the clock
        // to run out.
        if (end == End::Lost) {
            map->gameOver(true);
        } else {
            // With just two neighbouring tiles left on the board, selecting both removes the last
            // pair and wins the level.
            onlyTiles({Vec2(1, 1), Vec2(1, 2)});
            map->Select(Vec2(1, 1));
            map->Select(Vec2(1, 2));
            step(40);
        }
        step(30);
        ASSERT_TRUE(shown(end == End::Won ? "Win" : "Fail"));
    }
};

TEST_P(ResultMenuTest, LeavesForTheMenuWithTheGameKeptForContinue) {
    auto [end, way] = GetParam();
    endLevelOne(end);
    // Taken while the popup is still up, so that the stored score and the score after Continue are
    // both held against the value the level ended with.
    int score = GameStatic::CurrentScore;
    if (way == Way::MenuButton) {
        tapOn(end == End::Won ? "WinMenuButton" : "FailMenuButton");
    } else if (way == Way::Escape) {
        key("Escape");
    } else {
        // The step between press and release gives the game a frame in which the button is down.
        engine->input().buttonDown("B");
        step();
        engine->input().buttonUp("B");
    }
    stepUntilScene(MainSceneName);

    std::unique_ptr<Prefs> kept = reopened();
    EXPECT_EQ(kept->getString("map_data"), "") << "no finished board is kept";
    EXPECT_EQ(kept->getInt("current_score"), score);
    // A loss offers no Continue, so the case ends here; the checks below hold for a win.
    if (end == End::Lost) {
        EXPECT_EQ(kept->getInt("can_continue"), 0) << "a lost level ends the game";
        EXPECT_FALSE(shown("ContinueButton"));
        return;
    }
    EXPECT_EQ(kept->getInt("current_level"), 2);
    EXPECT_EQ(kept->getInt("can_continue"), 1);
    EXPECT_EQ(kept->getInt("number_level_pass"), 1) << "the whole store is committed, as the pause popup's Menu commits it";
    ASSERT_TRUE(shown("ContinueButton"));
    click("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    ASSERT_NE(Map::ins, nullptr);
    EXPECT_EQ(Map::ins->logicLevel->getLevel(), 2);
    // The won board had been cut to two tiles and then emptied, so a count of 120 can't be left
    // over from it.
    EXPECT_EQ(Map::ins->numberZorbitRemain, 120) << "the next level on a fresh board";
    EXPECT_EQ(GameStatic::CurrentScore, score);
}

// Back on the menu by keys or the gamepad, the focus is on the menu's main
// action: Continue after a win, which saved the next level, and Play after a
// loss, which ended the game.
TEST_P(ResultMenuTest, BackOnTheMenuTheConfirmKeyTakesTheMenusMainAction) {
    auto [end, way] = GetParam();
    endLevelOne(end);
    const std::string menuButton = end == End::Won ? "WinMenuButton" : "FailMenuButton";
    // Gives an empty name when nothing has the focus, so a comparison fails with a readable
    // message instead of dereferencing null.
    auto focusedName = [&] {
        Button* b = engine->navigator().focused();
        return b ? b->gameObject()->name() : std::string();
    };
    if (way == Way::MenuButton) {
        // The arrows from the popup's main button down to its Menu.
        for (int i = 0; i < 4 && focusedName() != menuButton; ++i) key("Down");
        // The loop stops after four presses at most, so this tells reaching the button from
        // running out of tries.
        ASSERT_EQ(focusedName(), menuButton);
        key("Return");
    } else if (way == Way::Escape) {
        key("Escape");
    } else {
        engine->input().buttonDown("B");
        step();
        engine->input().buttonUp("B");
    }
    stepUntilScene(MainSceneName);
    step(30);
    EXPECT_EQ(focusedName(), end == End::Won ? "ContinueButton" : "StartButton");
    // The key names no button: it acts on whatever has the focus, so what follows shows that the
    // focus works as well as where it is.
    key("Return");
    if (end == End::Won) {
        stepUntilScene(GamePlaySceneName);
        ASSERT_NE(Map::ins, nullptr);
        EXPECT_EQ(Map::ins->logicLevel->getLevel(), 2) << "continued";
    } else {
        step(30);
        EXPECT_TRUE(shown("LevelRankPopup")) << "Play's popup of the newest open level";
        EXPECT_EQ(ListLevel::CurrentLevel, 1);
    }
    EXPECT_TRUE(Save::getSound()) << "the sound switch was not pressed";
}

// Two endings times three ways give six cases for each test above.
INSTANTIATE_TEST_SUITE_P(WinAndFail, ResultMenuTest,
                         ::testing::Combine(::testing::Values(End::Won, End::Lost),
                                            ::testing::Values(Way::MenuButton, Way::Escape, Way::GamepadB)),
                         [](const auto& info) {
                             // GoogleTest needs a unique name for each case; Lost with GamepadB,
                             // for example, becomes "LostByGamepadB".
                             Way way = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param) == End::Won ? "Won" : "Lost") +
                                    (way == Way::MenuButton ? "ByMenu" : way == Way::Escape ? "ByEscape" : "ByGamepadB");
                         });

} // namespace
