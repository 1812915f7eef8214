// What the board asks of a phone: a short vibration for a removed pair and a
// double one for a miss while the "Vibration" switch is on, and the screen kept
// on while a level is played. Both scenes on a store file, played by taps at
// screen positions and focus changes; the services record what was asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/progress/save.h"
#include "game/ui/haptics.h"
#include "game/ui/how_to_play.h"
#include "support/game_on_disk.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

class PhoneServices : public testing_support::GameOnDisk<> {
protected:
    void SetUp() override {
        makeDir("phone-services");
        openStore();
        Save::setInt(HowToPlay::SeenKey, 1);
        openMenu();
    }
    void TearDown() override {
        closeGame();
        fs::remove_all(dir);
    }
    void startLevelOne() {
        tapOn("StartButton");
        tapOn("PlayButton");
        stepUntilScene(GamePlaySceneName);
        step(30);
        ASSERT_NE(Map::ins, nullptr);
    }
    void tapCell(const Vec2& cell) { tap(screenOfCell(cell)); }
    // Two 3s side by side, and two 4s further on, which keep a move on the
    // board once the 3s are gone.
    void pairAndStrangers() {
        onlyTiles({Vec2(1, 1), Vec2(1, 2)});
        Map::ins->AddZorbit(4, 1, 4);
        Map::ins->AddZorbit(4, 3, 4);
        Map::ins->getNumberZorbitCanEat();
        step();
    }
    // A miss (a 3 and the 4), then the pair of 3s, each turn left to end.
    void missThenPair() {
        tapCell(Vec2(1, 1));
        tapCell(Vec2(1, 4));
        run(0.5);
        tapCell(Vec2(1, 1));
        tapCell(Vec2(1, 2));
        run(1);
    }
    std::string label(const std::string& button) {
        return engine->find(button)->findInDescendants("Label")->getComponent<Text>()->text;
    }
    void openSettings() {
        tapOn("PauseButton");
        run(0.5);
        tapOn("SettingsButton");
        run(0.6);
    }
    void closeSettingsAndResume() {
        tapOn("CloseSettingsButton");
        run(0.6);
        tapOn("ResumeButton");
        run(0.5);
    }
};

TEST_F(PhoneServices, APairBuzzesOnceAndAMissTwiceUntilTheSwitchIsTurnedOffWhichIsKept) {
    startLevelOne();
    pairAndStrangers();
    missThenPair();
    EXPECT_EQ(os.vibrations, (std::vector<std::vector<int>>{Haptics::MissPattern, Haptics::PairPattern}));
    ASSERT_EQ(Haptics::PairPattern.size(), 1u) << "one short buzz";
    EXPECT_EQ(Haptics::MissPattern.size(), 3u) << "buzz, rest, buzz";

    openSettings();
    EXPECT_EQ(label("VibrationButton"), "Vibration: On") << "on unless turned off";
    tapOn("VibrationButton");
    EXPECT_EQ(label("VibrationButton"), "Vibration: Off");
    closeSettingsAndResume();
    os.vibrations.clear();
    pairAndStrangers();
    missThenPair();
    EXPECT_TRUE(os.vibrations.empty()) << os.vibrations.size() << " vibrations with the switch off";

    // Kept with the other settings: the store has it after the next commit,
    // and the next start's drawer says so.
    engine->setApplicationFocus(false);
    step();
    EXPECT_EQ(reopened()->getInt("vibration", -1), 0);
    closeGame();
    openStore();
    openMenu();
    tapOn("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    step(30);
    openSettings();
    EXPECT_EQ(label("VibrationButton"), "Vibration: Off");
    tapOn("VibrationButton");
    EXPECT_EQ(label("VibrationButton"), "Vibration: On");
}

// The screen stays on from the level's start until a pause, on again after
// Resume, off while the application is hidden and at the result, and stays
// off on the menu; each change is asked once.
TEST_F(PhoneServices, TheScreenStaysOnWhileALevelIsPlayedAndNotOtherwise) {
    EXPECT_FALSE(os.screenKeptOn()) << "the menu";
    startLevelOne();
    EXPECT_EQ(os.screenOnCalls, (std::vector<bool>{true})) << "the level started";
    tapOn("PauseButton");
    run(0.5);
    EXPECT_FALSE(os.screenKeptOn()) << "paused";
    tapOn("ResumeButton");
    run(0.5);
    EXPECT_TRUE(os.screenKeptOn()) << "resumed";
    engine->setApplicationFocus(false);
    step();
    EXPECT_FALSE(os.screenKeptOn()) << "hidden";
    engine->setApplicationFocus(true);
    run(0.5);
    EXPECT_FALSE(os.screenKeptOn()) << "back, paused by the loss of focus";
    tapOn("ResumeButton");
    run(0.5);
    EXPECT_TRUE(os.screenKeptOn());
    onlyTiles({Vec2(1, 1), Vec2(1, 2)});
    tapCell(Vec2(1, 1));
    tapCell(Vec2(1, 2));
    EXPECT_TRUE(os.screenKeptOn()) << "the last pair going";
    run(2);
    ASSERT_EQ(Map::ins->mapState, MapState::result);
    EXPECT_FALSE(os.screenKeptOn()) << "the result";
    tapOn("WinMenuButton");
    stepUntilScene(MainSceneName);
    EXPECT_FALSE(os.screenKeptOn()) << "the menu";
    EXPECT_EQ(os.screenOnCalls, (std::vector<bool>{true, false, true, false, true, false}));
}

// The system's Back (as a browser's Back gesture comes to the game) closes
// the popup on top of the menu; only with none open does it ask the platform
// to go back its own way. On the board it never does: it pauses.
TEST_F(PhoneServices, BackOnTheMenuClosesWhatIsOpenAndOnlyThenAsksToGoBack) {
    tapOn("StartButton");
    ASSERT_TRUE(shown("LevelRank"));
    key("AC Back");
    run(0.3);
    EXPECT_FALSE(shown("LevelRank"));
    EXPECT_EQ(os.goBacks, 0) << "the popup was closed instead";
    key("AC Back");
    EXPECT_EQ(os.goBacks, 1) << "nothing left open";
    EXPECT_TRUE(os.takeGoBack());
    EXPECT_FALSE(os.takeGoBack()) << "taken once";

    startLevelOne();
    key("AC Back");
    run(0.5);
    EXPECT_EQ(Map::ins->mapState, MapState::pause) << "Back on the board pauses";
    key("AC Back");
    run(0.5);
    EXPECT_EQ(Map::ins->mapState, MapState::playing) << "Back closes the pause";
    // The pause that a hidden application brings closes the same way.
    engine->setApplicationFocus(false);
    step();
    engine->setApplicationFocus(true);
    run(0.5);
    ASSERT_EQ(Map::ins->mapState, MapState::pause);
    key("AC Back");
    run(0.5);
    EXPECT_EQ(Map::ins->mapState, MapState::playing) << "Back closes the pause that focus loss brought";
    EXPECT_EQ(os.goBacks, 1);
}

} // namespace
