/*
 * Works out a board tile's size on the screen and whether it is too small to touch.
 */
#include "game/ui/upright_rule.h"

#include "game/board/board_layout.h"

namespace game {

// A view 640 pixels high with half-height 160 gives 2 pixels a unit, so a 30-unit tile at 2 pixels
// a point is 30 points.
float tilePoints(float viewWidth, float viewHeight, float halfHeight, float pixelsPerPoint, int32_t rows, int32_t cols) {
    if (viewWidth <= 0 || viewHeight <= 0 || halfHeight <= 0 || pixelsPerPoint <= 0) return 0;
    float units = static_cast<float>(boardCellUnits(halfHeight, viewWidth / viewHeight, rows, cols));
    float pixelsPerUnit = viewHeight / (2 * halfHeight);
    return units * pixelsPerUnit / pixelsPerPoint;
}

bool asksUpright(bool handheldLandscape, float tilePoints) { return handheldLandscape && tilePoints < SmallestTilePoints; }

} // namespace game
