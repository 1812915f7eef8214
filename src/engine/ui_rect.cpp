// Rectangles and canvases: where a rectangle lies, and how a canvas maps
// onto the screen.
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui_layout.h"

namespace engine {

namespace {
// Works out where a rectangle lies in canvas units and converts between those and screen pixels.
// layOut places one rectangle from its parent's result; layOutOf climbs to obtain that parent, and
// the RectTransform queries repeat the climb on each call. A canvas's size follows from its screen
// area and scale factor, and its own rectangle spans that size, which ties the layout to the
// screen. Screen points have a bottom-left origin, device points a top-left one.
constexpr float FallbackWidth = 540, FallbackHeight = 960;

Vec2f mul(Vec2f a, Vec2f b) { return {a.x * b.x, a.y * b.y}; }

// Placed at a point, turned and scaled: Affine2::trs, without the sine and
// cosine of no turn at all (the same figures to the bit).
Affine2 placed(Vec2f t, float degrees, Vec2f s) {
    // Negative zero takes the long way, since its sine is negative zero too. The products with
    // zero stay because their sign follows the scale's.
    if (degrees == 0 && !std::signbit(degrees)) return {s.x, 0.f * s.x, -0.f * s.y, s.y, t.x, t.y};
    return Affine2::trs(t, degrees, s);
}
} // namespace

// ---------------------------------------------------------------- layout

LaidOut layOut(const GameObject& o, const RectTransform& rt, const Canvas* canvasHere, const LaidOut& parent) {
    LaidOut out;
    out.rect = true;
    if (canvasHere) {
        Vec2f cs = canvasHere->size();
        out.size = cs;
        out.local = {-cs.x * rt.pivot.x, -cs.y * rt.pivot.y, cs.x, cs.y};
        // With size 400 by 800 and pivot (0.5, 0.5) the local rectangle starts at (-200, -400);
        // this shift of (200, 400) puts its corner at canvas (0, 0).
        out.matrix = Affine2::trs(canvasHere->size() * 0.5f, 0, {1, 1});
        return out;
    }
    // A parent 300 wide, anchors 0 to 1 and a sizeDelta of -20 give 280; equal anchors leave
    // sizeDelta alone.
    out.size = parent.rect ? mul(parent.size, rt.anchorMax - rt.anchorMin) + rt.sizeDelta : rt.sizeDelta;
    out.local = {-out.size.x * rt.pivot.x, -out.size.y * rt.pivot.y, out.size.x, out.size.y};
    Vec3 s = o.localScale();
    Vec2f local = o.localPosition().xy();
    if (!parent.rect) {
        out.matrix = placed(rt.anchoredPosition + local, o.localRotation(), {s.x, s.y});
        return out;
    }
    const Rect& pr = parent.local;
    Vec2f amin{pr.x + pr.w * rt.anchorMin.x, pr.y + pr.h * rt.anchorMin.y};
    Vec2f amax{pr.x + pr.w * rt.anchorMax.x, pr.y + pr.h * rt.anchorMax.y};
    // In the parent's local units: a parent from -150 to 150 with anchors 0 to 1 and pivot 0.5
    // gives 0 before the offsets are added.
    Vec2f pivotPos = amin + mul(amax - amin, rt.pivot) + rt.anchoredPosition + local;
    out.matrix = parent.matrix * placed(pivotPos, o.localRotation(), {s.x, s.y});
    return out;
}

LaidOut layOutOf(const RectTransform& rt) {
    const GameObject& o = *rt.gameObject();
    const Canvas* here = o.getComponent<Canvas>();
    LaidOut parent;
    // layOut ignores the parent of an object with a canvas, so the climb can end here.
    if (!here)
        if (GameObject* p = o.parent())
            if (RectTransform* prt = p->rectTransform()) parent = layOutOf(*prt);
    return layOut(o, rt, here, parent);
}

Rect transformedBounds(const Rect& r, const Affine2& m) {
    // All four corners are needed, since a turn can make any of them the outermost.
    Vec2f pts[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}),
                    m.apply({r.x, r.y + r.h})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void clipTo(const Rect& screen, Rect& clip, bool& clipped) {
    if (!clipped) {
        clip = screen;
        clipped = true;
        return;
    }
    float x0 = std::max(clip.x, screen.x), y0 = std::max(clip.y, screen.y);
    float x1 = std::min(clip.x + clip.w, screen.x + screen.w), y1 = std::min(clip.y + clip.h, screen.y + screen.h);
    // Clips that don't meet, such as 0 to 100 and 150 to 200, give width 0 instead of -50.
    // drawCanvas uses a size of -1 for no clip, so it must not go negative.
    clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// ---------------------------------------------------------------- RectTransform

void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

Vec2f RectTransform::size() const { return layOutOf(*this).size; }

Rect RectTransform::localRect() const { return layOutOf(*this).local; }

Affine2 RectTransform::canvasMatrix() const { return layOutOf(*this).matrix; }

Rect RectTransform::canvasRect() const {
    LaidOut l = layOutOf(*this);
    return transformedBounds(l.local, l.matrix);
}

Canvas* RectTransform::canvas() const { return gameObject()->getComponentInParent<Canvas>(); }

bool RectTransform::containsScreenPoint(Vec2f screen) const {
    Canvas* c = canvas();
    if (!c) return false;
    LaidOut l = layOutOf(*this);
    // The point is carried back into local units, so a turned rectangle is tested by its true
    // shape and not by its bounds.
    Vec2f p = l.matrix.inverse().apply(c->screenToCanvas(screen));
    const Rect& r = l.local;
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// ---------------------------------------------------------------- Canvas

Rect Canvas::screenArea() const {
    RenderDevice* d = engine().renderDevice();
    if (!d) return {0, 0, FallbackWidth, FallbackHeight};
    float w = static_cast<float>(d->width()), h = static_cast<float>(d->height());
    if (fullScreen) return {0, 0, w, h};
    Rect v = overStrips ? engine().safeArea() : engine().viewport(); // top-left origin
    // Flips to a bottom-left origin: height 1000 with an area at y 100, 700 high, gives y 200.
    return {v.x, h - v.y - v.h, v.w, v.h};
}

Vec2f Canvas::screenSize() const {
    Rect a = screenArea();
    return {a.w, a.h};
}

float Canvas::scaleFactor() const {
    Vec2f s = screenSize();
    // A factor of 1 keeps the divisions and logarithms below, and those by callers, away from
    // zero.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1.f;
    if (screenMatch == ScreenMatch::Expand) return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
    float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at match 0.5 give 1,
    // where a plain average gives 1.25.
    return std::exp2(lerp(lw, lh, clamp01(matchWidthOrHeight)));
}

Vec2f Canvas::size() const { return screenSize() / scaleFactor(); }

Vec2f Canvas::toDevice(Vec2f p) const {
    float k = scaleFactor();
    Rect a = screenArea();
    RenderDevice* d = engine().renderDevice();
    float deviceH = d ? static_cast<float>(d->height()) : a.y + a.h;
    return {a.x + p.x * k, deviceH - (a.y + p.y * k)};
}

Vec2f Canvas::screenToCanvas(Vec2f s) const {
    Rect a = screenArea();
    return Vec2f{s.x - a.x, s.y - a.y} / scaleFactor();
}

void Canvas::awake() {
    if (!gameObject()->rectTransform()) gameObject()->addComponent<RectTransform>();
}

} // namespace engine
