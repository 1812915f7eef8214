// The menu's level strip under a player's pointer, on the real menu scene:
// taps on the level buttons, drags that start on them, and the mouse wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/progress/save.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "game/ui/toast.h"
#include "platform/backend.h"
#include "support/debug_facade.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

class MenuStripTest : public testing_support::GameFixture<> {
protected:
    std::unique_ptr<Prefs> store;
    FixedServices os;
    std::unique_ptr<Engine> engine;
    ScrollRect* strip = nullptr;
    std::unique_ptr<platform::Backend> backend; // a headless picture of the size asked for

    void TearDown() override { close(); }
    // The menu on a store whose first locked level is `lock`, in a window of
    // `width` x `height` pixels when they are given.
    void openMenu(int lock, bool debug = false, int width = 0, int height = 0) {
        close();
        store = Prefs::openInMemory();
        store->setInt("level_lock", lock);
        store->setInt(HowToPlay::SeenKey, 1); // a player who has seen how to play
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 5});
        startGame(*engine, store.get());
        engine->setServices(&os);
        if (width > 0) {
            platform::BackendOptions o;
            o.headless = true;
            o.width = width;
            o.height = height;
            backend = platform::Backend::create(o);
            ASSERT_TRUE(backend);
            engine->setRenderDevice(backend->renderDevice());
        }
        registerMainScene(*engine);
        if (debug) testing_support::placeDebugFacade(*engine);
        engine->scenes().loadScene(MainSceneName);
        step(2);
        strip = engine->find("Levels")->getComponent<ScrollRect>();
    }
    void close() {
        stopGame();
        engine.reset();
        backend.reset();
    }

    // The level buttons the strip has built, in the order of the tree.
    std::vector<Level*> built() {
        std::vector<Level*> levels;
        strip->gameObject()->getComponentsInChildren(levels);
        return levels;
    }
    // Level lv's button, null while the strip has not built it.
    GameObject* button(int lv) {
        for (Level* l : built())
            if (l->_level == lv) return l->gameObject();
        return nullptr;
    }
    // Whether every column of the strip that shows in its view, even in part,
    // has both its buttons.
    ::testing::AssertionResult noGapInView() {
        Rect view = strip->gameObject()->rectTransform()->canvasRect();
        std::vector<bool> has(302, false);
        for (Level* l : built()) has[static_cast<size_t>(std::clamp(l->_level, 0, 301))] = true;
        GameObject* one = button(1);
        if (!one) return ::testing::AssertionFailure() << "no button for level 1";
        Rect first = one->rectTransform()->canvasRect();
        float column = levelButtonPosition(3, first.w, first.h, 0, 0).x;
        for (int k = 0; k < 150; ++k) {
            float x = first.x + column * static_cast<float>(k);
            if (x + first.w <= view.x || x >= view.x + view.w) continue;
            for (int lv : {2 * k + 1, 2 * k + 2})
                if (!has[static_cast<size_t>(lv)]) return ::testing::AssertionFailure() << "level " << lv << " shows in the view unbuilt";
        }
        return ::testing::AssertionSuccess();
    }
    // The middle of a level's button in screen pixels (bottom-left origin),
    // where a player would put a finger.
    Vec2f centreOf(int lv) {
        RectTransform* rt = button(lv)->rectTransform();
        return rt->canvasRect().center() * rt->canvas()->scaleFactor();
    }
    // The popup's title while it is open, "" while it is closed.
    std::string popup() {
        LevelRank* rank = LevelRank::ins.get();
        return rank && rank->gameObject()->parent()->activeSelf() ? rank->level->text : "";
    }
    float contentX() const { return strip->content->anchoredPosition.x; }

    void tap(Vec2f p) {
        engine->input().pointerMove(p);
        engine->input().pointerDown(p);
        engine->input().pointerUp(p);
        step(3);
    }
    void wheel(Vec2f p, float notches) {
        engine->input().wheel(p, {0, notches});
        step();
    }
};

TEST_F(MenuStripTest, ATapOnAnOpenLevelOpensItsPopupAndALockedOneOpensNothing) {
    struct Case {
        int lock;
        bool debug;
        int tapped;
        std::string popup;
    } cases[] = {
        {2, false, 1, "Level 1"}, // a fresh store: only level 1 is open
        {2, false, 2, ""},        // locked: it only shakes
        {3, false, 2, "Level 2"}, // after a win, on the row below
        {6, false, 5, "Level 5"}, // the strip opens scrolled to the newest levels
        {2, true, 4, "Level 4"},  // debug mode opens locked levels too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lock " + std::to_string(c.lock) + (c.debug ? " debug" : "") + ", level " + std::to_string(c.tapped));
        openMenu(c.lock, c.debug);
        Vec2f at = centreOf(c.tapped);
        ASSERT_TRUE(strip->gameObject()->rectTransform()->containsScreenPoint(at)) << "the button is in view";
        EXPECT_EQ(popup(), "");
        tap(at);
        EXPECT_EQ(popup(), c.popup);
        EXPECT_EQ(ListLevel::CurrentLevel, c.popup.empty() ? 1 : c.tapped);
    }
}

TEST_F(MenuStripTest, ATapOnALockedLevelShakesItAndSaysWhichLevelOpensIt) {
    struct Case {
        int lock, tapped;
        std::string toast;
    } cases[] = {{7, 7, "Clear level 6 to open level 7"}, {7, 10, "Clear level 9 to open level 10"},
                 {2, 2, "Clear level 1 to open level 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("lock " + std::to_string(c.lock) + ", level " + std::to_string(c.tapped));
        openMenu(c.lock);
        ToastManager::instance = {};
        RectTransform* rt = button(c.tapped)->rectTransform();
        const Vec2f home = rt->anchoredPosition;
        Vec2f at = centreOf(c.tapped);
        ASSERT_TRUE(strip->gameObject()->rectTransform()->containsScreenPoint(at));
        engine->input().pointerMove(at);
        engine->input().pointerDown(at);
        engine->input().pointerUp(at);
        float farthest = 0;
        for (int i = 0; i < 20; ++i) { // a third of a second
            step();
            farthest = std::max(farthest, std::fabs(rt->anchoredPosition.x - home.x));
            EXPECT_FLOAT_EQ(rt->anchoredPosition.y, home.y) << "it shakes sideways only";
        }
        EXPECT_GT(farthest, 4.f) << "the button shakes";
        EXPECT_LT(farthest, 40.f) << "a little";
        Toast* toast = ToastManager::instance.get();
        ASSERT_NE(toast, nullptr) << "a toast says why";
        EXPECT_TRUE(toast->gameObject()->activeInHierarchy());
        EXPECT_EQ(toast->infoText, c.toast);
        step(30);
        EXPECT_EQ(rt->anchoredPosition, home) << "and comes to rest where it was";
        EXPECT_EQ(popup(), "") << "no popup opens";
        EXPECT_EQ(ListLevel::CurrentLevel, 1);
    }
}

TEST_F(MenuStripTest, ADragThatStartsOnALevelScrollsTheStripAndOpensNothing) {
    for (int lv : {1, 3}) { // an open level, then a locked one
        SCOPED_TRACE("level " + std::to_string(lv));
        openMenu(2);
        Vec2f from = centreOf(lv);
        float before = contentX();
        engine->input().pointerMove(from);
        engine->input().pointerDown(from);
        step();
        Button* b = button(lv)->getComponent<Button>();
        Image* plate = button(lv)->find("Back")->getComponent<Image>();
        if (b->interactable) {
            EXPECT_TRUE(b->isPressed());
            EXPECT_EQ(plate->stateTint, b->pressedColor) << "the pressed plate darkens";
        }
        for (int i = 1; i <= 10; ++i) {
            engine->input().pointerMove(from - Vec2f{15.f * static_cast<float>(i), 0});
            step();
        }
        EXPECT_TRUE(strip->isDragging());
        EXPECT_FALSE(b->isPressed()) << "the drag takes the pointer from the button";
        engine->input().pointerUp(from - Vec2f{150, 0});
        step(60);
        EXPECT_EQ(plate->stateTint, Color::white());
        // 150 pixels are 300 canvas units; the strip glides on a little after.
        EXPECT_LT(contentX(), before - 290);
        EXPECT_EQ(popup(), "");
    }
}

TEST_F(MenuStripTest, TheWheelScrollsTheStripAColumnANotchWithinItsEnds) {
    openMenu(2);
    Vec2f over = centreOf(1);
    ASSERT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 0.f);
    float start = contentX();
    wheel(over, 1); // up, at the start: nowhere to go, and no pull past the edge
    step(30);
    EXPECT_FLOAT_EQ(contentX(), start);
    wheel(over, -1); // down goes right: one column of buttons comes in
    EXPECT_FLOAT_EQ(contentX(), start - 170);
    step(30);
    EXPECT_FLOAT_EQ(contentX(), start - 170) << "no glide after a notch";
    wheel(over, 2);
    EXPECT_FLOAT_EQ(contentX(), start);
    wheel(over, -1000);
    EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 1.f) << "stops at level 300";
    step(30);
    EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 1.f);
    float end = contentX();
    wheel(Vec2f{270, 900}, 3); // over the title, away from the strip
    EXPECT_FLOAT_EQ(contentX(), end);
}

TEST_F(MenuStripTest, TheStripBuildsTheButtonsNearItsViewAndTheRestAsItIsScrolledThrough) {
    // A fresh store's strip, one opened in its middle, and debug mode, where
    // level 300 opens; the narrowest window and a wide one.
    struct Case {
        int lock;
        bool debug;
        int width, height;
        std::string popup, toast; // what a tap on level 300 brings
    } cases[] = {
        {2, false, 540, 960, "", "Clear level 299 to open level 300"},
        {151, false, 360, 640, "", "Clear level 299 to open level 300"},
        {2, true, 1920, 1080, "Level 300", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lock " + std::to_string(c.lock) + (c.debug ? " debug " : " ") + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        openMenu(c.lock, c.debug, c.width, c.height);
        ToastManager::instance = {};
        RectTransform* viewRt = strip->gameObject()->rectTransform();
        Rect view = viewRt->canvasRect();
        Rect first = button(1)->rectTransform()->canvasRect();
        float column = levelButtonPosition(3, first.w, first.h, 0, 0).x;
        size_t columns = static_cast<size_t>(std::ceil(view.w / column));
        EXPECT_LE(built().size(), 2 * (columns + 12)) << "the columns in view and a few more, of 150";
        EXPECT_TRUE(noGapInView());

        // The window turned on its side and back: a wider strip fills at once.
        platform::BackendOptions o;
        o.headless = true;
        o.width = c.height;
        o.height = c.width;
        std::unique_ptr<platform::Backend> turned = platform::Backend::create(o);
        ASSERT_TRUE(turned);
        engine->setRenderDevice(turned->renderDevice());
        step();
        EXPECT_TRUE(noGapInView()) << "on its side";
        engine->setRenderDevice(backend->renderDevice());
        step();
        EXPECT_TRUE(noGapInView());

        // A fling towards the end, then the wheel the rest of the way.
        float k = viewRt->canvas()->scaleFactor();
        Vec2f from{(view.x + view.w * 0.8f) * k, view.center().y * k};
        engine->input().pointerMove(from);
        engine->input().pointerDown(from);
        step();
        for (int i = 1; i <= 6; ++i) {
            engine->input().pointerMove(from - Vec2f{40.f * static_cast<float>(i) * k, 0});
            step();
        }
        engine->input().pointerUp(from - Vec2f{240.f * k, 0});
        for (int i = 0; i < 90; ++i) {
            step();
            ASSERT_TRUE(noGapInView()) << "frame " << i << " of the glide";
        }
        for (int i = 0; i < 3 && strip->horizontalNormalizedPosition() < 1.f; ++i) {
            wheel(from, -100);
            ASSERT_TRUE(noGapInView());
        }
        ASSERT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 1.f);
        Vec2f at = centreOf(300);
        ASSERT_TRUE(viewRt->containsScreenPoint(at)) << "level 300 is in view at the strip's end";
        tap(at);
        EXPECT_EQ(popup(), c.popup);
        Toast* toast = ToastManager::instance.get();
        EXPECT_EQ(toast ? toast->infoText : "", c.toast);
        if (!c.popup.empty()) {
            EXPECT_EQ(ListLevel::CurrentLevel, 300);
            LevelRank::ins->hidePopup();
            step(30);
        }

        // Back to the start: the buttons keep the order of their levels.
        for (int i = 0; i < 3 && strip->horizontalNormalizedPosition() > 0.f; ++i) {
            wheel(from, 100);
            ASSERT_TRUE(noGapInView());
        }
        std::vector<Level*> levels = built();
        for (size_t i = 1; i < levels.size(); ++i)
            ASSERT_LT(levels[i - 1]->_level, levels[i]->_level) << "in the tree after level " << levels[i - 1]->_level;
    }
}

TEST_F(MenuStripTest, TheStripAndPlayFollowTheStoredLockWhateverNumberItHolds) {
    // Stored locks come from the store file: out of range they count as the nearer end of the
    // strip, where it opens and whose newest open level Play offers.
    struct Case { int lock; int play; };
    const Case cases[] = {{2, 1}, {152, 151}, {302, 300}, {0, 1}, {-5, 1},
                          {std::numeric_limits<int>::min(), 1}, {std::numeric_limits<int>::max(), 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level_lock " + std::to_string(c.lock));
        openMenu(c.lock);
        if (c.play == 1) {
            EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 0.f);
        } else if (c.play == 300) {
            EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 1.f);
        }
        Rect view = strip->gameObject()->rectTransform()->canvasRect();
        Rect newest = button(c.play)->rectTransform()->canvasRect();
        EXPECT_TRUE(newest.x >= view.x && newest.x + newest.w <= view.x + view.w) << "the newest open level is in view";
        engine->find("StartButton")->getComponent<Button>()->click();
        step(2);
        EXPECT_EQ(popup(), "Level " + std::to_string(c.play));
        EXPECT_EQ(ListLevel::CurrentLevel, c.play);
    }
}

TEST_F(MenuStripTest, TheStripOpensOnAWholeColumnWithTheNewestOpenLevelInView) {
    // After wins that opened level 7, say: levels 5 and 6 must not open cut in half.
    for (int lock : {2, 3, 4, 5, 8, 9, 20, 77, 151, 290}) {
        SCOPED_TRACE("level_lock " + std::to_string(lock));
        openMenu(lock);
        step(30); // nothing glides afterwards
        Rect view = strip->gameObject()->rectTransform()->canvasRect();
        float margin = button(1)->rectTransform()->canvasRect().w; // less than a button of room before it
        std::vector<Level*> levels;
        strip->gameObject()->getComponentsInChildren(levels);
        const Level* first = nullptr;
        Rect firstRect{};
        for (const Level* l : levels) {
            Rect r = l->gameObject()->rectTransform()->canvasRect();
            if (r.x + r.w > view.x && (!first || r.x < firstRect.x)) {
                first = l;
                firstRect = r;
            }
        }
        ASSERT_NE(first, nullptr);
        EXPECT_GE(firstRect.x, view.x - 0.5f) << "level " << first->_level << " is cut by the strip's left edge";
        EXPECT_LT(firstRect.x - view.x, margin) << "the first column stands at the strip's left edge";
        Rect newest = button(lock - 1)->rectTransform()->canvasRect();
        EXPECT_GE(newest.x, view.x - 0.5f);
        EXPECT_LE(newest.x + newest.w, view.x + view.w + 0.5f) << "level " << lock - 1 << " is wholly in view";
    }
}

// Where a level's number is drawn, in canvas units: the text as the font
// measures it, centred in its rectangle as the text is drawn.
Rect numberInk(Engine& e, Text* t) {
    RenderDevice* dev = e.renderDevice();
    RectTransform* rt = t->rectTransform();
    float k = rt->canvas()->scaleFactor() * rt->canvasMatrix().applyVector({0, 1}).length();
    int px = static_cast<int>(std::lround(t->fontSize * k));
    Vec2f size = dev->measureText(e.ui().font(t->font), px, t->text) * (1 / k);
    Rect box = rt->canvasRect();
    Vec2f c = box.center();
    return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

Rect unite(Rect a, Rect b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}


TEST_F(MenuStripTest, APadlockNeverCoversADigitOfItsLevelsNumber) {
    openMenu(1, false, 540, 960); // every level locked, the text measured by the headless renderer
    // The whole strip, a wheel notch at a time, each button once it is built.
    std::vector<bool> seen(301, false);
    int checked = 0;
    Vec2f over = centreOf(1);
    for (int notch = 0; notch < 200 && checked < 300; ++notch, wheel(over, -1)) {
        for (Level* level : built()) {
            if (seen[static_cast<size_t>(level->_level)]) continue;
            seen[static_cast<size_t>(level->_level)] = true;
            ++checked;
            SCOPED_TRACE("level " + std::to_string(level->_level));
            GameObject* o = level->gameObject();
            GameObject* lock = o->find("Lock");
            ASSERT_TRUE(lock && lock->activeSelf());
            ASSERT_EQ(level->txtLevel->text, std::to_string(level->_level));
            Rect ink = numberInk(*engine, level->txtLevel);
            Rect padlock = unite(lock->find("Shackle")->rectTransform()->canvasRect(),
                                 lock->find("Body")->rectTransform()->canvasRect());
            Rect plate = o->rectTransform()->canvasRect();
            EXPECT_GT(ink.w, 0.f);
            EXPECT_FALSE(ink.overlaps(padlock)) << "number " << ink.x << "," << ink.y << " " << ink.w << "x" << ink.h
                                                << ", padlock " << padlock.x << "," << padlock.y;
            EXPECT_TRUE(padlock.overlaps(plate) && padlock.x >= plate.x && padlock.x + padlock.w <= plate.x + plate.w &&
                        padlock.y >= plate.y)
                << "the padlock stays on its button";
            for (const char* star : {"Star1", "Star2", "Star3"}) EXPECT_FALSE(o->find(star)->activeSelf()) << star;
        }
    }
    EXPECT_EQ(checked, 300) << "every level's button, once the strip has shown it";
}

TEST_F(MenuStripTest, TheLoadingBarFillsAsOneRoundedBarInsideItsTrack) {
    openMenu(2);
    GameObject* cover = engine->find("Canvas")->find("LoadingScreen");
    ASSERT_NE(cover, nullptr);
    cover->setActive(true);
    Image* fill = cover->find("Track")->find("Fill")->getComponent<Image>();
    Rect track = cover->find("Track")->rectTransform()->canvasRect();
    EXPECT_NE(fill->type, Image::Type::Filled) << "a cut sprite leaves a wedge at the left end";
    struct Case {
        float amount;
        bool shown;
        float minWidth, maxWidth; // canvas units
    } cases[] = {
        {0.f, false, 0, 1e9f}, {0.01f, true, 28, 28}, {0.2f, true, 148, 150}, {0.5f, true, 371, 373}, {1.f, true, 743, 745},
    };
    float lastWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        fill->fillAmount = c.amount;
        step();
        ASSERT_EQ(fill->enabled(), c.shown);
        if (!c.shown) continue;
        Rect r = fill->rectTransform()->canvasRect();
        EXPECT_GE(r.w, r.h) << "never narrower than tall: round ends";
        EXPECT_GE(r.w, c.minWidth);
        EXPECT_LE(r.w, c.maxWidth);
        EXPECT_GE(r.w, lastWidth);
        lastWidth = r.w;
        EXPECT_FLOAT_EQ(r.x - track.x, 8.f) << "grows from the track's left end";
        EXPECT_LE(r.x + r.w, track.x + track.w - 7.99f);
        EXPECT_FLOAT_EQ(r.center().y, track.center().y);
    }
}

} // namespace
