/*
 * Runs PathSearch on small hand-built boards and checks which pairs of cells it joins, by what
 * shape and through which cells. A search reads a BoardGrid and writes its findings into the
 * PathRecord it was given, so tests set up or inspect that record around each checkPaired call.
 * The table holds the expected path of each case, built from its corners; later tests cover
 * searching without recording, refused input and the scans for a tile between two cells. Tiles lie
 * in rows 1 to 15 and columns 1 to 8, and paths may also use the ring of free cells around them.
 */
#include <gtest/gtest.h>

#include "game/board/path_search.h"
#include "game/board_fixture.h"

using namespace game;
using testing_support::boardWith;
using testing_support::Tile;

namespace {

using Path = std::vector<Vec2>;

// The order of p1 and p2 matters: with both corners free, swapping them gives an L through the
// other corner. The path lists every cell, both ends included.
struct Case {
    const char* name;
    BoardGrid grid;
    Vec2 p1, p2;
    std::string shape; // "" when no path exists
    Path path;
};

// One cell per step from a to b along a straight line, both included.
Path line(Vec2 a, Vec2 b) {
    Path p;
    // Each step is -1, 0 or 1, so (5,4) to (5,0) walks down the columns and gives five cells. The
    // ends must share a row or a column, or the walk can miss b and never stop.
    int dr = (b.R > a.R) - (b.R < a.R), dc = (b.C > a.C) - (b.C < a.C);
    for (Vec2 v = a;; v = Vec2(v.R + dr, v.C + dc)) {
        p.push_back(v);
        if (v == b) break;
    }
    return p;
}

// Straight legs joined at their shared corners.
Path legs(std::initializer_list<Vec2> corners) {
    Path p;
    const Vec2* prev = nullptr;
    for (const Vec2& v : corners) {
        if (prev) {
            Path seg = line(*prev, v);
            // Every leg after the first drops its first cell, the corner the last leg ended on.
            // Corners (5,4), (5,3), (7,3), (7,4) give 2 + 2 + 1 = 5 cells.
            p.insert(p.end(), p.empty() ? seg.begin() : seg.begin() + 1, seg.end());
        }
        prev = &v;
    }
    return p;
}

// Several boards allow more than one path, and the expected one fixes the preference. In the
// lowest-row Z, rows 3, 4 and 5 could all carry the crossing, and row 3 is taken. In the refused
// case both tiles can still leave away from each other, but that way round needs four bends, while
// U and Z have two.
std::vector<Case> cases() {
    // The numbers only need to differ: A marks the pair, and the others are obstacles that match
    // nothing.
    const int A = 3, B = 7, C = 8, D = 9, E = 10, F = 11;
    return {
        {"side by side in a row", boardWith({{3, 3, A}, {3, 4, A}}), {3, 3}, {3, 4}, "horizontal", legs({{3, 3}, {3, 4}})},
        {"straight up a column", boardWith({{2, 5, A}, {6, 5, A}}), {2, 5}, {6, 5}, "vertical", legs({{2, 5}, {6, 5}})},
        {"one tile between in a column: round the nearest free column on the left",
         boardWith({{5, 4, A}, {6, 4, B}, {7, 4, A}}), {5, 4}, {7, 4}, "checkU", legs({{5, 4}, {5, 3}, {7, 3}, {7, 4}})},
        {"left side blocked nearby: the ring column",
         boardWith({{5, 4, A}, {6, 4, B}, {7, 4, A}, {6, 3, C}, {6, 2, D}, {6, 1, E}}), {5, 4}, {7, 4}, "checkU",
         legs({{5, 4}, {5, 0}, {7, 0}, {7, 4}})},
        {"left closed, right open", boardWith({{5, 4, A}, {6, 4, B}, {7, 4, A}, {5, 3, C}}), {5, 4}, {7, 4}, "checkU",
         legs({{5, 4}, {5, 5}, {7, 5}, {7, 4}})},
        {"row 1 blocked between: the row above", boardWith({{1, 2, A}, {1, 4, B}, {1, 6, A}}), {1, 2}, {1, 6}, "checkU",
         legs({{1, 2}, {2, 2}, {2, 6}, {1, 6}})},
        {"row 1 with the row above closed: the ring row", boardWith({{1, 2, A}, {1, 4, B}, {1, 6, A}, {2, 2, C}}), {1, 2},
         {1, 6}, "checkU", legs({{1, 2}, {0, 2}, {0, 6}, {1, 6}})},
        {"row 15 round the top ring", boardWith({{15, 2, A}, {15, 4, B}, {15, 6, A}, {14, 2, C}, {14, 6, D}}), {15, 2},
         {15, 6}, "checkU", legs({{15, 2}, {16, 2}, {16, 6}, {15, 6}})},
        {"column 8 round the right ring", boardWith({{3, 8, A}, {5, 8, B}, {8, 8, A}, {3, 7, C}}), {3, 8}, {8, 8}, "checkU",
         legs({{3, 8}, {3, 9}, {8, 9}, {8, 8}})},
        {"L: the corner in the first cell's row", boardWith({{2, 2, A}, {5, 6, A}}), {2, 2}, {5, 6}, "checkL",
         legs({{2, 2}, {2, 6}, {5, 6}})},
        {"L swapped: the other corner", boardWith({{2, 2, A}, {5, 6, A}}), {5, 6}, {2, 2}, "checkL",
         legs({{5, 6}, {5, 2}, {2, 2}})},
        {"L with the first corner blocked", boardWith({{2, 2, A}, {5, 6, A}, {2, 4, B}}), {2, 2}, {5, 6}, "checkL",
         legs({{2, 2}, {5, 2}, {5, 6}})},
        {"Z: the leftmost column", boardWith({{2, 2, A}, {5, 7, A}, {2, 7, B}, {5, 2, C}}), {2, 2}, {5, 7}, "checkZ",
         legs({{2, 2}, {2, 3}, {5, 3}, {5, 7}})},
        {"Z: the lowest row", boardWith({{2, 2, A}, {7, 4, A}, {2, 3, B}, {7, 3, C}, {6, 2, D}}), {2, 2}, {7, 4}, "checkZ",
         legs({{2, 2}, {3, 2}, {3, 4}, {7, 4}})},
        {"walled in: refused", boardWith({{5, 4, A}, {6, 4, B}, {7, 4, A}, {5, 3, C}, {5, 5, D}, {7, 3, E}, {7, 5, F}}),
         {5, 4}, {7, 4}, "", {}},
    };
}

TEST(PathSearch, FindsEachShapeWithItsPreferredPath) {
    for (Case& c : cases()) {
        PathRecord record;
        record.lPath = {Vec2(9, 9)}; // what was there before stays when nothing is found
        record.keyLPath = {"9_9"};
        PathSearch search(c.grid, record);
        bool found = search.checkPaired(c.p1, c.p2, true);
        EXPECT_EQ(found, !c.shape.empty()) << c.name;
        if (!found) {
            EXPECT_EQ(record.lPath, Path{Vec2(9, 9)}) << c.name;
            EXPECT_EQ(record.keyLPath, std::vector<std::string>{"9_9"}) << c.name;
            continue;
        }
        EXPECT_EQ(record.typeEatAnimation, c.shape) << c.name;
        // The comparison leaves out the first entry of lPath and expects the rest to be the path
        // from p1 to p2. The keys must stay in step with the cells, ending on p2's key.
        Path recorded(record.lPath.begin() + 1, record.lPath.end());
        EXPECT_EQ(recorded, c.path) << c.name;
        ASSERT_EQ(record.keyLPath.size(), record.lPath.size());
        EXPECT_EQ(record.keyLPath.back(), c.p2.key());
    }
}

// Callers that only ask whether a pair exists leave the cells alone but still overwrite
// typeEatAnimation.
TEST(PathSearch, WithoutRecordingOnlyTheShapeIsKept) {
    BoardGrid g = boardWith({{2, 2, 1}, {5, 6, 1}});
    PathRecord record;
    PathSearch search(g, record);
    EXPECT_TRUE(search.checkPaired(Vec2(2, 2), Vec2(5, 6), false));
    EXPECT_TRUE(record.lPath.empty());
    EXPECT_EQ(record.typeEatAnimation, "checkL");
}

TEST(PathSearch, NoneAndOffBoardCellsAreRefused) {
    BoardGrid g = boardWith({{2, 2, 1}});
    PathRecord record;
    PathSearch search(g, record);
    EXPECT_FALSE(search.checkPaired(std::nullopt, Vec2(2, 2), true));
    EXPECT_FALSE(search.checkPaired(Vec2(2, 2), std::nullopt, true));
    EXPECT_FALSE(search.checkPaired(Vec2(40, -3), Vec2(2, 2), true));
    // (17,10) lies one step beyond the ring's far corner at (16,9), so this checks the limit
    // itself, where (40,-3) is far outside.
    EXPECT_FALSE(search.checkPaired(Vec2(2, 2), Vec2(17, 10), true));
    EXPECT_TRUE(record.lPath.empty());
}

TEST(PathSearch, ScansStopAtTheFirstTileBetween) {
    BoardGrid g = boardWith({{4, 3, 1}, {6, 3, 2}});
    PathRecord record;
    PathSearch s(g, record);
    // A scan runs from the first cell towards the second and returns the row of the first tile it
    // meets, so direction matters: the tiles in rows 4 and 6 give 4 going up and 6 coming down.
    // The starting cell's own tile does not count, as the adjacent case shows by returning 5 and
    // not 4.
    EXPECT_EQ(s.get_pos_between_vertical(Vec2(1, 3), Vec2(9, 3)), 4);
    EXPECT_EQ(s.get_pos_between_vertical(Vec2(9, 3), Vec2(1, 3)), 6);
    EXPECT_EQ(s.get_pos_between_vertical(Vec2(4, 3), Vec2(5, 3)), 5) << "adjacent rows";
    EXPECT_EQ(s.get_pos_between_vertical(Vec2(4, 3), Vec2(4, 7)), 4) << "the same row";
    EXPECT_EQ(s.get_pos_between_horizontal(Vec2(4, 8), Vec2(4, 0)), 3);
    EXPECT_EQ(s.get_pos_between_horizontal(Vec2(4, 1), Vec2(4, 2)), 2);
}

} // namespace
