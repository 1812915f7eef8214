#pragma once
// When a phone held on its side is asked to turn back upright: when the
// board's tiles would be smaller than a fingertip.
#include <cstdint>

namespace game {

// The smallest tile a finger hits without trouble, in points (CSS pixels).
constexpr float SmallestTilePoints = 36;

// The side of a tile, in points, on a view of that size in pixels, for the
// camera's half-height in world units and the pixels a point takes.
float tilePoints(float viewWidth, float viewHeight, float halfHeight, float pixelsPerPoint, int32_t rows, int32_t cols);

// Whether the player is asked to turn the phone upright. A desktop window is
// never a handheld, whatever its shape.
bool asksUpright(bool handheldLandscape, float tilePoints);

} // namespace game
