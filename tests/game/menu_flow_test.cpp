/*
 * Checks the menu side of the game: moving between menu and board, the loading screen, the level
 * popup, objects kept across scenes, and the strip of level buttons. The base fixture replaces
 * both scenes with almost empty ones and records analytics in memory, so a test builds just the
 * objects it needs and wires their fields by hand. Components pick up those fields and the stored
 * values when a frame runs, so tests fill in both before they step. A second fixture adds a
 * scrolling strip that builds buttons as they come near its view, and its helpers scroll before
 * they look a button up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/event_log.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "support/debug_facade.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

class MenuFlowTest : public testing_support::GameFixture<testing_support::EngineTest> {
protected:
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    EventLog events;
    void SetUp() override {
        startGame(engine, store.get());
        API::setAnalytics(&events);
        // Bare scenes: the flow between them is what is tested.
        engine.scenes().registerScene(MainSceneName, [this](Scene&) { engine.createObject("MenuRoot"); });
        engine.scenes().registerScene(GamePlaySceneName, [this](Scene&) { engine.createObject("BoardRoot"); });
    }
    void TearDown() override { stopGame(); }
    // Gives an empty name when no scene is active, so callers can compare without a null check.
    std::string activeScene() { return engine.scenes().activeScene() ? engine.scenes().activeScene()->name() : ""; }

    // Builds the smallest loading screen that works: a hidden background, a text and a fill image.
    // The frame at the end runs after the fields are set, so the component never starts with them
    // null. The background begins inactive so that a test can see it being switched on.
    LoadingScene* loadingScreen() {
        GameObject* o = engine.createObject("LoadingScreen");
        auto* screen = o->addComponent<LoadingScene>();
        screen->background = engine.createObject("Background", o);
        screen->background->setActive(false);
        screen->loadingText = engine.createObject("Text", o)->addComponent<Text>();
        screen->fill = engine.createObject("Fill", o)->addComponent<Image>();
        step();
        return screen;
    }
};

TEST_F(MenuFlowTest, NewGameFromTheMenuLoadsTheBoardOnceAndSaysSo) {
    engine.scenes().loadScene(GamePlaySceneName);
    step();
    // Any level other than 1 would do: it makes the reset visible even on the path where no scene
    // is loaded.
    store->setInt("current_level", 9);
    LoadingScene* screen = loadingScreen();
    screen->playNewGame();
    EXPECT_EQ(screen->_async, nullptr) << "already in the game: nothing loads";
    EXPECT_TRUE(events.recorded().empty()) << "and nothing is sent";
    EXPECT_FALSE(screen->background->activeSelf());
    EXPECT_EQ(Save::getCurrentLevel(), 1) << "the reset still happens";

    engine.scenes().loadScene(MainSceneName);
    step();
    screen = loadingScreen();
    screen->loadMain();
    EXPECT_EQ(screen->_async, nullptr) << "already in the menu";
    screen->playNewGame();
    ASSERT_NE(screen->_async, nullptr);
    EXPECT_TRUE(screen->background->activeSelf());
    // The count covers both calls of playNewGame. The first, made on the board, sent nothing, so
    // one event means that the second sent exactly one.
    ASSERT_EQ(events.recorded().size(), 1u);
    EXPECT_EQ(events.recorded()[0].dump().find("NewGame") != std::string::npos, true) << events.recorded()[0].dump();
    // The load takes a number of frames that is not fixed, so the loop waits for the scene but
    // gives up after 30. A load that never ends then fails the check below instead of hanging the
    // run.
    for (int i = 0; i < 30 && activeScene() != GamePlaySceneName; ++i) step();
    EXPECT_EQ(activeScene(), GamePlaySceneName);
}

TEST_F(MenuFlowTest, ProgressShowsTruncatedPercentAndFill) {
    LoadingScene* screen = loadingScreen();
    // An operation made by hand lets the test choose the progress value, with no real load behind
    // it.
    screen->_async = std::make_shared<AsyncOperation>();
    screen->_async->progress = 0.459f;
    step();
    // 0.459 is 45.9 percent, and the fraction is dropped rather than rounded to 46. The bar gets
    // the full value, so text and bar may differ by less than one percent.
    EXPECT_EQ(screen->loadingText->text, "Loading...45%");
    EXPECT_FLOAT_EQ(screen->fill->fillAmount, 0.459f);
    EXPECT_EQ(LoadingScene::progressText(1.0f), "Loading...100%");
}

TEST_F(MenuFlowTest, TheLevelPopupStartsThePickedLevelFresh) {
    engine.scenes().loadScene(MainSceneName);
    step();
    LoadingScene* screen = loadingScreen();
    GameObject* container = engine.createObject("RankContainer");
    auto* rank = engine.createObject("Rank", container)->addComponent<LevelRank>();
    rank->level = rank->gameObject()->addComponent<Text>();
    rank->loading = screen;
    // The popup is shown and hidden through its parent container, so the container is what starts
    // inactive and is checked.
    container->setActive(false);
    // A score left from an earlier game, so that the zeros below prove that play clears it.
    store->setInt("current_score", 800);
    // The picked level is passed in this static: the popup's title reads it, and play copies it
    // into both the running game and the save.
    ListLevel::CurrentLevel = 5;
    rank->showWithoutDownload();
    EXPECT_TRUE(container->activeSelf());
    EXPECT_EQ(rank->level->text, "Level 5");
    rank->play();
    EXPECT_EQ(GameStatic::CurrentLevel, 5);
    EXPECT_EQ(GameStatic::CurrentScore, 0);
    EXPECT_EQ(Save::getCurrentLevel(), 5);
    EXPECT_EQ(Save::getCurrentScore(), 0);
    EXPECT_NE(screen->_async, nullptr);
}

TEST_F(MenuFlowTest, ContinueShownOnlyWithASavedGame) {
    for (int status : {0, 1}) {
        // The status is stored before the menu object exists, because the button's visibility is
        // decided by the time the first frame has run.
        Save::setContinueStatus(status);
        GameObject* o = engine.createObject("Menu");
        auto* menu = o->addComponent<MainMenu>();
        menu->btnContinue = engine.createObject("Continue", o);
        step();
        EXPECT_EQ(menu->btnContinue->activeSelf(), status == 1);
    }
}

TEST_F(MenuFlowTest, KeptObjectsAreNotDuplicatedByReturningToTheMenu) {
    std::vector<Ref<GameObject>> made;
    // Takes the place of the bare menu scene. Each load makes a new "SoundSystem", and the
    // reference kept for it shows later whether that copy is still alive.
    engine.scenes().registerScene(MainSceneName, [&](Scene&) {
        GameObject* o = engine.createObject("SoundSystem");
        o->addComponent<DontDestroy>();
        made.push_back(o->ref());
    });
    LogCapture log;
    engine.scenes().loadScene(MainSceneName);
    step();
    // One load before the loop and two inside it make three copies. The copies after the first
    // find one of the same name already kept and destroy themselves, hence two log lines.
    for (int visit = 0; visit < 2; ++visit) {
        engine.scenes().loadScene(GamePlaySceneName);
        step();
        engine.scenes().loadScene(MainSceneName);
        step(2);
    }
    ASSERT_EQ(made.size(), 3u);
    EXPECT_TRUE(made[0].get()) << "the first copy survives";
    EXPECT_FALSE(made[1].get());
    EXPECT_FALSE(made[2].get());
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Destroy awake because repeat object SoundSystem"), 2);
}

TEST_F(MenuFlowTest, CreaturesSetOffEveryTwoSecondsAndLeaveOnArrival) {
    engine.resources().registerTemplate("Prefab/Wuggle", [](Engine& e, GameObject* parent) {
        GameObject* o = e.createObject("Wuggle", parent);
        o->addComponent<RectTransform>();
        o->addComponent<Image>();
        o->addComponent<Animal>();
        return o;
    });
    engine.scenes().registerScene(MainSceneName, [this](Scene& s) {
        // A straight path of two points is enough: the test is about when creatures leave, not
        // about the route they take.
        s.setPath("MainPath", {{0, 0, 0}, {100, 0, 0}});
        auto* ui = engine.createObject("MainSceneUI")->addComponent<MainSceneUI>();
        ui->prefap_wuggle = "Prefab/Wuggle";
    });
    engine.scenes().loadScene(MainSceneName);
    step();
    GameObject* root = engine.find("MainSceneUI");
    ASSERT_NE(root, nullptr);
    // The creatures are all made at the start and wait for their turn, so the child count falls
    // only as they arrive.
    ASSERT_EQ(root->childCount(), 36u);
    EXPECT_FLOAT_EQ(root->child(35)->getComponent<Animal>()->TimeLive, 100.f);
    // With starts two seconds apart, the last one waits 35 × 2 = 70 of its 100, which leaves 30
    // for the walk. At 31 the first has therefore arrived, while the second is not due until 32.
    run(31);
    EXPECT_EQ(root->childCount(), 35u) << "the first one arrived and went";
}

// A small level button: "Back", "Lock" and three stars under one button.
void registerLevelButton(Engine& e, const Sprite* on, const Sprite* off, const Sprite* gray) {
    // The lambda outlives this function, so it copies the sprite pointers. The sprites themselves
    // must live for as long as buttons are being built, which is why the fixture owns them.
    e.resources().registerTemplate("Prefab/LevelButton", [=](Engine& en, GameObject* parent) {
        GameObject* o = en.createObject("LevelButton", parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->setAnchors({0, 0.5f}, {0, 0.5f}); // from the content's left edge, as on the menu
        rt->sizeDelta = {100, 120};
        o->addComponent<Button>();
        auto* level = o->addComponent<Level>();
        level->gray = gray;
        level->txtLevel = o->addComponent<Text>();
        en.createObject("Back", o)->addComponent<Image>();
        en.createObject("Lock", o)->setActive(false);
        for (const char* name : {"Star1", "Star2", "Star3"}) {
            GameObject* s = en.createObject(name, o);
            // Stars begin with the lit picture, so finding the unlit one later proves that the
            // star component changed it.
            s->addComponent<Image>()->sprite = on;
            auto* star = s->addComponent<Star>();
            star->on = on;
            star->off = off;
        }
        return o;
    });
}

class LevelStripTest : public MenuFlowTest {
protected:
    Sprite on, off, gray;
    ListLevel* list = nullptr;
    ScrollRect* scroll = nullptr;

    // Anything the strip reads from the store must be written before this is called, because the
    // frame at its end sets up the list. The view is 600 wide, which is five columns of 120.
    void build() {
        registerLevelButton(engine, &on, &off, &gray);
        GameObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        auto* view = engine.createObject("View", canvas)->addComponent<RectTransform>();
        view->sizeDelta = {600, 400};
        scroll = view->gameObject()->addComponent<ScrollRect>();
        auto* content = engine.createObject("Content", view->gameObject())->addComponent<RectTransform>();
        content->sizeDelta = {600, 400};
        scroll->content = content;
        auto* first = engine.createObject("First", content->gameObject())->addComponent<RectTransform>();
        first->sizeDelta = {100, 120};
        list = view->gameObject()->addComponent<ListLevel>();
        list->DEFAULT_POSITON = first;
        list->panel = content;
        list->scrollRect = scroll;
        list->levelPrefabPath = "Prefab/LevelButton";
        step();
    }
    // Level lv's button, the strip scrolled first to bring its column into view.
    Level* level(int lv) {
        // Level 1's button is the ruler for the others. If it has not been built, nothing is
        // scrolled and the lookup runs on the strip as it stands.
        if (Level* one = built(1)) {
            // The column's left edge from the content's, as level 1's button stands.
            float x = one->gameObject()->rectTransform()->canvasRect().x - list->panel->canvasRect().x +
                      120.f * static_cast<float>((lv - 1) / 2);
            float range = list->panel->sizeDelta.x - 600;
            // Turns the column's distance into a share of the scrollable range, 18010 - 600 =
            // 17410. The last columns lie beyond that range, as level 300's does at 149 × 120 =
            // 17880, so the share is held at 1.
            scroll->setHorizontalNormalizedPosition(std::clamp(x / range, 0.f, 1.f));
            step();
        }
        return built(lv);
    }
    // Returns null for a level that has not been built yet. That is normal for one far from the
    // view, not an error.
    Level* built(int lv) {
        std::vector<Level*> levels;
        list->panel->gameObject()->getComponentsInChildren(levels);
        for (Level* l : levels)
            if (l->_level == lv) return l;
        return nullptr;
    }
    // Both signs are needed: in debug mode the padlock shows while the button still works, and
    // that does not count as locked.
    static bool locked(Level* l) {
        return !l->gameObject()->getComponent<Button>()->interactable && l->gameObject()->find("Lock")->activeSelf();
    }
    const Sprite* star(Level* l, const char* name) { return l->gameObject()->find(name)->getComponent<Image>()->sprite; }
};

TEST_F(LevelStripTest, AFreshStoreOpensOnlyLevelOne) {
    build();
    // The stored number is the first locked level, so 2 means that level 1 alone is open.
    EXPECT_EQ(store->getInt("level_lock"), 2) << "written on the first visit";
    // 300 levels in two rows make 150 columns, each 100 wide with a gap of 20, plus 10 at the end:
    // 18010.
    EXPECT_FLOAT_EQ(list->panel->sizeDelta.x, 120 * 150 + 10);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.f, 1e-4);
    ASSERT_NE(level(1), nullptr);
    EXPECT_FALSE(locked(level(1)));
    for (const char* s : {"Star1", "Star2", "Star3"}) EXPECT_EQ(star(level(1), s), &off);
    for (int lv = 2; lv <= 300; ++lv) {
        Level* l = level(lv);
        ASSERT_NE(l, nullptr) << "level " << lv << " is built once the strip shows it";
        ASSERT_EQ(l->txtLevel->text, std::to_string(lv));
        ASSERT_TRUE(locked(l)) << "level " << lv;
    }
    EXPECT_EQ(level(2)->gameObject()->find("Back")->getComponent<Image>()->sprite, &gray);
}

TEST_F(LevelStripTest, AfterAWinTheNextLevelOpens) {
    // The lock and the stars are stored separately: 3 opens levels 1 and 2, and the star counts
    // decide only which stars are lit.
    store->setInt("level_lock", 3);
    store->setInt("number_star_level1", 1);
    store->setInt("number_star_level2", 2);
    build();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.f) << "level 2 is in the first column: the strip opens at its start";
    EXPECT_FALSE(locked(level(1)));
    EXPECT_FALSE(locked(level(2)));
    EXPECT_TRUE(locked(level(3)));
    EXPECT_EQ(star(level(1), "Star1"), &on);
    EXPECT_EQ(star(level(1), "Star2"), &off);
    EXPECT_EQ(star(level(2), "Star1"), &on);
    EXPECT_EQ(star(level(2), "Star2"), &on);
    EXPECT_EQ(star(level(2), "Star3"), &off);
    EXPECT_EQ(level(7)->txtLevel->text, "7");
    // Level 7 is in column (7 - 1) / 2 = 3, so x is 3 × 120 = 360. Level 8 shares that column one
    // row down, at -(120 + 50) = -170.
    EXPECT_EQ(level(7)->gameObject()->rectTransform()->anchoredPosition, (Vec2f{360, 0}));
    EXPECT_EQ(level(8)->gameObject()->rectTransform()->anchoredPosition, (Vec2f{360, -170}));

    level(2)->choose();
    EXPECT_EQ(ListLevel::CurrentLevel, 2);
}

TEST_F(LevelStripTest, DebugModeGreysButStillOpensLockedLevels) {
    // Placed before the strip is built, so that debug mode is already known when the buttons
    // decide whether they can be pressed.
    testing_support::placeDebugFacade(engine);
    build();
    EXPECT_TRUE(level(6)->gameObject()->find("Lock")->activeSelf());
    EXPECT_TRUE(level(6)->gameObject()->getComponent<Button>()->interactable);
}

TEST(LevelPlacement, TwoRowsTwentyApartAndFiftyBelow) {
    struct Case {
        // Odd levels take the upper row and even ones the lower. Level 300 is in the last column,
        // number 149 counted from zero.
        int lv;
        Vec2f at;
    } cases[] = {{1, {0, 0}}, {2, {0, -170}}, {7, {360, 0}}, {8, {360, -170}}, {300, {149 * 120, -170}}};
    for (auto c : cases) EXPECT_EQ(levelButtonPosition(c.lv, 100, 120, 0, 0), c.at) << c.lv;
    // A width of 99.5 with the gap of 20 would step by 119.5, but the step is cut to 119. The
    // starting point (10, 5) is then added.
    EXPECT_EQ(levelButtonPosition(3, 99.5f, 120, 10, 5), (Vec2f{10 + 119, 5}));
}

TEST_F(MenuFlowTest, VerticalListRefreshesOnceAChangeAndReturnsItsItems) {
    GameObject* o = engine.createObject("List");
    auto* list = o->addComponent<ListVertical>();
    list->panel = engine.createObject("Panel", o)->addComponent<RectTransform>();
    list->cell = engine.createObject("Cell", o)->addComponent<RectTransform>();
    list->cell->anchoredPosition = {0, -30};
    GameObject* item = engine.createObject("Item", o);
    // Hands the item to the pool as one in use, so that a refresh has something to take back.
    list->_pool.cacheNew(item);
    step();
    EXPECT_TRUE(item->activeSelf()) << "no change, no refresh";
    // Only marks the list as changed. The refresh comes with the next frame, which is when the
    // item is hidden and returned to the pool's free list.
    list->change();
    step();
    EXPECT_FALSE(item->activeSelf());
    EXPECT_EQ(list->_pool.listAvai.size(), 1u);
    // With no items to lay out, the height is just the distance of the first cell from the top:
    // -30 turned positive.
    EXPECT_FLOAT_EQ(list->panel->sizeDelta.y, 30.f);
}

} // namespace
