/*
 * Drives the real gameplay scene without a renderer and checks that the board's number grid, its
 * tile views and its screen geometry stay in agreement. The fixture sets up the store and the
 * language, loads the scene, runs a frame and then takes the board from Map::ins. Tests either
 * send pointer events through screen points computed from the board's own geometry, or call the
 * board and tile methods directly. Grid changes, object names and drawing orders are checked at
 * once, while movement, animation and removal are checked after simulated time has run. GameConfig
 * and the sprite cache are shared static state, so tests that alter them put the old values back.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

// The GamePlay scene on an engine with no renderer: 540 × 960 pixels.
class BoardTest : public testing_support::GameFixture<> {
protected:
    Engine engine{EngineConfig{TWINPATH_ASSET_DIR, 11}};
    FixedServices services;
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    Map* map = nullptr;

    // The order matters. Tiles choose their picture set from the language while the board is being
    // built, so the services must be in place before the scene loads. Map::ins is read after a
    // frame has run, and a null map stops the test here rather than crashing it later.
    void SetUp() override {
        startGame(engine, store.get());
        services.language = "en";
        engine.setServices(&services);
        registerGamePlayScene(engine);
        engine.scenes().loadScene(GamePlaySceneName);
        step();
        map = Map::ins;
        ASSERT_NE(map, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the store and the engine are still alive
    // when the game lets go of them.
    void TearDown() override { stopGame(); }
    // A tap on the screen point where the centre of a cell's tile is drawn.
    Vec2f screenOf(const Vec2& cell) {
        // POS leaves out the board's vertical offset, so it is added before projecting. Cell (7,
        // 4) has POS x -9 and y -38; with the offset of 20 its tile is drawn at y -18.
        Vec3 p = map->POS(cell.R, cell.C);
        p.y += GameConfig::ValuePositionYBottom;
        Vec3 s = engine.mainCamera()->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    // Press and release are both sent before a frame runs, then two frames pass, so a caller sees
    // the board after it has reacted. Timing checks around a tap must allow for those two frames.
    void tap(Vec2f screen) {
        engine.input().pointerDown(screen);
        engine.input().pointerUp(screen);
        step(2);
    }
    // Every inner cell's view agrees with the kind grid.
    void expectViewsMatchTheGrid() {
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c) {
                // Empty cells are skipped, so this can also be called after pairs have been
                // removed. It does not check that an empty cell has no view.
                if (map->MAP.isEmpty(r, c)) continue;
                Zorbit* z = map->getZorbitClass(r, c);
                ASSERT_NE(z, nullptr) << r << "," << c;
                EXPECT_EQ(z->id, map->MAP.at(r, c)) << r << "," << c;
                EXPECT_EQ(z->POS, Vec2(r, c));
                EXPECT_EQ(z->gameObject()->name(), Zorbit::objectName(Vec2(r, c)));
            }
    }
};

TEST_F(BoardTest, GeometryOfTheWorkedExample) {
    EXPECT_EQ(Map::MAP_HEIGHT, 320);
    EXPECT_EQ(Map::MAP_WIDTH, 174);
    EXPECT_EQ(Map::CELL_WIDH, 18);
    EXPECT_EQ(Map::CELL_HEIGHT, 18);
    EXPECT_EQ(Map::MIN_X, -90);
    EXPECT_EQ(Map::MIN_Y, -164);
    // x is MIN_X plus 18 a column plus half a cell: -90 + 18 + 9 = -63. y is MIN_Y plus 18 a row
    // with no half cell: -164 + 18 = -146. z grows by 0.1 a row, so row 15 has 1.5.
    EXPECT_EQ(map->POS(1, 1), (Vec3{-63, -146, 0.1f}));
    EXPECT_EQ(map->POS(15, 8), (Vec3{63, 106, 1.5f}));
    EXPECT_EQ(map->POS(0, 0), (Vec3{-81, -164, 0}));
}

TEST_F(BoardTest, ScreenShapeSetsTheBoardOffset) {
    struct Case { float aspect; float offset; };
    for (Case c : {Case{0.5f, 22}, Case{0.5005f, 22}, Case{0.5625f, 20}, Case{0.45f, 32}, Case{0.75f, 21},
                   Case{0.42857143f, 36}}) {
        // awake writes its result into this static, so it starts from 20 for each shape and no
        // case can pass on the value left by the one before. Aspects 0.5 and 0.5005 expect the
        // same 22: a slightly uneven window still counts as the same shape.
        GameConfig::ValuePositionYBottom = 20.f;
        engine.mainCamera()->setAspectOverride(c.aspect);
        LogCapture capture;
        map->awake();
        EXPECT_FLOAT_EQ(GameConfig::ValuePositionYBottom, c.offset) << "aspect " << c.aspect;
        EXPECT_TRUE(capture.contains("MAP_DATA: cameraAspect ")) << "aspect " << c.aspect;
    }
    // Puts the shared offset and the 9:16 shape back, then checks the full log line for that
    // shape.
    GameConfig::ValuePositionYBottom = 20.f;
    engine.mainCamera()->setAspectOverride(0.5625f);
    LogCapture capture;
    map->awake();
    EXPECT_TRUE(capture.contains("MAP_DATA: cameraAspect 0.5625 : Size : 9:16"));
}

TEST_F(BoardTest, TapsMapToTheCellUnderThem) {
    for (Vec2 cell : {Vec2(1, 1), Vec2(15, 8), Vec2(7, 4), Vec2(1, 8), Vec2(15, 1)}) {
        EXPECT_EQ(map->cellAt(screenOf(cell), 540, 960), cell) << cell.key();
        // 0.45 of a cell is 24.3 pixels, and half a cell is 27, so this point up and left of the
        // centre is still 2.7 pixels inside the tile.
        Vec2f inside = screenOf(cell) + Vec2f{-0.45f * 18 * 3, 0.45f * 18 * 3}; // 3 pixels a unit
        EXPECT_EQ(map->cellAt(inside, 540, 960), cell) << "near the corner of " << cell.key();
    }
    // Just below the lower edge of row 1's tiles is row 0.
    Vec2f below = screenOf(Vec2(1, 3)) - Vec2f{0, 9 * 3 + 1};
    // The point is 28 pixels under the centre, one more than half a cell. Row 0 is reported as it
    // is, not pulled back to row 1.
    EXPECT_EQ(map->cellAt(below, 540, 960).R, 0);
    // Far off the board, and not finite.
    EXPECT_LT(map->cellAt({-5000, 480}, 540, 960).C, 0);
    // A screen of no size gives no finite position, and the smallest 32-bit integer stands for
    // that. Callers must check the range before using the result as an index.
    EXPECT_EQ(map->cellAt({270, 480}, 0, 0).C, std::numeric_limits<int32_t>::min());
}

TEST_F(BoardTest, TheDealFillsTheBoardWithNamedOrderedTiles) {
    EXPECT_EQ(map->mapState, MapState::playing);
    EXPECT_FALSE(map->checking_paire);
    expectViewsMatchTheGrid();
    // 15 rows of 8 columns, with no cell left empty by the deal.
    EXPECT_EQ(map->numberZorbitRemain, 120);
    struct Order { Vec2 cell; int plate, picture; };
    // The plate's order is 30 × (15 - row) + 2 × column, and the picture is one above it. For (1,
    // 8) that is 420 + 16 = 436 and 437. Lower rows therefore draw over higher ones, and a picture
    // never shares an order with its plate.
    for (Order o : {Order{{15, 1}, 2, 3}, Order{{15, 8}, 16, 17}, Order{{1, 1}, 422, 423}, Order{{1, 8}, 436, 437}}) {
        Zorbit* z = map->getZorbitClass(o.cell.R, o.cell.C);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->back->getComponent<SpriteRenderer>()->sortingOrder, o.plate) << o.cell.key();
        EXPECT_EQ(z->gameObject()->getComponent<SpriteRenderer>()->sortingOrder, o.picture) << o.cell.key();
    }
    // The picture fills 95% of a cell: 128-pixel pictures at 100 pixels a unit.
    Zorbit* z = map->getZorbitClass(7, 4);
    // The wanted size is 17.1 units and the picture is 1.28 units wide, so the scale is about
    // 13.36.
    EXPECT_NEAR(z->_localScale.x, 18 * 0.95f / 1.28f, 1e-4f);
    Vec3 world = z->gameObject()->position();
    EXPECT_EQ(world, (Vec3{map->POS(7, 4).x, map->POS(7, 4).y + 20, map->POS(7, 4).z}));
}

TEST_F(BoardTest, PictureSetFollowsTheClassicChoice) {
    // Only the set in use is read when the board is built.
    auto cachedSets = [] {
        // The first letter of a sprite's name tells its set, so the set of first letters shows
        // which sets have been loaded.
        std::set<char> sets;
        for (const Sprite* s : Zorbit::_spritesData) sets.insert(s->name[0]);
        return sets;
    };
    EXPECT_EQ(cachedSets(), std::set<char>{'h'});
    Zorbit* z = map->getZorbitClass(7, 4);
    int kind = z->id;
    EXPECT_EQ(z->gameObject()->getComponent<SpriteRenderer>()->sprite->name, "h" + std::to_string(kind));
    EXPECT_EQ(Save::getItemTheme(), 10) << "not released: the classic art is switched off";
    services.language = "vi";
    // Chooses the picture again for the same kind: the number in the name stays and only the
    // letter changes with the language.
    z->reloadUI();
    EXPECT_EQ(z->gameObject()->getComponent<SpriteRenderer>()->sprite->name, "c" + std::to_string(kind));
    EXPECT_EQ(cachedSets(), (std::set<char>{'c', 'h'})) << "the other set joins the cache when a tile needs it";

    // A picture of 36 × 36 units on 18-unit cells.
    Sprite big{"c7", 0, 3600, 3600};
    auto saved = Zorbit::_spritesData;
    // The cache is replaced by one local sprite, so the lookup can find nothing else. The saved
    // cache must go back before the test ends, or it would hold a pointer to a dead local. EXPECT
    // checks carry on after a failure, so the restoring line is still reached.
    Zorbit::_spritesData = {&big};
    z->id = 7;
    z->reloadUI();
    // 3600 pixels at 100 a unit are 36 units, and 17.1 / 36 = 0.475. Large pictures are shrunk by
    // the same rule that enlarges small ones.
    EXPECT_NEAR(z->_localScale.x, 0.475f, 1e-6f);
    EXPECT_NEAR(z->_localScale.y, 0.475f, 1e-6f);
    EXPECT_EQ(Zorbit::GetSprite("c7"), &big);
    // The whole name must match: "c7" is not accepted for "c70".
    EXPECT_EQ(Zorbit::GetSprite("c70"), nullptr);
    Zorbit::_spritesData = saved;
}

TEST(ClassicItem, LanguageModelAndTheStoredTheme) {
    Engine engine;
    FixedServices os;
    engine.setServices(&os);
    auto store = Prefs::openInMemory();
    Save::setStore(store.get());
    struct Case { const char* lang; const char* model; bool classic; };
    // Each language is paired with both models, which shows that the model does not change the
    // answer here.
    for (Case c : {Case{"vi", "Pixel 7", true}, Case{"en", "Pixel 7", false}, Case{"en", "Laptop", false},
                   Case{"vi", "Laptop", true}}) {
        os.language = c.lang;
        os.model = c.model;
        EXPECT_EQ(GameConfig::UseClassicItem(engine), c.classic) << c.lang << " " << c.model;
    }
    EXPECT_EQ(store->getInt("ItemTheme"), 10);
    // Save was given a plain pointer to the local store, so it is detached before the store is
    // destroyed.
    Save::setStore(nullptr);
}

TEST_F(BoardTest, SlidingATileRenamesAndReordersItAtOnce) {
    Zorbit* z = map->getZorbitClass(15, 1);
    GameObject* obj = z->gameObject();
    // Empties the target cell, so that the tile from the top row has a free place to go to.
    map->RemoveZorbit(Vec2(3, 5));
    ASSERT_TRUE(map->changeZorbit(obj, z, Vec2(3, 5), 0.1f));
    EXPECT_EQ(obj->name(), "zorbit_clone_3_5");
    // Row 3, column 5 gives 30 × 12 + 10 = 370. The order belongs to the new cell although the
    // tile is still on its way there.
    EXPECT_EQ(z->back->getComponent<SpriteRenderer>()->sortingOrder, 370);
    EXPECT_EQ(obj->getComponent<SpriteRenderer>()->sortingOrder, 371);
    EXPECT_EQ(map->MAP.at(3, 5), z->id);
    EXPECT_EQ(map->getZorbit(3, 5), obj);
    EXPECT_FALSE(map->changeZorbit(obj, z, Vec2(3, 5), 0.1f)) << "already there";
    // Runs past the 0.1 given for the slide. The grid, the name and the order were final at once;
    // the position is the part that takes time.
    run(0.2);
    EXPECT_NEAR(obj->position().y, map->POS(3, 5).y + 20, 1e-3f);
}

TEST_F(BoardTest, SelectionTintsAndOneGlow) {
    Zorbit* z = map->getZorbitClass(5, 5);
    auto* picture = z->gameObject()->getComponent<SpriteRenderer>();
    auto* plate = z->back->getComponent<SpriteRenderer>();
    z->DeSelect(); // nothing to undo: only the tints
    EXPECT_EQ(picture->color, Color::white());
    z->Select();
    // The second call must change nothing: the count below would find two glows if selecting were
    // not idempotent.
    z->Select();
    EXPECT_EQ(picture->color, (Color{0.7372549f, 1.0f, 0.76862746f, 1.0f}));
    EXPECT_EQ(plate->color, (Color{0.47843137f, 0.47843137f, 0.47843137f, 0.88235295f}));
    int glows = 0;
    for (size_t i = 0; i < z->gameObject()->childCount(); ++i) glows += z->gameObject()->child(i)->name() == "Select";
    EXPECT_EQ(glows, 1);
    EXPECT_EQ(z->selectParticle()->localPosition(), (Vec3{0, 0, 0}));
    z->DeSelect();
    // The glow is looked for after a frame has passed, while the tints are set back by DeSelect
    // itself.
    step();
    EXPECT_EQ(z->selectParticle(), nullptr);
    EXPECT_EQ(plate->color, Color::white());
}

TEST_F(BoardTest, HintRepeatsUntilRemoved) {
    step(); // the tile views start
    Zorbit* z = map->getZorbitClass(6, 6);
    Animator* a = z->animator();
    ASSERT_NE(a, nullptr);
    z->Hint();
    step();
    EXPECT_EQ(a->currentStateName(), "Hint");
    run(1.0); // the hint has played once and begun again
    EXPECT_EQ(a->currentStateName(), "Hint");
    z->RemoveHint();
    step(2);
    EXPECT_FALSE(z->isHint());
    EXPECT_EQ(a->currentStateName(), "ItemDefault");
    run(1.0);
    EXPECT_EQ(a->currentStateName(), "ItemDefault");

    z->Hint();
    // RemoveHint has no effect on an inactive object, so code that hides a tile before clearing
    // its hint will find the hint still set.
    z->gameObject()->setActive(false);
    z->RemoveHint();
    EXPECT_TRUE(z->isHint()) << "an inactive view keeps its hint";
}

TEST_F(BoardTest, TapsSelectAndAMatchedPairGoes) {
    // Put two tiles of one kind side by side in the top row.
    Zorbit* a = map->getZorbitClass(15, 1);
    Zorbit* b = map->getZorbitClass(15, 2);
    // This overload takes a kind instead of a view: b stays in its cell and takes a's kind, which
    // makes a sure pair whatever was dealt.
    map->changeZorbit(b, a->id, Vec2(15, 2));
    int kind = a->id;
    tap(screenOf(Vec2(15, 1)));
    EXPECT_EQ(map->POS1, Vec2(15, 1));
    tap(screenOf(Vec2(15, 1))); // the same tile again: deselected
    EXPECT_FALSE(map->POS1);

    tap(screenOf(Vec2(15, 1)));
    tap(screenOf(Vec2(15, 2)));
    EXPECT_EQ(map->mapState, MapState::eating);
    EXPECT_TRUE(map->checking_paire);
    EXPECT_EQ(map->_typeEatAnimation(), "horizontal");
    float before = map->currentTime;
    tap(screenOf(Vec2(10, 4))); // locked: ignored, and the clock holds for that frame
    // The bound is 3.5 frames at 60 a second, about 0.058, against the two frames that tap runs.
    EXPECT_LT(map->currentTime - before, 3.5f / 60.f);
    // The cells empty first. The board unlocks, and the selection, path and count are settled,
    // within the 0.2 that follows, so code must not take an empty cell to mean that the turn is
    // over.
    run(0.45);
    EXPECT_TRUE(map->MAP.isEmpty(15, 1));
    EXPECT_TRUE(map->MAP.isEmpty(15, 2));
    run(0.2);
    EXPECT_EQ(map->mapState, MapState::playing);
    EXPECT_FALSE(map->POS1);
    EXPECT_FALSE(map->POS2);
    EXPECT_TRUE(map->_lPath().empty());
    EXPECT_EQ(map->numberZorbitRemain, 118);
    (void)kind;
    expectViewsMatchTheGrid();
}

TEST_F(BoardTest, AMismatchClearsTheSelection) {
    Vec2 p1(15, 1), p2(15, 2);
    // The deal may put equal kinds next to each other, so the second tile moves one column on if
    // needed. If that one matches too, the assertion stops the test instead of letting it remove a
    // pair.
    if (map->MAP.at(p1) == map->MAP.at(p2)) p2 = Vec2(15, 3);
    ASSERT_NE(map->MAP.at(p1), map->MAP.at(p2));
    tap(screenOf(p1));
    tap(screenOf(p2));
    EXPECT_FALSE(map->POS1);
    EXPECT_FALSE(map->POS2);
    EXPECT_EQ(map->mapState, MapState::playing);
    EXPECT_EQ(map->getZorbitClass(p1.R, p1.C)->selectParticle(), nullptr);
    run(0.3); // after the short red cue of the miss
    EXPECT_EQ(map->getZorbitClass(p1.R, p1.C)->gameObject()->getComponent<SpriteRenderer>()->color, Color::white());
}

TEST_F(BoardTest, ADisappearingTileCannotBeSelected) {
    Zorbit* z = map->getZorbitClass(8, 3);
    z->setState(Const::StateDisappearing);
    map->Select(Vec2(8, 3));
    EXPECT_FALSE(map->POS1);
    // Select must reject a cell outside the grid before indexing with it, and must ignore a cell
    // that holds no tile.
    map->Select(Vec2(40, -3)); // off the board
    map->Select(Vec2(0, 3));   // the empty ring
    EXPECT_FALSE(map->POS1);
}

TEST_F(BoardTest, ASingleTileEatsItselfAway) {
    step(); // the views start
    Zorbit* z = map->getZorbitClass(9, 5);
    // The reference turns false once the object is destroyed. The plain pointer z gives no such
    // sign and must not be used after the removal.
    Ref<GameObject> obj = z->gameObject()->ref();
    z->Eat();
    EXPECT_EQ(z->getState(), Const::StateDisappearing);
    EXPECT_EQ(map->mapState, MapState::eating);
    step();
    EXPECT_EQ(z->animator()->currentStateName(), "Dissapear");
    run(0.45);
    EXPECT_FALSE(obj);
    EXPECT_TRUE(map->MAP.isEmpty(9, 5));
    EXPECT_EQ(map->mapState, MapState::playing);
    // The cell empties and play resumes before the count is checked: 120 - 1 = 119 is expected
    // after this further wait.
    run(0.2);
    EXPECT_EQ(map->numberZorbitRemain, 119);
}

TEST_F(BoardTest, ShuffleKeepsViewsAndGridTogether) {
    // A multiset keeps duplicates, so comparing before and after proves that the shuffle moved
    // kinds about without adding, losing or changing one.
    std::multiset<int> kinds;
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c) kinds.insert(map->MAP.at(r, c));
    // A count other than zero, so that the check below shows RandomMap clearing it.
    map->_numberResetMap = 7;
    map->RandomMap();
    EXPECT_EQ(map->_numberResetMap, 0);
    EXPECT_FALSE(map->_isResetting);
    std::multiset<int> after;
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c) after.insert(map->MAP.at(r, c));
    EXPECT_EQ(after, kinds);
    expectViewsMatchTheGrid();

    // With one tile left nothing can be shuffled: the board is stuck.
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c)
            if (!(r == 4 && c == 4)) map->RemoveZorbit(Vec2(r, c));
    map->_resetMap();
    EXPECT_TRUE(map->_isGameOver);
    // The game-over flag is set by the call itself, while the recover dialog's state is looked for
    // some frames later.
    step(3);
    EXPECT_EQ(map->mapState, MapState::dialog_recover);
}

} // namespace
