// The whole way through: menu, a level, a win, the next level, back to the
// menu and continue, with the real scenes and the store checked at each step.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

class MenuToLevelTest : public testing_support::GameFixture<> {
protected:
    // The store and the services are declared before the engine, so they outlive it; the engine
    // and the game hold plain pointers to both.
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    FixedServices os;
    std::unique_ptr<Engine> engine;

    // Both scenes are registered before the first load, because the test moves between them by
    // name. The seen flag goes into the store before startGame reads from it.
    void SetUp() override {
        store->setInt(HowToPlay::SeenKey, 1); // a player who has seen how to play
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 5});
        startGame(*engine, store.get());
        engine->setServices(&os);
        registerGamePlayScene(*engine);
        registerMainScene(*engine);
        engine->scenes().loadScene(MainSceneName);
        step(2);
    }
    // stopGame runs while the engine and the store still exist, and only then is the engine
    // released.
    void TearDown() override {
        stopGame();
        engine.reset();
    }
    std::string scene() { return engine->scenes().activeScene()->name(); }
    // Waits at most 300 frames, then two more for the new scene to settle. A failed ASSERT in a
    // helper like this leaves only the helper, and the test body carries on.
    void stepUntilScene(const std::string& name) {
        for (int i = 0; i < 300 && scene() != name; ++i) step();
        ASSERT_EQ(scene(), name);
        step(2);
    }
    Button* button(const std::string& name) {
        GameObject* o = engine->find(name);
        return o ? o->getComponent<Button>() : nullptr;
    }
    // Presses the button directly instead of tapping a screen position, so layout and overlapping
    // objects play no part. The interactable check keeps a locked button from being pressed, and
    // one frame is stepped afterwards.
    void click(const std::string& name) {
        Button* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->interactable) << name;
        b->click();
        step();
    }
    // Level lv's button on the strip, built as the strip opens on the first levels.
    Level* level(int lv) {
        std::vector<Level*> out;
        engine->find("Levels")->getComponentsInChildren(out);
        for (Level* l : out)
            if (l->_level == lv) return l;
        return nullptr;
    }
    // Lets the board play itself until the result state, bounded at 20000 frames so that a stuck
    // board fails instead of hanging. _isGameOver is checked too, so that a lost level does not
    // pass for a win.
    void winTheLevel() {
        Map* map = Map::ins;
        ASSERT_NE(map, nullptr);
        map->AutoWin();
        for (int i = 0; i < 20000 && map->mapState != MapState::result; ++i) step();
        ASSERT_EQ(map->mapState, MapState::result);
        ASSERT_FALSE(map->_isGameOver);
        step(120); // the win popup's stars
    }
};

TEST_F(MenuToLevelTest, MenuLevelWinNextBackAndContinue) {
    // level_lock is the first level still closed: 2 on a new store opens level 1 only, and 3 after
    // the win opens level 2 but not level 3.
    EXPECT_EQ(store->getInt("level_lock"), 2);
    EXPECT_FALSE(engine->find("ContinueButton")) << "no saved game: no continue";
    ASSERT_NE(level(1), nullptr);

    // Level 1 from the strip, through its popup.
    level(1)->gameObject()->getComponent<Button>()->click();
    step();
    EXPECT_EQ(engine->find("LevelRank")->findInDescendants("Title")->getComponentInChildren<Text>()->text, "Level 1");
    click("PlayButton");
    stepUntilScene(GamePlaySceneName);
    EXPECT_EQ(store->getInt("current_level"), 1);
    EXPECT_EQ(store->getInt("current_score"), 0);

    winTheLevel();
    EXPECT_EQ(store->getInt("level_lock"), 3);
    EXPECT_GE(store->getInt("number_star_level1"), 1);
    EXPECT_GT(GameStatic::CurrentScore, 0);

    click("NextButton");
    // Frames are counted here because the gameplay scene is already the active one, so
    // stepUntilScene would stop waiting at once.
    step(30);
    EXPECT_EQ(GameStatic::CurrentLevel, 2);
    EXPECT_EQ(store->getInt("current_level"), 2);

    // Pause, then back to the menu: the board is kept. The auto-play is still
    // taking pairs, and a pause waits for the end of the turn under way.
    click("PauseButton");
    step(30);
    click("MenuButton");
    EXPECT_EQ(store->getInt("can_continue"), 1);
    // Board and score are read as saved on leaving, to be compared with what Continue restores. A
    // score above zero matters, since a restore that reset it to zero would otherwise go
    // unnoticed.
    std::string saved = store->getString("map_data");
    int score = store->getInt("current_score");
    EXPECT_GT(score, 0);
    ASSERT_FALSE(saved.empty());
    stepUntilScene(MainSceneName);
    ASSERT_NE(engine->find("ContinueButton"), nullptr);
    ASSERT_TRUE(level(2) && level(3));
    EXPECT_TRUE(level(2)->gameObject()->getComponent<Button>()->interactable) << "level 2 is open now";
    EXPECT_FALSE(level(3)->gameObject()->getComponent<Button>()->interactable);
    Star* star1 = level(1)->gameObject()->find("Star1")->getComponent<Star>();
    EXPECT_EQ(star1->gameObject()->getComponent<Image>()->sprite, star1->on) << "level 1's star shows";

    // Continue restores that board.
    click("ContinueButton");
    stepUntilScene(GamePlaySceneName);
    EXPECT_EQ(GameStatic::CurrentLevel, 2);
    EXPECT_EQ(GameStatic::CurrentScore, score);
    // auto makes a copy, which is needed because the parsed document is a temporary. Rows are
    // keyed "1" to "15" and columns "1" to "8", with each tile id stored as a string.
    auto want = nlohmann::json::parse(saved)["map_data"];
    Map* map = Map::ins;
    ASSERT_NE(map, nullptr);
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c) {
            int id = std::stoi(want[std::to_string(r)][std::to_string(c)].get<std::string>());
            ASSERT_EQ(map->MAP.at(r, c), id) << r << "," << c;
        }
}

TEST_F(MenuToLevelTest, EscapeClosesTheLevelPopupAndPausesALevel) {
    click("StartButton");
    // The pointer is read again after the popup closes, so the test relies on closing to
    // deactivate the object, not destroy it.
    GameObject* cover = engine->find("LevelRank");
    ASSERT_NE(cover, nullptr);
    engine->input().keyDown("Escape");
    step(20);
    engine->input().keyUp("Escape");
    EXPECT_FALSE(cover->activeSelf());

    // Opening the popup a second time also shows that closing it with Escape left the menu usable.
    click("StartButton");
    click("PlayButton");
    stepUntilScene(GamePlaySceneName);
    engine->input().keyDown("Escape");
    step();
    engine->input().keyUp("Escape");
    step();
    EXPECT_NE(engine->find("ResumeButton"), nullptr) << "paused";
    EXPECT_EQ(Map::ins->mapState, MapState::pause);
}

} // namespace
