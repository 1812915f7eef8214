#pragma once
// Where a rectangle lies on its canvas. One calculation serves both the
// frame's plan, which works every rectangle out top-down, and a
// RectTransform asked on its own.
#include "engine/math.h"

namespace engine {

class Canvas;
class GameObject;
class RectTransform;

// A rectangle's size, its rectangle in local units (relative to the pivot)
// and its local-to-canvas matrix.
struct LaidOut {
    bool rect = false; // false when the object has no rectangle
    Vec2f size{};
    Rect local{};
    Affine2 matrix{};
};

// Lays out a rectangle from its parent's (`parent.rect` false: it has none).
// `canvasHere` is a canvas on the same object: it spans its own size,
// whatever lies above.
LaidOut layOut(const GameObject& o, const RectTransform& rt, const Canvas* canvasHere, const LaidOut& parent);
// Lays out a rectangle from those above it, up to its canvas or to the
// first object above that has no rectangle.
LaidOut layOutOf(const RectTransform& rt);

// The axis-aligned bounds of a rectangle carried through a matrix.
Rect transformedBounds(const Rect& r, const Affine2& m);

// A scroll view's screen rectangle narrows the clip its children draw in.
void clipTo(const Rect& screen, Rect& clip, bool& clipped);

} // namespace engine
