/*
 * Checks how a matched path is drawn on the real board: which line pieces appear, where they sit,
 * how they slide in and vanish, and how the two matched tiles move meanwhile. The first two tests
 * call the path system directly with hand-written cells, while the last selects tiles so that the
 * board finds the path itself. Pieces are found as children of the board that carry a line
 * renderer, so one test must clear them between cases. Timings are counted in frames, 60 to a
 * second.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/renderers.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/presentation/path_system.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

class PathDrawingTest : public testing_support::GameFixture<> {
protected:
    Engine engine{EngineConfig{TWINPATH_ASSET_DIR, 4}};
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    Map* map = nullptr;
    PathSystem* paths = nullptr;
    void SetUp() override {
        startGame(engine, store.get());
        // A new game is set up before the scene loads, so the board starts without passing through
        // the menu.
        GameStatic::LoadNewGameRegular();
        registerGamePlayScene(engine);
        engine.scenes().loadScene(GamePlaySceneName);
        step(2);
        map = Map::ins;
        paths = map->pathSystem;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use paths
        // without checking it.
        ASSERT_NE(paths, nullptr);
    }
    void TearDown() override { stopGame(); }
    // The line pieces under the board, by name, in creation order.
    std::vector<GameObject*> pieces() {
        std::vector<GameObject*> out;
        GameObject* board = map->gameObject();
        // A piece already marked for destruction can still be a child of the board, so it is left
        // out.
        for (size_t i = 0; i < board->childCount(); ++i)
            if (board->child(i)->getComponent<LineRenderer>() && !board->child(i)->isDestroying()) out.push_back(board->child(i));
        return out;
    }
    std::vector<std::string> names() {
        std::vector<std::string> n;
        for (GameObject* p : pieces()) n.push_back(p->name());
        return n;
    }
};

TEST_F(PathDrawingTest, EachCellOfThePathGetsItsPiece) {
    // Cells are (row, column) and a higher row is further up. Each inner cell gets a piece: in the
    // first case (5,3) runs straight along its row, (5,4) joins its left neighbour to row 6 above,
    // and (6,4) runs straight up. Two cells have no inner cell and share one short piece; a single
    // cell draws nothing. Row 0 lies outside the board, yet a path may pass through it.
    struct Case { std::vector<Vec2> path; std::vector<std::string> names; };
    const Case cases[] = {
        {{Vec2(5, 2), Vec2(5, 3), Vec2(5, 4), Vec2(6, 4), Vec2(7, 4)}, {"Long_H", "Left_Up", "Long_V"}},
        {{Vec2(4, 4), Vec2(3, 4), Vec2(3, 5)}, {"Right_Up"}},
        {{Vec2(2, 3), Vec2(2, 4)}, {"Short_H"}},
        {{Vec2(2, 3), Vec2(3, 3)}, {"Short_V"}},
        {{Vec2(1, 2), Vec2(0, 2), Vec2(0, 3), Vec2(1, 3)}, {"Right_Up", "Left_Up"}},
        {{Vec2(6, 6)}, {}},
    };
    for (const Case& c : cases) {
        paths->draw(c.path, false);
        EXPECT_EQ(names(), c.names) << c.path.size() << " cells";
        // Cleared at once, so the next case sees only its own pieces. pieces() returns a separate
        // list, so the board's children can go while it is walked.
        for (GameObject* p : pieces()) engine.destroyImmediate(p);
    }
}

TEST_F(PathDrawingTest, PiecesSitOnTheCellsSlideInAndGoAfterHalfASecond) {
    paths->draw({Vec2(2, 3), Vec2(2, 4)}, false);
    ASSERT_EQ(pieces().size(), 1u);
    LineRenderer* line = pieces()[0]->getComponent<LineRenderer>();
    Vec3 a = map->POS(2, 3), b = map->POS(2, 4);
    // The short piece is centred between the two cells and reaches 9 units to each side, 20 units
    // above the cells' own height.
    float midX = 0.5f * a.x + 0.5f * b.x;
    ASSERT_EQ(line->positions.size(), 2u);
    EXPECT_FLOAT_EQ(line->positions[0].x, midX - 9);
    EXPECT_FLOAT_EQ(line->positions[1].x, midX + 9);
    EXPECT_FLOAT_EQ(line->positions[0].y, a.y + 20);
    EXPECT_EQ(line->textureOffset.x, 1.f) << "hidden at first";
    std::vector<float> offsets;
    for (int i = 0; i < 20; ++i) {
        step();
        if (pieces().empty()) break;
        float o = pieces()[0]->getComponent<LineRenderer>()->textureOffset.x;
        // Only changes are kept, as the offset moves in steps and stays the same for several
        // frames. The second distinct value is 0.8 and the last is 0, when the piece is fully in.
        if (offsets.empty() || offsets.back() != o) offsets.push_back(o);
    }
    ASSERT_GE(offsets.size(), 5u);
    EXPECT_NEAR(offsets[1], 0.8f, 1e-5f);
    EXPECT_NEAR(offsets.back(), 0.0f, 1e-5f);
    // With the 20 frames above this makes 40, about 0.67 s, which is past the half second.
    step(20); // 0.5 s after it was drawn
    EXPECT_TRUE(pieces().empty());
    EXPECT_THROW(paths->drawPath({0, 0, 0}, static_cast<PathType>(9)), std::out_of_range);
}

TEST_F(PathDrawingTest, StraightPairsSlideTogetherAndBentOnesSwell) {
    // Two tiles of a kind side by side: a straight path, the tiles meet halfway.
    Zorbit* a = map->getZorbitClass(15, 1);
    Zorbit* b = map->getZorbitClass(15, 2);
    map->changeZorbit(b, a->id, Vec2(15, 2));
    // Positions and scale are taken before the selection, because the second Select starts the
    // tween that changes them.
    float x1 = a->gameObject()->position().x, x2 = b->gameObject()->position().x;
    Vec3 scale = a->gameObject()->localScale();
    map->Select(Vec2(15, 1));
    map->Select(Vec2(15, 2));
    EXPECT_EQ(names(), std::vector<std::string>{"Short_H"});
    EXPECT_FALSE(a->back->activeSelf()) << "the plates go at once";
    step(18); // 0.3 s of the 1 s tween
    float mid = (x1 + x2) * 0.5f;
    // The ease-out covers 1 - 2^(-10t) of the way: at t = 0.3 that is 1 - 1/8, so the tile has
    // gone 87.5% of the distance to the middle.
    EXPECT_NEAR(a->gameObject()->position().x, x1 + (mid - x1) * (1 - std::pow(2.f, -3.f)), 0.3f);
    EXPECT_LT(a->gameObject()->localScale().x, scale.x * 1.01f);

    // A bent pair: both tiles swell.
    step(30);
    Zorbit* c = map->getZorbitClass(14, 1);
    Zorbit* d = map->getZorbitClass(13, 2);
    ASSERT_TRUE(c && d);
    // (13,1) and (14,2) are the two corners between the tiles. With both emptied, the pair can be
    // joined with a single bend whichever way the path goes.
    map->RemoveZorbit(Vec2(13, 1));
    map->changeZorbit(d, c->id, Vec2(13, 2));
    map->RemoveZorbit(Vec2(14, 2));
    Vec3 before = c->gameObject()->localScale();
    map->Select(Vec2(14, 1));
    map->Select(Vec2(13, 2));
    // Confirms that the path was taken as a bent one before the swelling is measured.
    ASSERT_EQ(map->_typeEatAnimation(), "checkL");
    step(18);
    EXPECT_GT(c->gameObject()->localScale().x, before.x * 1.3f);
}

} // namespace
