// The search against an independent one: a breadth-first walk over cells,
// directions and turns. On many random boards both must agree on every pair.
#include <gtest/gtest.h>

#include <array>
#include <deque>

#include "engine/random.h"
#include "game/board/move_count.h"
#include "game/board/path_search.h"

using namespace game;

namespace {

// Whether a path of at most two turns through empty cells joins a and b.
bool reachable(const BoardGrid& g, Vec2 a, Vec2 b) {
    // Row and column offsets share the index d: 0 adds a row, 1 takes one away, 2 adds a column, 3
    // takes one away.
    const int dr[4] = {1, -1, 0, 0}, dc[4] = {0, 0, 1, -1};
    // best[r][c][d]: fewest turns reaching (r, c) moving in direction d.
    std::vector<std::array<int, 4>> best(static_cast<size_t>(g.rows() * g.cols()), {9, 9, 9, 9});
    // The cell about to be left, the direction of the next step, and the turns already spent, that
    // step included.
    struct State { int r, c, d, turns; };
    std::deque<State> queue;
    // The first direction costs no turn, so the walk starts four ways at zero. The start cell is
    // never tested for emptiness, because it holds a tile itself.
    for (int d = 0; d < 4; ++d) queue.push_back({a.R, a.C, d, 0});
    while (!queue.empty()) {
        State s = queue.front();
        queue.pop_front();
        int r = s.r + dr[s.d], c = s.c + dc[s.d];
        if (!g.contains(r, c)) continue;
        // The goal is tested before emptiness: b holds a tile, so with the two tests swapped the
        // walk would stop in front of it and never report a path.
        if (r == b.R && c == b.C) return true;
        if (!g.isEmpty(r, c)) continue;
        for (int d = 0; d < 4; ++d) {
            // A turn is paid when a cell is left in a new direction. Two turns allow three
            // straight runs, the longest path the rule accepts.
            int t = s.turns + (d != s.d);
            if (t > 2) continue;
            auto& cell = best[static_cast<size_t>(r * g.cols() + c)];
            // The starting 9 lies above every allowed turn count, so the first arrival always
            // passes. Later ones pass only with fewer turns, which also keeps the queue finite.
            if (cell[static_cast<size_t>(d)] <= t) continue;
            cell[static_cast<size_t>(d)] = t;
            queue.push_back({r, c, d, t});
        }
    }
    return false;
}

// Tiles go only into rows 1 to 15 and columns 1 to 8. The outer ring of the 17 by 10 grid is never
// set, which leaves room for paths that run round the outside. A kind is drawn only for a filled
// cell, so the boards depend on the order of the draws as well as on the seed.
BoardGrid randomBoard(engine::Random& rnd, float fill, int kinds) {
    BoardGrid g(17, 10);
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c)
            if (rnd.value() < fill) g.set(r, c, rnd.range(0, kinds));
    return g;
}

// Tries every ordered pair of equal tiles on 300 boards, filled from 20 up to 95 percent, so each
// pair is searched from both ends. The fixed seed brings a failing board back under the same
// number.
TEST(SearchProperty, AgreesWithABreadthFirstWalkOnRandomBoards) {
    engine::Random rnd(2024);
    int pairs = 0, connected = 0;
    for (int board = 0; board < 300; ++board) {
        BoardGrid g = randomBoard(rnd, 0.2f + 0.75f * rnd.value(), 6);
        PathRecord record;
        PathSearch search(g, record);
        for (int r1 = 1; r1 <= 15; ++r1)
            for (int c1 = 1; c1 <= 8; ++c1)
                for (int r2 = 1; r2 <= 15; ++r2)
                    for (int c2 = 1; c2 <= 8; ++c2) {
                        // No separate test for an empty second cell is needed: the first holds a
                        // tile, and the second must hold the same kind.
                        if ((r1 == r2 && c1 == c2) || g.isEmpty(r1, c1) || g.at(r1, c1) != g.at(r2, c2)) continue;
                        // One record serves all searches on a board, so it is emptied first;
                        // otherwise the path checks below could read cells of an earlier pair.
                        record.clearPath();
                        bool found = search.checkPaired(Vec2(r1, c1), Vec2(r2, c2), true);
                        ++pairs;
                        connected += found;
                        ASSERT_EQ(found, reachable(g, Vec2(r1, c1), Vec2(r2, c2)))
                            << "board " << board << " (" << r1 << "," << c1 << ") (" << r2 << "," << c2 << ")";
                        if (!found) continue;
                        // The recorded path runs from the first cell to the second through empty cells.
                        ASSERT_EQ(record.lPath.front(), Vec2(r1, c1));
                        ASSERT_EQ(record.lPath.back(), Vec2(r2, c2));
                        // Both ends hold tiles and are left out. Writing k + 1 < size() instead of
                        // k < size() - 1 avoids an unsigned wrap on an empty path.
                        for (size_t k = 1; k + 1 < record.lPath.size(); ++k)
                            ASSERT_TRUE(g.isEmpty(record.lPath[k])) << "board " << board;
                        // Neighbours in the list must be one step apart, so the record has to name
                        // every cell on the way and not just the corners.
                        for (size_t k = 1; k < record.lPath.size(); ++k) {
                            int d = std::abs(record.lPath[k].R - record.lPath[k - 1].R) +
                                    std::abs(record.lPath[k].C - record.lPath[k - 1].C);
                            ASSERT_EQ(d, 1) << "board " << board << " step " << k;
                        }
                    }
    }
    // Guards against a test that passes because it compared almost nothing: there must be many
    // pairs, and more than a tenth of them joined.
    EXPECT_GT(pairs, 10000);
    EXPECT_GT(connected, pairs / 10);
}

// Holds getNumberZorbitCanEat to a direct double loop: same pairs in the same order, same tile
// count, same hint cells and same animation type.
TEST(SearchProperty, MoveCountMatchesAPlainWalkOverEveryPair) {
    engine::Random rnd(77);
    for (int board = 0; board < 200; ++board) {
        BoardGrid g = randomBoard(rnd, 0.3f + 0.7f * rnd.value(), 30);
        PathRecord record;
        MoveCount fast;
        getNumberZorbitCanEat(g, record, fast);

        // Every inner cell against every later cell, as the rule reads.
        PathRecord plainRecord;
        PathSearch search(g, plainRecord);
        std::vector<std::pair<Vec2, Vec2>> plain;
        int remain = 0;
        Cell last1, last2;
        for (int i = 1; i <= 15; ++i)
            for (int j = 1; j <= 8; ++j) {
                if (g.isEmpty(i, j)) continue;
                for (int k = 1; k <= 15; ++k)
                    for (int l = 1; l <= 8; ++l) {
                        // Takes a partner that is lower or further right. A pair such as (1, 5)
                        // and (3, 2) is therefore met from both ends: 3 > 1 from the first cell, 5
                        // > 2 from the second. It enters the list twice, and the fast count must
                        // do the same.
                        if (!(k > i || l > j) || g.at(k, l) != g.at(i, j)) continue;
                        // Set before the search and whatever its outcome, so these end on the last
                        // equal pair tried, joined or not. The hint cells are compared with
                        // exactly that.
                        last1 = Vec2(i, j);
                        last2 = Vec2(k, l);
                        if (search.checkPaired(last1, last2, false)) plain.push_back({Vec2(i, j), Vec2(k, l)});
                    }
                // Counts each tile once, with or without a partner.
                ++remain;
            }
        ASSERT_EQ(fast.count, static_cast<int>(plain.size())) << "board " << board;
        ASSERT_EQ(fast.numberZorbitRemain, remain);
        for (size_t p = 0; p < plain.size(); ++p) {
            ASSERT_EQ(fast.listZorbitCanEat1[p], plain[p].first) << "board " << board << " pair " << p;
            ASSERT_EQ(fast.listZorbitCanEat2[p], plain[p].second) << "board " << board << " pair " << p;
        }
        ASSERT_EQ(fast.HINT_POS1, last1);
        ASSERT_EQ(fast.HINT_POS2, last2);
        // The plain record is never cleared between searches, so this compares what the whole run
        // of searches left behind.
        ASSERT_EQ(record.typeEatAnimation, plainRecord.typeEatAnimation) << "board " << board;
    }
}

} // namespace
