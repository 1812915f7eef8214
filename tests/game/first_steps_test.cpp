// What a new player is told: the How to play card on the first start and from
// the menu, the note that tiles slide on the first shifting level, and the
// toast when the board shuffles itself. Real scenes, tapped at screen
// positions, with a store file on disk so that a restart reads what was kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/renderers.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/logic_level.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "game/ui/toast.h"
#include "support/board_scene.h"
#include "support/game_on_disk.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

class FirstStepsTest : public testing_support::GameOnDisk<> {
protected:
    void SetUp() override {
        makeDir("steps");
        start();
    }
    void TearDown() override {
        stop();
        fs::remove_all(dir);
    }
    // A start of the program: the store as the last commit left it, the menu.
    void start() {
        openStore();
        openMenu();
    }
    void stop() { closeGame(); }
    void restart() {
        stop();
        start();
    }
    void click(const std::string& name) {
        GameObject* o = engine->find(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<Button>()->click();
        step();
    }
    // The level popup of a level in the strip, as a tap on its button opens it.
    void openLevel(int level) {
        std::vector<Level*> levels;
        engine->find("Levels")->getComponentsInChildren(levels);
        ASSERT_GE(levels.size(), static_cast<size_t>(level));
        levels[level - 1]->gameObject()->getComponent<Button>()->click();
        step();
        ASSERT_TRUE(shown("LevelRank")) << level;
    }
    void closeLevelPopup() {
        click("CloseButton");
        run(0.3);
    }
    // The texts of the toasts on screen.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        GameObject* pool = GameStatic::ToastPool.get();
        std::vector<Toast*> found;
        if (pool) pool->getComponentsInChildren(found);
        for (Toast* t : found) out.push_back(t->infoText);
        return out;
    }
    bool toastSays(const std::string& text) {
        for (const std::string& t : toasts())
            if (t == text) return true;
        return false;
    }
    // A returning player with levels below `lock` open.
    void returningWithLevelsOpen(int lock) {
        Save::setInt(HowToPlay::SeenKey, 1);
        Save::setInt("level_lock", lock);
        restart();
    }
};

TEST_F(FirstStepsTest, TheCardGreetsANewStoreOnceAndATapAnywhereClosesIt) {
    ASSERT_TRUE(shown("HowToPlay"));
    EXPECT_TRUE(Prefs::open((dir / Prefs::FileName).string())->hasKey(HowToPlay::SeenKey)) << "kept at once";
    // A tap where the Rate button lies under the card closes the card and nothing else.
    tap(screenOf("RateButton"));
    run(0.3);
    EXPECT_FALSE(shown("HowToPlay"));
    EXPECT_FALSE(shown("Rate")) << "the tap went to the card, not under it";

    restart();
    EXPECT_FALSE(shown("HowToPlay")) << "the second start goes straight to the menu";
    tap(screenOf("RateButton"));
    EXPECT_TRUE(shown("Rate"));
}

TEST_F(FirstStepsTest, TheQuestionButtonOpensTheCardAgainAndEscapeClosesIt) {
    tap(screenOf("HowToPlayPopup"));
    run(0.3);
    ASSERT_FALSE(shown("HowToPlay"));
    tap(screenOf("HowToPlayButton"));
    ASSERT_TRUE(shown("HowToPlay"));
    // Three drawn boards: a line of one piece, of two round one turn, of three round two.
    struct Example {
        const char* name;
        size_t pieces;
    };
    for (Example ex : {Example{"Straight", 1}, Example{"OneTurn", 2}, Example{"TwoTurns", 3}}) {
        GameObject* board = engine->find("HowToPlay")->findInDescendants(ex.name);
        ASSERT_NE(board, nullptr) << ex.name;
        size_t pieces = 0;
        for (size_t i = 0; i < board->childCount(); ++i) pieces += board->child(i)->name() == "Line";
        EXPECT_EQ(pieces, ex.pieces) << ex.name;
    }
    key("Escape");
    run(0.3);
    EXPECT_FALSE(shown("HowToPlay"));
}

// The card's creatures are the pictures the board will show: the classic set
// where the system speaks Vietnamese, the full bodies elsewhere.
TEST_F(FirstStepsTest, TheCardShowsThePictureSetOfTheBoard) {
    struct Case {
        const char* systemLanguage;
        char set;
    };
    for (Case c : {Case{"en", 'h'}, Case{"vi", 'c'}}) {
        SCOPED_TRACE(c.systemLanguage);
        os.language = c.systemLanguage;
        stop(); // a new installation each time
        fs::remove_all(dir);
        fs::create_directories(dir);
        start();
        returningWithLevelsOpen(2);
        tap(screenOf("HowToPlayButton"));
        ASSERT_TRUE(shown("HowToPlay")) << c.systemLanguage;
        std::vector<Image*> images;
        engine->find("HowToPlay")->getComponentsInChildren(images);
        int pictures = 0;
        for (Image* image : images) {
            if (image->gameObject()->name() != "Picture") continue;
            ++pictures;
            ASSERT_NE(image->sprite, nullptr) << c.systemLanguage;
            EXPECT_EQ(image->sprite->name[0], c.set) << c.systemLanguage << ": " << image->sprite->name;
        }
        EXPECT_GE(pictures, 6) << "the twins of three boards";
        tap(screenOf("HowToPlayPopup"));
        run(0.3);

        openLevel(1);
        click("PlayButton");
        stepUntilScene(GamePlaySceneName);
        const Sprite* tile = Map::ins->getZorbitClass(1, 1)->gameObject()->getComponent<SpriteRenderer>()->sprite;
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->name[0], c.set) << c.systemLanguage << ": the board shows " << tile->name;
    }
}

// Where the player touches the screen first, the card says what the taps do
// until a key has been used; a desktop program shows the keys from the start.
TEST_F(FirstStepsTest, OnATouchScreenTheCardShowsTheTapsUntilAKeyIsUsed) {
    auto help = [&] { return std::string(shown("KeyHelp") ? "keys" : "") + (shown("TouchHelp") ? "taps" : ""); };
    ASSERT_TRUE(shown("HowToPlay"));
    EXPECT_EQ(help(), "keys") << "a desktop program";

    config.touchFirst = true;
    restart();
    tap(screenOf("HowToPlayButton"));
    ASSERT_TRUE(shown("HowToPlay"));
    EXPECT_EQ(help(), "taps");
    tap(screenOf("HowToPlayPopup"));
    run(0.3);
    tap(screenOf("HowToPlayButton"));
    ASSERT_TRUE(shown("HowToPlay"));
    EXPECT_EQ(help(), "taps") << "after touches only";
    key("Right");
    EXPECT_EQ(help(), "keys") << "a key while the card is up";
    tap(screenOf("HowToPlayPopup"));
    run(0.3);
    tap(screenOf("HowToPlayButton"));
    EXPECT_EQ(help(), "keys") << "the keys stay once used, though taps came after";
}

TEST_F(FirstStepsTest, TheFirstShiftingLevelsPopupSaysThatTilesSlideUntilOneIsPlayed) {
    returningWithLevelsOpen(8);
    struct Case {
        int level;
        bool note;
    };
    for (Case c : {Case{3, false}, Case{6, true}, Case{7, true}, Case{5, false}}) {
        openLevel(c.level);
        EXPECT_EQ(shown("SlideNote"), c.note) << "level " << c.level;
        closeLevelPopup();
    }
    // The card makes room for the note.
    openLevel(3);
    float plain = engine->find("LevelRankPopup")->rectTransform()->sizeDelta.y;
    closeLevelPopup();
    openLevel(6);
    EXPECT_GT(engine->find("LevelRankPopup")->rectTransform()->sizeDelta.y, plain);

    click("PlayButton");
    stepUntilScene(GamePlaySceneName);
    EXPECT_FALSE(toastSays(SlideNote::Text)) << "the popup said it already";
    click("PauseButton");
    click("MenuButton");
    stepUntilScene(MainSceneName);

    restart();
    for (int level : {6, 7}) {
        openLevel(level);
        EXPECT_FALSE(shown("SlideNote")) << "level " << level << " after a shifting level was played";
        closeLevelPopup();
    }
}

TEST_F(FirstStepsTest, ReachingTheFirstShiftingLevelByNextSaysItOnTheBoardOnce) {
    returningWithLevelsOpen(6);
    openLevel(5);
    click("PlayButton");
    stepUntilScene(GamePlaySceneName);
    Map* map = Map::ins;
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(toastSays(SlideNote::Text)) << "level 5 does not shift";

    map->nextLevel();
    step(2);
    ASSERT_EQ(map->logicLevel->getLevel(), 6);
    EXPECT_TRUE(toastSays(SlideNote::Text));
    run(5); // the toast goes
    ASSERT_FALSE(toastSays(SlideNote::Text));
    map->nextLevel();
    step(2);
    ASSERT_EQ(map->logicLevel->getLevel(), 7);
    EXPECT_FALSE(toastSays(SlideNote::Text)) << "said once";
    EXPECT_TRUE(Prefs::open((dir / Prefs::FileName).string())->hasKey(SlideNote::SeenKey));
}

// The board scene alone, for the shuffles.
class ShuffleToastTest : public testing_support::BoardScene<> {
protected:
    void SetUp() override { openBoard(); }
    void TearDown() override { closeBoard(); }
    int toastsSaying(const std::string& text) {
        std::vector<Toast*> found;
        if (GameObject* pool = GameStatic::ToastPool.get()) pool->getComponentsInChildren(found);
        int n = 0;
        for (Toast* t : found) n += t->infoText == text;
        return n;
    }
};

TEST_F(ShuffleToastTest, AShuffleTheBoardRunsByItselfSaysSoAndTheShuffleItemDoesNot) {
    boardThatJamsAfterOnePair();
    ASSERT_EQ(toastsSaying(Map::NoMovesShuffled), 0);
    int shuffles = map->shufflesRun;
    map->Select(Vec2(1, 1));
    map->Select(Vec2(1, 2));
    run(0.6);
    ASSERT_EQ(map->shufflesRun, shuffles + 1);
    EXPECT_EQ(toastsSaying(Map::NoMovesShuffled), 1);
    run(3);
    EXPECT_EQ(toastsSaying(Map::NoMovesShuffled), 0) << "the toast goes";

    engine.find("ShuffleButton")->getComponent<Button>()->click();
    step(2);
    ASSERT_EQ(map->shufflesRun, shuffles + 2);
    EXPECT_EQ(toastsSaying(Map::NoMovesShuffled), 0) << "the player asked for that one";
}

} // namespace
