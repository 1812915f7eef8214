#pragma once
// Where the board's cursor goes: the tile it first shows on, the next tile in
// a direction, and the tile it keeps to when the board changes under it. Rows
// count upwards, so the top row on screen is the highest row.
#include "game/board/board_grid.h"
#include "game/board/vec2.h"

namespace game {

// A step of the cursor, as the player sees it on screen.
enum class CursorStep { Up, Down, Left, Right };

// The highest row that holds a tile, its leftmost tile; none on an empty board.
Cell firstCursorCell(const BoardGrid& grid);

// The tile a step from `from` lands on: the nearest tile beyond it in its own
// row or column, empty cells skipped; when that line holds none, the nearest
// tile anywhere beyond in that direction (least distance along it, then least
// offset sideways, then the first in reading order). `from` itself when
// nothing lies beyond.
Vec2 nextCursorCell(const BoardGrid& grid, const Vec2& from, CursorStep step);

// Where the cursor stands once tiles were removed or moved: its own cell while
// that holds a tile, else the nearest tile to it (the first in reading order
// among equals); none on an empty board.
Cell settledCursorCell(const BoardGrid& grid, const Vec2& at);

} // namespace game
