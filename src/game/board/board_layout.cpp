/*
 * Takes the smaller whole-number fit of width and height, or 0 when there is no inner row or
 * column to divide by.
 */
#include "game/board/board_layout.h"

#include <algorithm>

namespace game {

int32_t boardCellUnits(float halfHeight, float aspect, int32_t rows, int32_t cols) {
    if (rows <= 2 || cols <= 2) return 0;
    int32_t width = 2 * static_cast<int32_t>(halfHeight * aspect) - 6;
    int32_t height = 2 * static_cast<int32_t>(halfHeight);
    return std::min(width / (cols - 2), (height - 48) / (rows - 2));
}

} // namespace game
