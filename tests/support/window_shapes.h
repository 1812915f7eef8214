#pragma once
// The window shapes the layout is checked at, and where a UI rectangle lies on screen.
#include <string>

#include "engine/ui.h"

namespace testing_support {

struct Shape {
    int w, h;
};
// 390x844 and 844x390: the phone the browser test holds upright and turned.
inline const Shape Shapes[] = {{360, 640}, {540, 960}, {450, 1000}, {390, 844}, {844, 390}, {1200, 700}, {1920, 1080}};

inline std::string shapeName(const Shape& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// A rectangle in screen pixels from the bottom-left.
inline engine::Rect screenRect(const engine::RectTransform& rt) {
    engine::Canvas* c = rt.canvas();
    engine::Rect r = rt.canvasRect();
    float k = c->scaleFactor();
    engine::Rect area = c->screenArea();
    return {area.x + r.x * k, area.y + r.y * k, r.w * k, r.h * k};
}

} // namespace testing_support
