#pragma once
// How big the board's cells are for a camera's view.
#include <cstdint>

namespace game {

// The side of one cell, in world units, of a board of rows x cols (its empty
// rim included) shown by a camera of that half-height and aspect: cells are
// square and the board fits both the width and the height left for it.
int32_t boardCellUnits(float halfHeight, float aspect, int32_t rows, int32_t cols);

} // namespace game
