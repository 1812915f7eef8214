// Where the board's cursor goes, on small boards written as their tiles.
// Rows count upwards: row 15 is the top row on screen.
#include <gtest/gtest.h>

#include "game/board/cursor_step.h"
#include "game/board_fixture.h"

using namespace game;
using testing_support::boardWith;
using testing_support::fullBoardWith;

namespace {

// Used for failure messages only. The switch has no default, so a compiler can warn when a new
// step is added without a name.
const char* nameOf(CursorStep s) {
    switch (s) {
    case CursorStep::Up: return "up";
    case CursorStep::Down: return "down";
    case CursorStep::Left: return "left";
    case CursorStep::Right: return "right";
    }
    return "";
}

// The nearest tile on the cursor's own row or column wins. If that line is empty, tiles on other
// lines count too, as long as they lie further that way; with none there either, the cursor stays.
TEST(CursorStep, ASteppedCursorLandsOnTheNextTileThatWay) {
    using S = CursorStep;
    struct Case {
        const char* name;
        BoardGrid grid;
        Vec2 from;
        S step;
        Vec2 expected;
    };
    const BoardGrid full = fullBoardWith({});
    // Row 8 holds tiles at columns 1 and 6 only; rows 9 and 7 are full.
    BoardGrid gappedRow = fullBoardWith({});
    // Leaves 8,6 five cells away from 8,1, while rows 7 and 9 have tiles one column over. A plain
    // nearest-tile search would pick one of those.
    for (int c = 2; c <= 8; ++c)
        if (c != 6) gappedRow.set(8, c, BoardGrid::Empty);
    // Worked case for an empty line: going up from 2,4, the tile at 5,5 is three rows on and one
    // column aside, and 4,7 is two rows on and three aside, so 4,7 wins. The starting cell needs
    // no tile of its own, as the last case shows.
    const Case cases[] = {
        {"full board: one cell right", full, {15, 1}, S::Right, {15, 2}},
        {"full board: one cell down", full, {15, 1}, S::Down, {14, 1}},
        {"full board: one cell up", full, {7, 4}, S::Up, {8, 4}},
        {"full board: one cell left", full, {7, 4}, S::Left, {7, 3}},
        {"top edge: stays", full, {15, 3}, S::Up, {15, 3}},
        {"left edge: stays", full, {9, 1}, S::Left, {9, 1}},
        {"right edge: stays", full, {9, 8}, S::Right, {9, 8}},
        {"bottom edge: stays", full, {1, 5}, S::Down, {1, 5}},
        {"empties in the row are skipped, before nearer tiles of other rows", gappedRow, {8, 1}, S::Right, {8, 6}},
        {"and back again", gappedRow, {8, 6}, S::Left, {8, 1}},
        {"empties in the column are skipped", boardWith({{15, 4, 1}, {3, 4, 2}, {14, 3, 3}}), {15, 4}, S::Down, {3, 4}},
        {"an empty line: the least distance along wins over the least sideways",
         boardWith({{2, 4, 1}, {5, 5, 2}, {4, 7, 3}}), {2, 4}, S::Up, {4, 7}},
        {"an empty line: the least sideways among the nearest",
         boardWith({{8, 1, 1}, {12, 3, 2}, {9, 3, 3}, {3, 4, 4}}), {8, 1}, S::Right, {9, 3}},
        {"equal on both sides: the higher row first",
         boardWith({{8, 1, 1}, {10, 3, 2}, {6, 3, 3}}), {8, 1}, S::Right, {10, 3}},
        {"equal on both sides: the left column first",
         boardWith({{5, 4, 1}, {9, 2, 2}, {9, 6, 3}}), {5, 4}, S::Up, {9, 2}},
        {"a half-empty board: across the hole to the far half",
         boardWith({{15, 1, 1}, {15, 2, 2}, {14, 1, 3}, {2, 7, 4}, {1, 8, 5}}), {14, 1}, S::Down, {2, 7}},
        {"nothing beyond at all: stays", boardWith({{15, 1, 1}, {2, 7, 4}}), {2, 7}, S::Right, {2, 7}},
        {"from an emptied cell", boardWith({{6, 2, 1}, {6, 7, 2}}), {6, 4}, S::Right, {6, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextCursorCell(c.grid, c.from, c.step), c.expected)
            << c.name << " (" << c.from.key() << " " << nameOf(c.step) << ")";
}

// The highest row holding a tile is found first, then its leftmost tile, so 12,2 beats both 12,5
// and 3,1. An empty board gives no cell, and callers have to allow for that.
TEST(CursorStep, TheCursorFirstShowsOnTheTopRowsLeftmostTile) {
    EXPECT_EQ(firstCursorCell(fullBoardWith({})), Vec2(15, 1));
    EXPECT_EQ(firstCursorCell(boardWith({{3, 1, 1}, {12, 5, 2}, {12, 2, 3}, {11, 1, 4}})), Vec2(12, 2))
        << "the highest row that holds a tile, not the leftmost column";
    EXPECT_EQ(firstCursorCell(boardWith({{1, 8, 1}})), Vec2(1, 8));
    EXPECT_FALSE(firstCursorCell(boardWith({})));
}

TEST(CursorStep, AfterARemovalTheCursorKeepsToTheNearestTile) {
    struct Case {
        const char* name;
        BoardGrid grid;
        Vec2 at;
        Vec2 expected;
    };
    // From 8,4 the tile at 7,5 is 1 + 1 = 2 away in squares, against 4 for 8,6 and 10,4; adding
    // rows and columns would make all three tie at 2. In the far case 2,2 scores 169 + 1 = 170
    // against 196 + 25 = 221 for 1,8.
    const Case cases[] = {
        {"its cell still holds a tile", fullBoardWith({}), {7, 4}, {7, 4}},
        {"a shift moved a tile into its cell", boardWith({{7, 4, 9}, {7, 5, 2}}), {7, 4}, {7, 4}},
        {"a diagonal neighbour is nearer than two cells along", boardWith({{8, 6, 1}, {10, 4, 2}, {7, 5, 3}}), {8, 4}, {7, 5}},
        {"among equals the first in reading order", boardWith({{7, 4, 1}, {8, 3, 2}, {9, 4, 3}, {8, 5, 4}}), {8, 4},
         {9, 4}},
        {"on one row, the left one", boardWith({{8, 3, 1}, {8, 5, 2}}), {8, 4}, {8, 3}},
        {"far across an empty half", boardWith({{2, 2, 1}, {1, 8, 2}}), {15, 3}, {2, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(settledCursorCell(c.grid, c.at), c.expected) << c.name;
    EXPECT_FALSE(settledCursorCell(boardWith({}), Vec2(8, 4))) << "a cleared board leaves it nowhere";
}

} // namespace
