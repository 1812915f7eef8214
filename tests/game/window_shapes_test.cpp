// Every window shape from the smallest to a wide desktop: each tile is tapped
// at its centre into its own cell, no button lies over the board, nothing
// sticks out of the window, and the menu's buttons leave the level strip free.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "support/capture_device.h"
#include "support/window_shapes.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

using testing_support::Shape;
using testing_support::Shapes;
using testing_support::screenRect;


bool inside(const Rect& r, float w, float h) { return r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= w + 0.5f && r.y + r.h <= h + 0.5f; }


// Visits the parent first, then its children, depth first. An inactive object ends the walk there
// with its whole subtree, so testing activeSelf() is enough: every ancestor below the starting
// object has passed the same test.
void forEachObject(GameObject* o, const std::function<void(GameObject&)>& visit) {
    if (!o->activeSelf()) return;
    visit(*o);
    for (size_t i = 0; i < o->childCount(); ++i) forEachObject(o->child(i), visit);
}
// Takes in the persistent scene as well as the active one, so objects that outlive a scene change
// are measured too. There may be no active scene, hence the null test.
void forEachObject(Engine& e, const std::function<void(GameObject&)>& visit) {
    for (Scene* s : {e.scenes().activeScene(), &e.scenes().persistentScene()})
        if (s)
            for (size_t i = 0; i < s->rootCount(); ++i) forEachObject(s->root(i), visit);
}

// The engine gets a plain pointer to the device and the game one to the store, while the fixture
// owns both. They are declared so that both still exist when TearDown() releases the engine.
class WindowShapes : public testing_support::GameFixture<::testing::TestWithParam<Shape>> {
protected:
    testing_support::CaptureDevice device;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Prefs> store = Prefs::openInMemory();

    void SetUp() override { startGame(store.get()); }
    // The device has its size before the engine sees it, so the scene is laid out for this shape
    // from the start. The scenes must be registered before loadScene() asks for one by name.
    void open(const std::string& scene) {
        device.w = GetParam().w;
        device.h = GetParam().h;
        store->setInt(HowToPlay::SeenKey, 1); // a returning player: no first-start card over the menu
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 3});
        setRunning(engine.get());
        engine->setRenderDevice(&device);
        registerGamePlayScene(*engine);
        registerMainScene(*engine);
        engine->scenes().loadScene(scene);
        step(3);
    }
    void TearDown() override {
        stopGame();
        engine.reset();
    }
};

TEST_P(WindowShapes, EveryTileIsTappedIntoItsCellAndNoButtonLiesOverTheBoard) {
    GameStatic::LoadNewGameRegular();
    open(GamePlaySceneName);
    Map* map = Map::ins;
    ASSERT_NE(map, nullptr);
    Camera* cam = engine->mainCamera();
    ASSERT_NE(cam, nullptr);
    Rect view = engine->viewport();
    // World units divided by units per pixel give pixels: a cell of 32 units at 0.5 units per
    // pixel would be 64 pixels wide.
    float cellPx = static_cast<float>(Map::CELL_WIDH) / cam->unitsPerPixel();
    // The box starts inside out, so the first tile replaces all four edges and later ones only
    // widen it.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    int tiles = 0;
    for (int r = 0; r < map->row; ++r)
        for (int c = 0; c < map->col; ++c) {
            GameObject* tile = map->getZorbit(r, c);
            if (!tile) continue;
            ++tiles;
            Vec3 s = cam->worldToScreenPoint(tile->position());
            // cellAt() gets a point measured from the view's own corner, so the view's left edge
            // and the bottom inset come off the screen point first.
            Vec2 hit = map->cellAt({s.x - view.x, s.y - engine->insetBottom()}, view.w, view.h);
            EXPECT_EQ(hit.R, r) << "tile (" << r << ", " << c << ") at " << s.x << ", " << s.y;
            EXPECT_EQ(hit.C, c) << "tile (" << r << ", " << c << ") at " << s.x << ", " << s.y;
            // The projected position is the tile's centre, so the tile reaches half a cell to each
            // side.
            x0 = std::min(x0, s.x - cellPx / 2);
            x1 = std::max(x1, s.x + cellPx / 2);
            y0 = std::min(y0, s.y - cellPx / 2);
            y1 = std::max(y1, s.y + cellPx / 2);
        }
    // Without tiles the loop above would check nothing and the box would stay inside out, so this
    // stops the test before the overlap checks use it.
    ASSERT_GT(tiles, 100);
    Rect board{x0, y0, x1 - x0, y1 - y0};
    EXPECT_TRUE(inside(board, view.w, static_cast<float>(device.h))) << "the board is cut off";
    int buttons = 0;
    forEachObject(*engine, [&](GameObject& o) {
        auto* b = o.getComponent<Button>();
        if (!b || !o.rectTransform() || !o.rectTransform()->canvas()) return;
        ++buttons;
        Rect r = screenRect(*o.rectTransform());
        EXPECT_FALSE(r.overlaps(board)) << o.name() << " lies over the board";
        EXPECT_TRUE(inside(r, static_cast<float>(device.w), static_cast<float>(device.h))) << o.name() << " is cut off";
    });
    EXPECT_GE(buttons, 3); // hint, pause, shuffle at least
    // The bars' texts (level, score, moves) are whole on the screen too.
    forEachObject(*engine, [&](GameObject& o) {
        auto* t = o.getComponent<Text>();
        if (!t || t->text.empty() || !o.rectTransform() || !o.rectTransform()->canvas()) return;
        EXPECT_TRUE(inside(screenRect(*o.rectTransform()), static_cast<float>(device.w), static_cast<float>(device.h)))
            << "\"" << t->text << "\" is cut off";
    });
}

TEST_P(WindowShapes, TheMenusButtonsLeaveTheLevelStripFree) {
    open(MainSceneName);
    GameObject* levels = engine->find("Levels");
    ASSERT_NE(levels, nullptr);
    Rect strip = screenRect(*levels->rectTransform());
    int others = 0;
    forEachObject(*engine, [&](GameObject& o) {
        auto* b = o.getComponent<Button>();
        if (!b || !o.rectTransform() || !o.rectTransform()->canvas()) return;
        // The walk starts at the button itself and climbs to the root. The return leaves the
        // visitor, so a button anywhere under Levels is neither counted nor compared with the
        // strip.
        for (GameObject* p = &o; p; p = p->parent())
            if (p == levels) return; // the level buttons themselves
        ++others;
        Rect r = screenRect(*o.rectTransform());
        EXPECT_FALSE(r.overlaps(strip)) << o.name() << " covers the strip";
        EXPECT_TRUE(inside(r, static_cast<float>(device.w), static_cast<float>(device.h))) << o.name() << " is cut off";
    });
    EXPECT_GE(others, 2);
}

// Takes two snapshots one second apart, after eight seconds of walking, and compares them by
// creature.
TEST_P(WindowShapes, TheMenusCreaturesWalkAcrossAndNoneWaitsInView) {
    open(MainSceneName);
    GameObject* walkers = engine->find("MainSceneUI");
    ASSERT_NE(walkers, nullptr);
    const Rect window{0, 0, static_cast<float>(device.w), static_cast<float>(device.h)};
    // Where each creature the player can see stands, on screen.
    auto seen = [&] {
        std::vector<std::pair<Animal*, Vec2f>> out;
        std::vector<Animal*> all;
        walkers->getComponentsInChildren(all);
        for (Animal* a : all) {
            Image* img = a->gameObject()->getComponent<Image>();
            Rect r = screenRect(*a->gameObject()->rectTransform());
            bool drawn = img && img->isActiveAndEnabled() && img->color.a > 0 && r.overlaps(window);
            // With a TimeLive of 20 and a MainSceneUI::TimeLive of 15, a creature counts as set
            // off once its _time reaches 5.
            bool setOff = a->_time >= a->TimeLive - MainSceneUI::TimeLive;
            if (!setOff) {
                EXPECT_FALSE(drawn) << "a creature that has not set off shows at " << r.x << "," << r.y;
            }
            if (drawn) out.emplace_back(a, r.center());
        }
        return out;
    };
    for (int i = 0; i < 8 * 60; ++i) engine->frame(1.0 / 60.0);
    auto before = seen();
    for (int i = 0; i < 60; ++i) engine->frame(1.0 / 60.0);
    auto after = seen();
    EXPECT_GE(after.size(), 2u) << "creatures walk across the menu";
    for (size_t i = 0; i < after.size(); ++i) {
        for (size_t j = i + 1; j < after.size(); ++j) {
            EXPECT_GT((after[i].second - after[j].second).length(), 2.f) << "two creatures stand on one spot";
        }
        // Creatures are matched by address, which is only compared. One that came into view during
        // the last second has no earlier position and is passed over.
        for (const auto& [a, at] : before) {
            if (a != after[i].first) continue;
            EXPECT_GT((after[i].second - at).length(), 2.f) << "a creature stands still";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowShapes, ::testing::ValuesIn(Shapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return testing_support::shapeName(info.param); });

} // namespace
