// The lab's simple player, on small boards made by hand and on dealt ones.
#include <gtest/gtest.h>

#include <vector>

#include "game/board/path_search.h"
#include "game/level/game_config.h"
#include "lab/player_model.h"

namespace {

using game::BoardGrid;
using game::ConstraintData;
using game::Vec2;

// A board of 5 by 5 inner cells holding the given tiles ({row, col, kind}).
BoardGrid smallBoard(std::initializer_list<std::array<int, 3>> tiles) {
    BoardGrid grid(7, 7);
    for (auto& t : tiles) grid.set(t[0], t[1], t[2]);
    return grid;
}

struct Taken {
    BoardGrid before;
    Vec2 a, b;
};

TEST(PlayerModel, ClearsAnEasyBoardInTimeWithoutReshuffles) {
    BoardGrid grid = smallBoard({{1, 1, 0}, {1, 2, 0}, {3, 3, 1}, {3, 5, 1}, {5, 1, 2}, {1, 5, 2}});
    lab::LevelRun run = lab::playBoard(grid, {}, 1, 7);
    EXPECT_TRUE(run.won);
    EXPECT_EQ(run.pairs, 3);
    EXPECT_EQ(run.reshuffles, 0);
    EXPECT_GT(run.seconds, 3 * lab::PlayerEffort{}.baseSeconds);
    EXPECT_LT(run.seconds, 60);
}

TEST(PlayerModel, TakesOnlyPairsThePathRulesJoin) {
    // Kind 0 in the middle, walled in by kinds 1 and 2, and once more in a
    // corner: the player has to open the wall before it can take kind 0.
    BoardGrid walled = smallBoard({{3, 3, 0}, {1, 1, 0}, {2, 3, 1}, {4, 3, 1}, {3, 2, 2}, {3, 4, 2}});
    std::vector<Taken> taken;
    auto record = [&](const BoardGrid& before, const Vec2& a, const Vec2& b) { taken.push_back({before, a, b}); };
    lab::LevelRun run = lab::playBoard(walled, {}, 1, 3, {}, record);
    ASSERT_TRUE(run.won);
    ASSERT_EQ(taken.size(), 3u);
    for (const Taken& t : taken) {
        ASSERT_EQ(t.before.at(t.a), t.before.at(t.b));
        if (t.before.at(t.a) != 0) continue;
        int open = 0;
        for (Vec2 n : {Vec2(2, 3), Vec2(4, 3), Vec2(3, 2), Vec2(3, 4)}) open += t.before.isEmpty(n) ? 1 : 0;
        EXPECT_GT(open, 0) << "kind 0 taken while still walled in";
    }
    EXPECT_NE(taken.front().before.at(taken.front().a), 0);

    // On a full dealt board, packing downwards after each removal: every pair
    // taken is one of a kind that a path of at most two turns joins.
    std::vector<ConstraintData> down{ConstraintData(game::Const::DirectionDown, Vec2(1, 1), Vec2(15, 8))};
    BoardGrid full(game::GameConfig::MapStartRow, game::GameConfig::MapStartCol);
    for (int32_t r = 1; r <= 15; ++r)
        for (int32_t c = 1; c <= 8; ++c) full.set(r, c, ((r - 1) * 8 + (c - 1)) / 2 % 36);
    taken.clear();
    lab::LevelRun dealt = lab::playBoard(full, down, 60, 11, {}, record);
    EXPECT_EQ(dealt.pairs, static_cast<int32_t>(taken.size()));
    EXPECT_GT(dealt.pairs, 30);
    for (const Taken& t : taken) {
        EXPECT_EQ(t.before.at(t.a), t.before.at(t.b));
        game::PathRecord path;
        EXPECT_TRUE(game::PathSearch(t.before, path).checkPaired(t.a, t.b, false))
            << "(" << t.a.R << "," << t.a.C << ") (" << t.b.R << "," << t.b.C << ")";
    }
}

TEST(PlayerModel, ASeedFixesTheRun) {
    std::vector<ConstraintData> left{ConstraintData(game::Const::DirectionLeft, Vec2(1, 1), Vec2(15, 8))};
    auto same = [](const lab::LevelRun& x, const lab::LevelRun& y) {
        return x.won == y.won && x.seconds == y.seconds && x.pairs == y.pairs && x.reshuffles == y.reshuffles;
    };
    lab::LevelRun first = lab::playLevel(left, 80, lab::runSeed(80, 0));
    EXPECT_TRUE(same(first, lab::playLevel(left, 80, lab::runSeed(80, 0))));
    EXPECT_FALSE(same(first, lab::playLevel(left, 80, lab::runSeed(80, 1))));
    EXPECT_NE(lab::runSeed(80, 1), lab::runSeed(81, 0));
    EXPECT_NE(lab::runSeed(1, 2), lab::runSeed(2, 1));
}

} // namespace
