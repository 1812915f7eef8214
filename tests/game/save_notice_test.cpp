// A disk that fills up during a level: the game plays on, a strip over every
// screen says that progress can't be saved and why, and once there is room
// again the next save keeps everything and the strip goes. Both scenes on a
// store file, played by taps at screen positions and a restart.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/save_notice.h"
#include "support/faulty_vfs.h"
#include "support/game_on_disk.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

class SaveNoticeTest : public testing_support::GameOnDisk<> {
protected:
    testing_support::FaultyVfs disk;

    void SetUp() override {
        makeDir("save-notice");
        disk.only = dir.string();
        openStore();
        Save::setInt(HowToPlay::SeenKey, 1);
        start();
    }
    void TearDown() override {
        closeGame();
        fs::remove_all(dir);
    }
    void start() {
        openMenu();
        buildSaveNotice(*engine);
        step(2);
    }
    // What the strip says; empty while it is not shown.
    std::string notice() {
        GameObject* strip = engine->find("SaveNotice") ? engine->find("SaveNotice")->find("Strip") : nullptr;
        if (!strip || !strip->activeInHierarchy()) return {};
        return strip->find("Text")->getComponent<Text>()->text;
    }
    // Where the scenes start below the top of the screen, in pixels.
    float sceneTop() { return engine->sceneArea().y; }
    void removePair(const Vec2& a, const Vec2& b) {
        tap(screenOfCell(a));
        tap(screenOfCell(b));
        run(1);
    }
};

TEST_F(SaveNoticeTest, AFullDiskIsToldOverEveryScreenAndTheNextSaveWithRoomKeepsEverything) {
    tapOn("StartButton");
    tapOn("PlayButton");
    stepUntilScene(GamePlaySceneName);
    step(30);
    ASSERT_NE(Map::ins, nullptr);
    onlyTiles({Vec2(1, 1), Vec2(1, 2), Vec2(1, 3), Vec2(1, 4), Vec2(1, 5), Vec2(1, 6), Vec2(1, 7), Vec2(1, 8)});
    EXPECT_EQ(notice(), "");
    const float topBefore = sceneTop();

    disk.fullDisk = true;
    removePair(Vec2(1, 1), Vec2(1, 2));
    EXPECT_GT(disk.writesRefused, 0) << "the board's save met the full disk";
    EXPECT_EQ(notice(), "Progress can't be saved: the disk is full");
    EXPECT_GT(sceneTop(), topBefore) << "the board keeps clear of the strip";
    removePair(Vec2(1, 3), Vec2(1, 4));
    EXPECT_EQ(Map::ins->MAP.at(1, 4), -1) << "play goes on";
    EXPECT_EQ(notice(), "Progress can't be saved: the disk is full");
    // The strip stays over the menu too.
    tapOn("PauseButton");
    tapOn("MenuButton");
    stepUntilScene(MainSceneName);
    EXPECT_EQ(notice(), "Progress can't be saved: the disk is full");
    tapOn("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    step(30);

    disk.fullDisk = false;
    removePair(Vec2(1, 5), Vec2(1, 6));
    EXPECT_EQ(notice(), "");
    EXPECT_FLOAT_EQ(sceneTop(), topBefore);

    closeGame();
    openStore();
    start();
    ASSERT_TRUE(Save::canContinue());
    EXPECT_EQ(Save::getCurrentScore(), 30) << "the three pairs, the two of the full disk too";
    tapOn("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    step(30);
    int left = 0;
    for (int c = 1; c <= 8; ++c) left += Map::ins->MAP.at(1, c) != -1;
    EXPECT_EQ(left, 2);
}

} // namespace
