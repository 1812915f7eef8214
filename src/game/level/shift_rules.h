#pragma once
// The shifting rules as pure functions of the grid: which cells a removal
// packs, and the packing itself.
#include <functional>
#include <vector>

#include "game/board/board_grid.h"
#include "game/level/constraint_data.h"

namespace game {

bool isInBound(const Vec2& POS, const Vec2& cell1, const Vec2& cell2);
Vec2 getBoundLeft(const Vec2& POS, const Vec2& cell1, const Vec2& cell2);
Vec2 getBoundRight(const Vec2& POS, const Vec2& cell1, const Vec2& cell2);
Vec2 getBoundTop(const Vec2& POS, const Vec2& cell1, const Vec2& cell2);
Vec2 getBoundBottom(const Vec2& POS, const Vec2& cell1, const Vec2& cell2);

// The cells a rule packs for a removed cell, from the packing end; empty when
// the cell is outside the rule or the direction is not one of the four.
std::vector<Vec2> segmentFor(const Vec2& removed, const ConstraintData& rule);

// Packs the segment towards its first cell, keeping the tiles' order.
// `move(from, to)` is told of every tile, in order from the packing end,
// before the grid changes for it; it returns whether the tile really moved.
// Returns whether any tile moved.
bool packSegment(BoardGrid& grid, const std::vector<Vec2>& segment,
                 const std::function<bool(const Vec2& from, const Vec2& to)>& move);

// Runs every removed cell against every rule, in order, on the grid alone;
// returns the number of passes that moved a tile (each starts a drop sound).
int applyRules(BoardGrid& grid, const std::vector<ConstraintData>& rules, const std::vector<Vec2>& removed);

} // namespace game
