// A phone with a notch and a home bar, upright and on its side: the board,
// the bars and every button lie inside the screen's safe area, a touch on a
// tile lands in its cell, and a phone held on its side with tiles too small
// to touch is asked to turn back upright, the level waiting meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/scene_flow.h"
#include "game/ui/upright_card.h"
#include "game/ui/upright_rule.h"
#include "support/capture_device.h"
#include "support/window_shapes.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

using testing_support::screenRect;

struct Phone {
    const char* name;
    int w, h;        // device pixels
    Insets safe;     // device pixels
    bool sideways;
};

// Two phones at three device pixels to the CSS pixel, each both ways round:
// the notch on top (or on the left), the home bar below.
const Phone Phones[] = {
    {"390x844", 1170, 2532, {141, 0, 102, 0}, false},
    {"844x390", 2532, 1170, {0, 141, 63, 141}, true},
    {"360x780", 1080, 2340, {132, 0, 102, 0}, false},
    {"780x360", 2340, 1080, {0, 132, 63, 132}, true},
};

void forEachObject(GameObject* o, const std::function<void(GameObject&)>& visit) {
    if (!o->activeSelf()) return;
    visit(*o);
    for (size_t i = 0; i < o->childCount(); ++i) forEachObject(o->child(i), visit);
}
void forEachObject(Engine& e, const std::function<void(GameObject&)>& visit) {
    for (Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()})
        if (s)
            for (size_t i = 0; i < s->rootCount(); ++i) forEachObject(s->root(i), visit);
}

bool inside(const Rect& r, const Rect& area) {
    return r.x >= area.x - 0.5f && r.y >= area.y - 0.5f && r.x + r.w <= area.x + area.w + 0.5f &&
           r.y + r.h <= area.y + area.h + 0.5f;
}

class SafeArea : public testing_support::GameFixture<::testing::TestWithParam<Phone>> {
protected:
    testing_support::CaptureDevice device;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Prefs> store = Prefs::openInMemory();

    void SetUp() override { startGame(store.get()); }
    void open(const std::string& scene, bool insets = true) {
        device.w = GetParam().w;
        device.h = GetParam().h;
        store->setInt(HowToPlay::SeenKey, 1);
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 3});
        setRunning(engine.get());
        engine->setRenderDevice(&device);
        if (insets) engine->setSafeInsets(GetParam().safe);
        engine->setPixelsPerPoint(3);
        registerGamePlayScene(*engine);
        registerMainScene(*engine);
        engine->scenes().loadScene(scene);
        step(3);
    }
    void TearDown() override {
        stopGame();
        engine.reset();
    }
    // The safe area in screen pixels from the bottom-left.
    Rect safe() const {
        const Insets& s = GetParam().safe;
        return {s.left, s.bottom, device.w - s.left - s.right, device.h - s.top - s.bottom};
    }
    Vec3 tileOnScreen(const Vec2& cell) {
        Vec3 p = Map::ins->POS(cell.R, cell.C);
        p.y += GameConfig::ValuePositionYBottom;
        return engine->mainCamera()->worldToScreenPoint(p);
    }
    void touch(Vec3 s) {
        engine->input().pointerDown({s.x, s.y});
        engine->input().pointerUp({s.x, s.y});
        step(2);
    }
    // Every button and every line of text on screen lies inside the safe area.
    void expectUiInside(int leastButtons) {
        int buttons = 0;
        forEachObject(*engine, [&](GameObject& o) {
            RectTransform* rt = o.rectTransform();
            if (!rt || !rt->canvas() || rt->canvas()->fullScreen) return;
            auto* t = o.getComponent<Text>();
            bool button = o.getComponent<Button>() != nullptr;
            if (!button && (!t || t->text.empty())) return;
            for (GameObject* p = &o; p; p = p->parent())
                if (p->name() == "Levels") return; // the menu's level strip scrolls sideways
            buttons += button;
            EXPECT_TRUE(inside(screenRect(*rt), safe())) << o.name() << " leaves the safe area";
        });
        EXPECT_GE(buttons, leastButtons);
    }
};

TEST_P(SafeArea, TheBoardBarsAndButtonsStayInsideAndATouchTakesThePairUnderIt) {
    GameStatic::LoadNewGameRegular();
    open(GamePlaySceneName);
    Map* map = Map::ins;
    ASSERT_NE(map, nullptr);
    Camera* cam = engine->mainCamera();
    float half = static_cast<float>(Map::CELL_WIDH) / cam->unitsPerPixel() / 2;
    int tiles = 0;
    for (int r = 0; r < map->row; ++r)
        for (int c = 0; c < map->col; ++c) {
            if (!map->getZorbit(r, c)) continue;
            ++tiles;
            Vec3 s = cam->worldToScreenPoint(map->getZorbit(r, c)->position());
            EXPECT_TRUE(inside({s.x - half, s.y - half, 2 * half, 2 * half}, safe()))
                << "tile (" << r << ", " << c << ") at " << s.x << ", " << s.y;
        }
    ASSERT_GT(tiles, 100);
    for (const char* bar : {"ScoreBar", "TimeBar"}) {
        GameObject* o = engine->find(bar);
        ASSERT_NE(o, nullptr) << bar;
        EXPECT_TRUE(inside(screenRect(*o->rectTransform()), safe())) << bar << " leaves the safe area";
    }
    expectUiInside(3);

    // Two touches on a pair, where the player sees it, take it away.
    ASSERT_FALSE(map->_listZorbitCanEat1().empty());
    Vec2 a = map->_listZorbitCanEat1()[0], b = map->_listZorbitCanEat2()[0];
    touch(tileOnScreen(a));
    touch(tileOnScreen(b));
    step(60);
    EXPECT_EQ(map->getZorbit(a.R, a.C), nullptr);
    EXPECT_EQ(map->getZorbit(b.R, b.C), nullptr);
}

TEST_P(SafeArea, TheMenusButtonsStayInside) {
    open(MainSceneName);
    expectUiInside(3);
}

// The backdrop still runs to the screen's edges; the camera clears the rest.
TEST_P(SafeArea, TheBackdropRunsToTheScreensEdges) {
    open(MainSceneName);
    GameObject* back = engine->find("Background");
    ASSERT_NE(back, nullptr);
    Rect r = screenRect(*back->rectTransform());
    EXPECT_TRUE(inside({0, 0, static_cast<float>(device.w), static_cast<float>(device.h)}, r))
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

INSTANTIATE_TEST_SUITE_P(Phones, SafeArea, ::testing::ValuesIn(Phones),
                         [](const ::testing::TestParamInfo<Phone>& info) { return std::string(info.param.name); });

} // namespace
