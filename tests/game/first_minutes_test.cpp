// What a new player meets in the first minutes, played with taps at screen
// positions on the real scenes, with a store file on disk so that what a
// restart would find can be read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/hud.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "game/ui/sound_system.h"
#include "platform/headless/recording_audio_device.h"
#include "support/game_on_disk.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

class FirstMinutesTest : public testing_support::GameOnDisk<> {
protected:
    // Handed to the game by address, so it lives in the fixture and is still there when TearDown
    // closes the game.
    platform::RecordingAudioDevice audio;

    void SetUp() override {
        makeDir("first");
        openStore();
        openMenu(&audio);
        // A new store opens the menu on how to play; a tap lets the player in.
        ASSERT_TRUE(shown("HowToPlay"));
        tapOn("HowToPlayPopup");
        run(0.3);
    }
    void TearDown() override {
        closeGame();
        fs::remove_all(dir);
    }
    // From the menu into level 1 by taps: Play, then the popup's Play.
    void startLevelFromTheMenu() {
        tapOn("StartButton");
        tapOn("PlayButton");
        stepUntilScene(GamePlaySceneName);
        run(0.5);
    }
    // Removes a pair the board's move count found, by tapping both tiles.
    void removeAPair() {
        Map* map = Map::ins;
        ASSERT_FALSE(map->_listZorbitCanEat1().empty());
        Vec2 a = map->_listZorbitCanEat1()[0], b = map->_listZorbitCanEat2()[0];
        tap(screenOfCell(a));
        tap(screenOfCell(b));
        run(1.0);
        EXPECT_TRUE(map->MAP.isEmpty(a.R, a.C) && map->MAP.isEmpty(b.R, b.C));
    }
    std::vector<std::vector<int32_t>> boardOf(const std::string& saved) {
        auto rows = nlohmann::json::parse(saved)["map_data"];
        std::vector<std::vector<int32_t>> out(17, std::vector<int32_t>(10, -1));
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c) out[r][c] = std::stoi(rows[std::to_string(r)][std::to_string(c)].get<std::string>());
        return out;
    }
    std::vector<std::vector<int32_t>> boardOnScreen() {
        std::vector<std::vector<int32_t>> out(17, std::vector<int32_t>(10, -1));
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c) out[r][c] = Map::ins->MAP.at(r, c);
        return out;
    }
};

TEST_F(FirstMinutesTest, TheSettingsDrawerTakesTheTapsUnderItAndGoesWithThePause) {
    startLevelFromTheMenu();
    Map* map = Map::ins;
    tapOn("PauseButton");
    tapOn("SettingsButton");
    run(0.3);
    ASSERT_TRUE(shown("SettingsDrawer"));

    // Resume lies under the drawer's cover: the tap reaches nothing.
    tapOn("ResumeButton");
    run(0.5);
    EXPECT_TRUE(shown("PausePopup"));
    EXPECT_EQ(map->mapState, MapState::pause);

    // Closed, the drawer lets the pause popup answer again.
    tapOn("CloseSettingsButton");
    run(0.5);
    tapOn("ResumeButton");
    run(0.5);
    EXPECT_FALSE(shown("SettingsDrawer"));
    EXPECT_EQ(map->mapState, MapState::playing);
    // Removing a pair shows that the board takes taps again, and it brings the 10 points checked
    // next.
    removeAPair();
    EXPECT_EQ(GameStatic::CurrentScore, 10);

    // However the pause popup closes, an open drawer goes first.
    tapOn("PauseButton");
    tapOn("SettingsButton");
    run(0.3);
    // Closes the popup by a direct call, without the Resume button, while the drawer is still open
    // over it.
    engine->find("PausePopup")->getComponent<PauseBar>()->hideResult();
    run(0.5);
    EXPECT_FALSE(shown("SettingsDrawer"));
    EXPECT_FALSE(map->_isShowSetting);
    EXPECT_EQ(map->mapState, MapState::playing);
}

TEST_F(FirstMinutesTest, EveryShuffleIsSavedWithTheItemItSpent) {
    startLevelFromTheMenu();
    Map* map = Map::ins;
    struct Case {
        const char* what;
        std::function<void()> shuffle;
        int32_t shufflesLeft;
    };
    // Both cases run in one level, in this order. The button spends one of the 5 shuffles and
    // leaves 4; the reshuffle of a stuck board costs nothing, so 4 stay.
    std::vector<Case> cases{
        {"the shuffle button", [this] { tapOn("ShuffleButton"); }, 4},
        {"the reshuffle of a stuck board",
         [this, map] {
             map->StartResetMap();
             run(0.5);
         },
         4},
    };
    for (const Case& c : cases) {
        auto before = boardOnScreen();
        int commits = 0;
        // Counts the commits made during the shuffle alone. The hook refers to a local of this
        // pass, so it is taken off again right afterwards.
        store->afterCommit = [&commits] { ++commits; };
        c.shuffle();
        store->afterCommit = nullptr;
        ASSERT_NE(boardOnScreen(), before) << c.what;
        // Reads the store the way a restart would find it, so the comparison is with what was
        // saved and not with what is in memory.
        auto restart = reopened();
        EXPECT_EQ(boardOf(restart->getString("map_data")), boardOnScreen()) << c.what;
        EXPECT_EQ(restart->getInt("num_item_type_1"), c.shufflesLeft) << c.what;
        EXPECT_EQ(commits, 1) << c.what << ": the item and the board in one commit";
    }
}

TEST_F(FirstMinutesTest, LosingFocusDuringALevelPausesIt) {
    startLevelFromTheMenu();
    Map* map = Map::ins;
    auto* timer = dynamic_cast<TimeBar*>(GameStatic::TimeBar);
    ASSERT_NE(timer, nullptr);
    engine->setApplicationFocus(false);
    step();
    // Read one frame after the focus is lost, so that the pause has taken hold before the five
    // seconds begin.
    int32_t left = timer->getTimeRemain();
    run(5);
    EXPECT_TRUE(shown("PausePopup"));
    EXPECT_EQ(map->mapState, MapState::pause);
    EXPECT_EQ(timer->getTimeRemain(), left) << "the timer stands while the player is away";
    // Coming back, the player finds the pause popup and resumes when ready.
    engine->setApplicationFocus(true);
    // Getting the focus back must not resume the level by itself; that is left to the Resume
    // button.
    run(1);
    EXPECT_TRUE(shown("PausePopup"));
    tapOn("ResumeButton");
    run(2);
    EXPECT_LT(timer->getTimeRemain(), left);
}

TEST_F(FirstMinutesTest, PlayAsksBeforeASavedGameIsLost) {
    startLevelFromTheMenu();
    removeAPair();
    tapOn("PauseButton");
    tapOn("MenuButton");
    stepUntilScene(MainSceneName);
    ASSERT_TRUE(Save::canContinue());
    // The saved board and the hints are noted first, so that cancelling can be shown to leave both
    // as they were.
    std::string saved = store->getString("map_data");
    int32_t hints = ItemController::getNumHintItem();

    tapOn("StartButton");
    tapOn("PlayButton");
    run(0.5);
    EXPECT_EQ(scene(), MainSceneName);
    ASSERT_TRUE(shown("NewGamePopup"));
    tapOn("CancelButton");
    run(0.5);
    EXPECT_FALSE(shown("NewGamePopup"));
    EXPECT_EQ(scene(), MainSceneName);
    EXPECT_EQ(store->getString("map_data"), saved);
    EXPECT_EQ(store->getInt("current_score"), 10);
    EXPECT_TRUE(Save::canContinue());
    EXPECT_EQ(ItemController::getNumHintItem(), hints);

    // Asked again, "New game" starts afresh.
    tapOn("PlayButton");
    run(0.5);
    tapOn("NewGameButton");
    stepUntilScene(GamePlaySceneName);
    EXPECT_EQ(GameStatic::CurrentScore, 0);
}

TEST_F(FirstMinutesTest, TheLevelPopupsMusicPlaysThroughTheLevel) {
    ASSERT_NE(SoundSystem::ins, nullptr);
    // A Ref and not a plain pointer: had the player gone with the menu scene, get would give null
    // and the comparison below would fail cleanly.
    Ref<SoundSystem> first = SoundSystem::ins->refAs<SoundSystem>();
    startLevelFromTheMenu();
    run(3);
    // The popup's Play started music_off; the board scene keeps the same player, and the music.
    SoundSystem* player = SoundSystem::ins;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(first.get(), player);
    EXPECT_EQ(player->audioSouceMusic->clip, player->music_off);
    EXPECT_TRUE(player->audioSouceMusic->isPlaying());
}

TEST_F(FirstMinutesTest, OneScoreBarLastsAcrossScenes) {
    startLevelFromTheMenu();
    ASSERT_NE(ScoreBar::_instance, nullptr);
    Ref<ScoreBar> bar = ScoreBar::_instance->refAs<ScoreBar>();
    removeAPair();
    tapOn("PauseButton");
    tapOn("MenuButton");
    stepUntilScene(MainSceneName);
    // The bar still exists at this point, as the check after Continue shows; it is merely hidden.
    EXPECT_FALSE(shown("ScoreBar")) << "the menu does not show the board's bar";
    tapOn("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    ASSERT_NE(bar.get(), nullptr) << "the bar outlives the board scene";
    EXPECT_EQ(bar.get(), ScoreBar::_instance);
    EXPECT_TRUE(shown("ScoreBar"));
    // The 10 points earned before the visit to the menu are back on the same bar after Continue.
    EXPECT_EQ(bar->scoreTxt->text, "Score : 10");
}

} // namespace

TEST_F(FirstMinutesTest, TheSettingsDrawerOffersInstallingOnlyWhileThePlatformCan) {
    startLevelFromTheMenu();
    tapOn("PauseButton");
    tapOn("SettingsButton");
    run(0.3);
    ASSERT_TRUE(shown("SettingsDrawer"));
    EXPECT_FALSE(shown("InstallAppButton")) << "nothing to install here";

    // The browser's offer can come while the drawer is open.
    os.installable = true;
    run(0.1);
    ASSERT_TRUE(shown("InstallAppButton"));
    tapOn("InstallAppButton");
    EXPECT_EQ(os.installsAsked, 1);

    // Installed, the offer goes and the entry with it, also on the next opening.
    os.installable = false;
    run(0.1);
    EXPECT_FALSE(shown("InstallAppButton"));
    tapOn("CloseSettingsButton");
    run(0.5);
    os.installable = true;
    run(0.1);
    EXPECT_FALSE(shown("InstallAppButton")) << "the drawer is closed";
    tapOn("SettingsButton");
    run(0.3);
    EXPECT_TRUE(shown("InstallAppButton"));
}
