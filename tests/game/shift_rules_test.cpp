/*
 * Checks how tiles close the gap after a removal, on a board with one full row and one full column
 * that cross at (5, 4). Most cases empty a cell, hand applyRules the rules and the removed cells,
 * and compare the resulting line and the returned number of passes that moved something. The last
 * test calls segmentFor and packSegment directly to see the order in which tiles are reported.
 * Directions 1 and 2 pack along a row, 3 and 4 along a column.
 */
#include <gtest/gtest.h>

#include "game/level/shift_rules.h"

using namespace game;

namespace {

constexpr int E = BoardGrid::Empty;

// Row 5 holds kinds 1..8 in columns 1..8; column 4 holds 10 + row in every other row.
BoardGrid lines() {
    BoardGrid g(17, 10);
    for (int c = 1; c <= 8; ++c) g.set(5, c, c);
    // Row 5 is skipped so that the crossing cell keeps kind 4. Column 4 therefore reads 11, 12,
    // 13, 14, 4, 16 and on to 25.
    for (int r = 1; r <= 15; ++r)
        if (r != 5) g.set(r, 4, 10 + r);
    return g;
}

// Reads the eight inner columns only; the border cells at 0 and 9 stay out of the expected lines.
std::vector<int> row(const BoardGrid& g, int r) {
    std::vector<int> v;
    for (int c = 1; c <= 8; ++c) v.push_back(g.at(r, c));
    return v;
}

std::vector<int> column(const BoardGrid& g, int c) {
    std::vector<int> v;
    for (int r = 1; r <= 15; ++r) v.push_back(g.at(r, c));
    return v;
}

// The two corners may come in any order; the cases below pass them swapped and mixed.
ConstraintData rule(int d, int r1, int c1, int r2, int c2) { return ConstraintData(d, Vec2(r1, c1), Vec2(r2, c2)); }

TEST(ShiftRules, EachDirectionPacksTheRemovedCellsLineInsideTheRectangle) {
    // The line is row 5 when isRow is set and column 4 otherwise, after all rules have run; drops
    // is the expected return value.
    struct Case { const char* name; std::vector<ConstraintData> rules; Vec2 removed; bool isRow; std::vector<int> line; int drops; };
    // Row 15 is the top: direction 3 leaves the gap at row 1, direction 4 at row 15. With opposite
    // rules both passes run: left gives 1 2 4 5 6 7 8 E, then right moves all seven tiles over to
    // E 1 2 4 5 6 7 8, hence two drops.
    const Case cases[] = {
        {"left", {rule(1, 1, 1, 15, 8)}, {5, 3}, true, {1, 2, 4, 5, 6, 7, 8, E}, 1},
        {"right", {rule(2, 1, 1, 15, 8)}, {5, 3}, true, {E, 1, 2, 4, 5, 6, 7, 8}, 1},
        {"up: to the top", {rule(3, 1, 1, 15, 8)}, {9, 4}, false, {E, 11, 12, 13, 14, 4, 16, 17, 18, 20, 21, 22, 23, 24, 25}, 1},
        {"down: to the bottom", {rule(4, 1, 1, 15, 8)}, {9, 4}, false, {11, 12, 13, 14, 4, 16, 17, 18, 20, 21, 22, 23, 24, 25, E}, 1},
        {"only inside the rectangle", {rule(1, 5, 2, 5, 6)}, {5, 3}, true, {1, 2, 4, 5, 6, E, 7, 8}, 1},
        {"corners in the other order", {rule(1, 15, 8, 1, 1)}, {5, 3}, true, {1, 2, 4, 5, 6, 7, 8, E}, 1},
        {"corners top-left and bottom-right", {rule(2, 15, 1, 1, 8)}, {5, 3}, true, {E, 1, 2, 4, 5, 6, 7, 8}, 1},
        {"removed cell outside every rectangle", {rule(1, 8, 1, 15, 8)}, {5, 3}, true, {1, 2, E, 4, 5, 6, 7, 8}, 0},
        {"opposite rules: the later wins", {rule(1, 1, 1, 15, 8), rule(2, 1, 1, 15, 8)}, {5, 3}, true, {E, 1, 2, 4, 5, 6, 7, 8}, 2},
        {"direction 0 ignored", {rule(0, 1, 1, 15, 8)}, {5, 3}, true, {1, 2, E, 4, 5, 6, 7, 8}, 0},
        {"direction 5 ignored", {rule(5, 1, 1, 15, 8)}, {5, 3}, true, {1, 2, E, 4, 5, 6, 7, 8}, 0},
        {"already packed: no sound", {rule(1, 1, 1, 15, 8)}, {5, 8}, true, {1, 2, 3, 4, 5, 6, 7, E}, 0},
    };
    for (const Case& c : cases) {
        BoardGrid g = lines();
        g.set(c.removed, E);
        int drops = applyRules(g, c.rules, {c.removed});
        EXPECT_EQ(c.isRow ? row(g, 5) : column(g, 4), c.line) << c.name;
        EXPECT_EQ(drops, c.drops) << c.name;
        // Nothing outside the removed cell's line moves.
        if (c.isRow) {
            // The full column crosses row 5, so a tile of it away from the crossing shows that a
            // row pass leaves it alone: 19 is 10 + row 9. The other branch does the same for the
            // row.
            EXPECT_EQ(g.at(9, 4), 19) << c.name;
        } else {
            EXPECT_EQ(g.at(5, 3), 3) << c.name;
        }
    }
}

TEST(ShiftRules, TheSecondCellSeesTheFirstCellsPass) {
    BoardGrid g = lines();
    g.set(5, 2, E);
    g.set(5, 6, E);
    // The first pass closes both gaps; the second finds the row packed.
    EXPECT_EQ(applyRules(g, {rule(1, 1, 1, 15, 8)}, {Vec2(5, 2), Vec2(5, 6)}), 1);
    // Tiles 3, 4 and 5 move one cell and 7 and 8 move two, yet the result above is 1, because
    // passes are counted and not tiles.
    EXPECT_EQ(row(g, 5), (std::vector<int>{1, 3, 4, 5, 7, 8, E, E}));
}

// Packing to the right starts at column 8. Tiles 8 to 4 are reported with equal ends, then 2 goes
// to column 3 and 1 to column 2, seven calls in all.
TEST(ShiftRules, PackingTellsEveryTileInOrderFromThePackingEnd) {
    BoardGrid g = lines();
    g.set(5, 3, E);
    std::vector<std::pair<Vec2, Vec2>> moves;
    bool moved = packSegment(g, segmentFor(Vec2(5, 3), rule(2, 5, 1, 5, 8)), [&](const Vec2& from, const Vec2& to) {
        moves.push_back({from, to});
        // The callback's answer says whether the tile really moved; packSegment returns true here
        // because two of the seven did.
        return !(from == to);
    });
    EXPECT_TRUE(moved);
    ASSERT_EQ(moves.size(), 7u);
    EXPECT_EQ(moves.front().first, Vec2(5, 8));
    EXPECT_EQ(moves.front().second, Vec2(5, 8)) << "a tile already at the end stays";
    EXPECT_EQ(moves.back().first, Vec2(5, 1));
    EXPECT_EQ(moves.back().second, Vec2(5, 2));
    // Column 9 lies outside the rectangle's columns 1 to 8, so there is no segment to pack.
    EXPECT_TRUE(segmentFor(Vec2(9, 9), rule(1, 1, 1, 15, 8)).empty());
}

} // namespace
