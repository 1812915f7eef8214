// Keys and gamepads on the real menu and board scenes: every popup opens
// with its main button focused and Tab walks its buttons in reading order,
// Back (Escape or the gamepad's B) is the way back on every screen, the focus
// comes back to what had it when a popup closes, and the level strip follows
// the focused level.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/focus.h"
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
#include "game/ui/hud.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "support/debug_facade.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

enum class Screen { Menu, Board };

class PopupFocusTest : public testing_support::GameFixture<> {
public: // the cases below open their popups through these
    using GameFixture::step;
    std::unique_ptr<Prefs> store;
    FixedServices os;
    std::unique_ptr<Engine> engine;

    void TearDown() override { close(); }
    void open(Screen screen, int lock = 2, bool debug = false) {
        close();
        store = Prefs::openInMemory();
        store->setInt(HowToPlay::SeenKey, 1);
        store->setInt("level_lock", lock);
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 5});
        startGame(*engine, store.get());
        engine->setServices(&os);
        if (debug) testing_support::placeDebugFacade(*engine);
        if (screen == Screen::Menu) {
            registerMainScene(*engine);
            engine->scenes().loadScene(MainSceneName);
        } else {
            GameStatic::LoadNewGameRegular();
            registerGamePlayScene(*engine);
            engine->scenes().loadScene(GamePlaySceneName);
        }
        step(2);
    }
    void close() {
        stopGame();
        engine.reset();
    }
    FocusNavigator& nav() { return engine->navigator(); }
    std::string focused() {
        Button* b = nav().focused();
        return b ? b->gameObject()->name() : "";
    }
    void key(const std::string& name) {
        engine->input().keyDown(name);
        step();
        engine->input().keyUp(name);
    }
    void shiftTab() {
        engine->input().keyDown("Left Shift");
        key("Tab");
        engine->input().keyUp("Left Shift");
    }
    void pad(const std::string& name) {
        engine->input().buttonDown(name);
        step();
        engine->input().buttonUp(name);
    }
    void click(const std::string& name) {
        GameObject* o = engine->find(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<Button>()->click();
        step();
    }
    // Whether the named object shows (a popup's card, say).
    bool showing(const std::string& name) {
        GameObject* o = engine->find(name);
        return o && o->activeInHierarchy();
    }
    Level* level(int lv) {
        std::vector<Level*> levels;
        engine->find("Levels")->getComponentsInChildren(levels);
        for (Level* l : levels)
            if (l->_level == lv) return l;
        return nullptr;
    }
    // Whether a level button lies wholly inside the strip's view.
    bool inView(Button* b) {
        Rect v = engine->find("Levels")->rectTransform()->canvasRect(), r = b->gameObject()->rectTransform()->canvasRect();
        return r.x >= v.x - 0.5f && r.x + r.w <= v.x + v.w + 0.5f;
    }
    // The level of the focused button, 0 when it is no level's.
    int levelOf() {
        Button* b = nav().focused();
        Level* l = b ? b->gameObject()->getComponent<Level>() : nullptr;
        return l ? l->_level : 0;
    }
};

// One row of the table below: the scene to open, the steps that bring the popup up in it, and the
// buttons expected there. main has to be one of the names in order, or the test stops before it
// walks them.
struct PopupCase {
    const char* name;
    Screen screen;
    std::function<void(PopupFocusTest&)> show;
    std::vector<std::string> order; // Tab order from the top, the main button first in it marked by `main`
    const char* main;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of PopupCase.
// Failure messages then show the popup's name instead of the raw bytes of the struct.
void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }

class PopupOrder : public PopupFocusTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupOrder, OpensOnItsMainButtonAndTabWalksItsButtonsInReadingOrder) {
    const PopupCase& c = GetParam();
    open(c.screen);
    c.show(*this);
    step(20); // opened and still
    key("Tab"); // the first press shows where the focus is
    ASSERT_EQ(focused(), c.main);
    // The position of the main button is the starting point for the index sums below, so a name
    // missing from the list has to stop the test here.
    auto at = std::find(c.order.begin(), c.order.end(), std::string(c.main));
    ASSERT_NE(at, c.order.end());
    size_t i = static_cast<size_t>(at - c.order.begin());
    // One full round, ending where it began. For Pause, ResumeButton is at 1 of 4, so the Tabs
    // land on 2, 3, 0 and 1: Restart, Menu, Settings, Resume. With a single button the focus stays
    // on it.
    for (size_t k = 1; k <= c.order.size(); ++k) {
        key("Tab");
        EXPECT_EQ(focused(), c.order[(i + k) % c.order.size()]) << k << " Tabs on";
    }
    shiftTab();
    // The size is added before 1 is taken off because i is unsigned. With the main button at 0 of
    // 2 this gives (0 + 2 - 1) % 2 = 1, the last button.
    EXPECT_EQ(focused(), c.order[(i + c.order.size() - 1) % c.order.size()]) << "Shift+Tab, back across the wrap";
}

// The pause popup's gear sits in its top-right corner, above Resume.
INSTANTIATE_TEST_SUITE_P(
    EveryPopup, PopupOrder,
    ::testing::Values(
        PopupCase{"Level", Screen::Menu, [](PopupFocusTest& t) { t.click("StartButton"); },
                  {"PlayButton", "CloseButton"}, "PlayButton"},
        PopupCase{"NewGame", Screen::Menu,
                  [](PopupFocusTest& t) {
                      Save::setContinueStatus(1);
                      t.click("StartButton");
                      t.click("PlayButton");
                  },
                  {"CancelButton", "NewGameButton"}, "CancelButton"},
        PopupCase{"Rate", Screen::Menu, [](PopupFocusTest& t) { t.click("RateButton"); },
                  {"RateNowButton", "NotNowButton"}, "RateNowButton"},
        PopupCase{"Message", Screen::Menu, [](PopupFocusTest&) { GameStatic::messagePopup.get()->showPopup("Hello"); },
                  {"OkButton"}, "OkButton"},
        PopupCase{"HowToPlay", Screen::Menu, [](PopupFocusTest& t) { t.click("HowToPlayButton"); }, {"HowToPlay"},
                  "HowToPlay"},
        PopupCase{"Pause", Screen::Board, [](PopupFocusTest& t) { t.click("PauseButton"); },
                  {"SettingsButton", "ResumeButton", "RestartButton", "MenuButton"}, "ResumeButton"},
        PopupCase{"Settings", Screen::Board,
                  [](PopupFocusTest& t) {
                      t.click("PauseButton");
                      t.click("SettingsButton");
                  },
                  {"SoundButton", "VibrationButton", "RemoveAdsButton", "LanguageButton", "CloseSettingsButton"}, "SoundButton"},
        PopupCase{"RemoveAds", Screen::Board,
                  [](PopupFocusTest& t) {
                      t.click("PauseButton");
                      t.click("SettingsButton");
                      t.step(20);
                      t.click("RemoveAdsButton");
                  },
                  {"CancelButton", "ConfirmRemoveAdsButton"}, "CancelButton"},
        PopupCase{"Win", Screen::Board, [](PopupFocusTest&) { Map::ins->resultBar->showResult(3, 100, 1, true); },
                  {"ReplayButton", "NextButton", "WinMenuButton"}, "NextButton"},
        PopupCase{"Fail", Screen::Board, [](PopupFocusTest&) { Map::ins->failBar->showFail("", 0); },
                  {"TryAgainButton", "FailMenuButton"}, "TryAgainButton"},
        PopupCase{"RecoverLife", Screen::Board, [](PopupFocusTest&) { GameStatic::RecoverLifePopup.get()->showPopup(); },
                  {"WatchButton", "NoButton"}, "WatchButton"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupFocusTest, BackByKeyOrGamepadClosesTheMenusPopupOnTop) {
    // Both ways back run the same steps, and open() inside the loop gives the second round a fresh
    // store and scene.
    for (bool gamepad : {false, true}) {
        SCOPED_TRACE(gamepad ? "B" : "Escape");
        auto back = [&] {
            if (gamepad) pad("B");
            else key("Escape");
            step(20); // closed and gone
        };
        open(Screen::Menu);
        click("HowToPlayButton");
        back();
        EXPECT_FALSE(showing("HowToPlayPopup"));
        click("RateButton");
        back();
        EXPECT_FALSE(showing("RatePopup"));
        GameStatic::messagePopup.get()->showPopup("Hello");
        back();
        EXPECT_FALSE(showing("MessagePopup"));

        // With a game to continue, Play asks first, which puts two popups on top of each other:
        // the question over the level popup.
        Save::setContinueStatus(1);
        click("StartButton");
        click("PlayButton");
        ASSERT_TRUE(showing("NewGamePopup"));
        back();
        EXPECT_FALSE(showing("NewGamePopup")) << "the question is cancelled";
        EXPECT_TRUE(showing("LevelRankPopup")) << "and the level popup under it stays";
        EXPECT_TRUE(Save::canContinue()) << "the saved game is kept";
        // One Back closes one popup, so the level popup needs its own. The scene check then shows
        // that neither press left the menu.
        back();
        EXPECT_FALSE(showing("LevelRankPopup"));
        EXPECT_EQ(engine->scenes().activeScene()->name(), MainSceneName);
    }
}

TEST_F(PopupFocusTest, BackByKeyOrGamepadClosesTheBoardsPopupOnTopOrPauses) {
    for (bool gamepad : {false, true}) {
        SCOPED_TRACE(gamepad ? "B" : "Escape");
        auto back = [&] {
            if (gamepad) pad("B");
            else key("Escape");
            step(20);
        };
        open(Screen::Board);
        // With no popup open, Back has nothing to close and opens the pause popup instead.
        back();
        ASSERT_TRUE(showing("PausePopup")) << "Back on the board pauses";
        EXPECT_EQ(Map::ins->mapState, MapState::pause);
        click("SettingsButton");
        step(20);
        // Three layers are open now: the pause popup, the settings drawer and the question. The
        // Backs that follow must take them off one at a time, from the top.
        click("RemoveAdsButton");
        ASSERT_TRUE(showing("RemoveAdsPopup"));
        back();
        EXPECT_FALSE(showing("RemoveAdsPopup")) << "the question first";
        // Back answers the question as Cancel does, so the ads must not count as removed.
        EXPECT_FALSE(API::IsRemoveAds());
        EXPECT_TRUE(showing("SettingsDrawer")) << "the drawer stays under it";
        back();
        EXPECT_FALSE(showing("SettingsDrawer"));
        EXPECT_TRUE(showing("PausePopup"));
        back();
        EXPECT_FALSE(showing("PausePopup")) << "resumed";
        EXPECT_EQ(Map::ins->mapState, MapState::playing);

        // This popup opens over a running game, with no pause popup beneath. A Back that closed it
        // and was then handled by the board too would bring up the pause popup.
        GameStatic::RecoverLifePopup.get()->showPopup();
        back();
        EXPECT_FALSE(showing("RecoverLifePopup"));
        EXPECT_FALSE(showing("PausePopup")) << "closing the offer does not pause";
    }
}

TEST_F(PopupFocusTest, AClosedPopupGivesTheFocusBackToTheButtonThatOpenedIt) {
    open(Screen::Menu);
    key("Return"); // shows the focus: Play, with no game saved
    ASSERT_EQ(focused(), "StartButton");
    key("Return");
    step(20);
    ASSERT_EQ(focused(), "PlayButton");
    pad("B");
    step(20);
    EXPECT_EQ(focused(), "StartButton");
    nav().focus(level(1)->gameObject()->getComponent<Button>());
    key("Return");
    step(20);
    ASSERT_EQ(focused(), "PlayButton") << "level 1's own popup";
    pad("B");
    step(20);
    EXPECT_EQ(nav().focused(), level(1)->gameObject()->getComponent<Button>());

    // On the board the keys are the board's until a popup opens; the Enter
    // that presses Resume does not reach the board as well.
    open(Screen::Board);
    key("P");
    step(20);
    ASSERT_EQ(focused(), "ResumeButton");
    EXPECT_TRUE(nav().ringShown()) << "a popup opened by a key shows its focus at once";
    key("Return");
    step(20);
    EXPECT_EQ(Map::ins->mapState, MapState::playing);
    EXPECT_FALSE(nav().enabled()) << "the board has the keys again";
    EXPECT_FALSE(Map::ins->POS1) << "no tile picked by the Enter that resumed";
}

TEST_F(PopupFocusTest, TabWalksEveryOpenLevelOfTheStripThoughItBuildsOnlyTheButtonsNearItsView) {
    // The open levels in Tab's order: the top row left to right, then the row below.
    auto tabOrder = [](int newest) {
        std::vector<int> order;
        for (int lv = 1; lv <= newest; lv += 2) order.push_back(lv);
        for (int lv = 2; lv <= newest; lv += 2) order.push_back(lv);
        return order;
    };
    struct Case {
        int lock;
        bool debug;
        int from;    // the level focused first
        int first;   // Tab (1) or Shift+Tab (-1) first, to one end of the order; then back to its other end
        int unbuilt; // a level whose button is not built as the strip opens
        int presses; // at most, each way
    } cases[] = {
        {40, false, 39, 1, 9, 40}, // from the newest open level to level 2, in the first column, and back to level 1
        {2, true, 2, -1, 150, 3},  // debug mode: from level 2 to level 299, in the last column, and back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lock " + std::to_string(c.lock) + (c.debug ? " debug" : ""));
        open(Screen::Menu, c.lock, c.debug);
        EXPECT_EQ(level(c.unbuilt), nullptr) << "far out of view, not built yet";
        std::vector<int> order = tabOrder(c.debug ? 300 : c.lock - 1);
        long i = std::find(order.begin(), order.end(), c.from) - order.begin();
        nav().focus(level(c.from)->gameObject()->getComponent<Button>());
        key("Tab"); // shows where the focus is
        ASSERT_EQ(levelOf(), c.from);
        for (int dir : {c.first, -c.first})
            for (long next = i + dir, n = 0; n < c.presses && next >= 0 && next < static_cast<long>(order.size());
                 i = next, next += dir, ++n) {
                if (dir > 0) key("Tab");
                else shiftTab();
                int lv = order[static_cast<size_t>(next)];
                ASSERT_EQ(levelOf(), lv);
                EXPECT_TRUE(inView(nav().focused())) << "level " << lv;
            }
    }
}

TEST_F(PopupFocusTest, TheStripFollowsTheFocusedLevelAndLockedLevelsAreSkipped) {

    open(Screen::Menu, 40); // levels 1 to 39 open
    nav().focus(level(39)->gameObject()->getComponent<Button>()); // the newest open level
    key("Right");
    EXPECT_EQ(levelOf(), 39) << "the first press shows where the focus is";
    EXPECT_TRUE(inView(nav().focused()));
    key("Right");
    EXPECT_EQ(levelOf(), 39) << "the next one is locked";
    for (int i = 0; i < 22; ++i) {
        key("Left");
        EXPECT_TRUE(inView(nav().focused())) << "level " << levelOf();
    }
    EXPECT_EQ(levelOf(), 1) << "to the row's first column, where it stays";
    key("Down");
    EXPECT_EQ(levelOf(), 2);

    open(Screen::Menu, 2, true); // in debug mode every level opens
    EXPECT_EQ(level(42), nullptr) << "far out of view, not built yet";
    nav().focus(level(1)->gameObject()->getComponent<Button>());
    key("Down");
    ASSERT_EQ(levelOf(), 1);
    key("Down");
    EXPECT_EQ(levelOf(), 2);
    for (int i = 0; i < 20; ++i) {
        key("Right");
        ASSERT_EQ(levelOf(), 4 + 2 * i);
        EXPECT_TRUE(inView(nav().focused())) << "level " << levelOf();
    }
    key("Up");
    EXPECT_EQ(levelOf(), 41);
    EXPECT_TRUE(inView(nav().focused()));
}

} // namespace
