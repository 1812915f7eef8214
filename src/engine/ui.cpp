/*
 * Lays out, draws and handles input for the interface. layOut() places each rectangle within its
 * parent, in canvas units with y upwards, and Canvas and UiDrawContext convert to device pixels
 * with y downwards. drawCanvas() takes a canvas's plan, a flat list of its active objects kept
 * until the tree version changes, lays all of it out for the frame, then draws it while passing
 * over subtrees outside the clip. UiSystem::processInput() finds the topmost graphic under the
 * pointer and passes presses, drags, wheel turns and typing to the nearest button, scroll view or
 * input field. Those components mostly record state, which their lateUpdate() turns into tints,
 * motion and shown text.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/line_breaks.h"
#include "engine/log.h"
#include "engine/ui_layout.h"

namespace engine {

namespace {
// Screen size assumed while there is no render device, so layout still has something to divide up.
constexpr float FallbackWidth = 540, FallbackHeight = 960;

Vec2f mul(Vec2f a, Vec2f b) { return {a.x * b.x, a.y * b.y}; }

// Number of bytes of the UTF-8 sequence that starts with this byte.
size_t utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    // A stray continuation byte counts as one, so loops stepping by this length still move on.
    return 1;
}

size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += utf8Length(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

// Placed at a point, turned and scaled: Affine2::trs, without the sine and
// cosine of no turn at all (the same figures to the bit).
Affine2 placed(Vec2f t, float degrees, Vec2f s) {
    // Negative zero takes the full route, because its sine is negative zero and the signs of the
    // result would differ.
    if (degrees == 0 && !std::signbit(degrees)) return {s.x, 0.f * s.x, -0.f * s.y, s.y, t.x, t.y};
    return Affine2::trs(t, degrees, s);
}
} // namespace

// ---------------------------------------------------------------- layout

LaidOut layOut(const GameObject& o, const RectTransform& rt, const Canvas* canvasHere, const LaidOut& parent) {
    // A canvas takes its size from the screen and ignores the parent and its own anchors. Other
    // rectangles combine the parent's rectangle, anchors, pivot and offsets. `local` has the pivot
    // at its origin, and `matrix` carries it into canvas units.
    LaidOut out;
    out.rect = true;
    if (canvasHere) {
        Vec2f cs = canvasHere->size();
        out.size = cs;
        out.local = {-cs.x * rt.pivot.x, -cs.y * rt.pivot.y, cs.x, cs.y};
        out.matrix = Affine2::trs(canvasHere->size() * 0.5f, 0, {1, 1});
        return out;
    }
    // The anchors take a share of the parent and sizeDelta is added: a parent 400 wide with
    // anchors at 0.25 and 0.75 and a sizeDelta of -20 gives 180.
    out.size = parent.rect ? mul(parent.size, rt.anchorMax - rt.anchorMin) + rt.sizeDelta : rt.sizeDelta;
    out.local = {-out.size.x * rt.pivot.x, -out.size.y * rt.pivot.y, out.size.x, out.size.y};
    Vec3 s = o.localScale();
    Vec2f local = o.localPosition().xy();
    // Without a parent rectangle there is nothing to anchor to, so the offsets alone place it.
    if (!parent.rect) {
        out.matrix = placed(rt.anchoredPosition + local, o.localRotation(), {s.x, s.y});
        return out;
    }
    const Rect& pr = parent.local;
    Vec2f amin{pr.x + pr.w * rt.anchorMin.x, pr.y + pr.h * rt.anchorMin.y};
    Vec2f amax{pr.x + pr.w * rt.anchorMax.x, pr.y + pr.h * rt.anchorMax.y};
    // The pivot sits at its own share of the way between the anchors. With a parent from -200 to
    // 200, anchors at 0.25 and 0.75 span -100 to 100, and a pivot of 0.5 lands on 0 before the
    // offsets.
    Vec2f pivotPos = amin + mul(amax - amin, rt.pivot) + rt.anchoredPosition + local;
    out.matrix = parent.matrix * placed(pivotPos, o.localRotation(), {s.x, s.y});
    return out;
}

// Climbs to the nearest canvas, or to the first parent without a rectangle, and lays out on the
// way back down. Nothing is cached, so each call costs the depth of the tree; drawing uses the
// plan's figures instead.
LaidOut layOutOf(const RectTransform& rt) {
    const GameObject& o = *rt.gameObject();
    const Canvas* here = o.getComponent<Canvas>();
    LaidOut parent;
    if (!here)
        if (GameObject* p = o.parent())
            if (RectTransform* prt = p->rectTransform()) parent = layOutOf(*prt);
    return layOut(o, rt, here, parent);
}

// Takes all four corners because a turn can make any of them the outermost: a 100 by 20 rectangle
// turned by 90 degrees is bounded by 20 by 100.
Rect transformedBounds(const Rect& r, const Affine2& m) {
    Vec2f pts[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}),
                    m.apply({r.x, r.y + r.h})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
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

// The upright box around the rectangle, larger than the rectangle itself when it is turned.
Rect RectTransform::canvasRect() const {
    LaidOut l = layOutOf(*this);
    return transformedBounds(l.local, l.matrix);
}

Canvas* RectTransform::canvas() const { return gameObject()->getComponentInParent<Canvas>(); }

bool RectTransform::containsScreenPoint(Vec2f screen) const {
    Canvas* c = canvas();
    if (!c) return false;
    LaidOut l = layOutOf(*this);
    // The point is taken back into local space, so a turned or scaled rectangle is tested by its
    // true shape and not by its bounds. Points on the edge count as inside.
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
    // Flips to a bottom-left origin: on a device 1000 high, an area 50 from the top and 800 high
    // starts 150 from the bottom.
    return {v.x, h - v.y - v.h, v.w, v.h};
}

Vec2f Canvas::screenSize() const {
    Rect a = screenArea();
    return {a.w, a.h};
}

// Pixels per canvas unit. An empty screen or reference size gives 1, so size() and
// screenToCanvas() do not divide by zero.
float Canvas::scaleFactor() const {
    Vec2f s = screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1.f;
    // The smaller ratio keeps the whole reference area on the screen; the other direction gains
    // room.
    if (screenMatch == ScreenMatch::Expand) return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
    // Blending the logarithms makes doubling and halving cancel out: ratios of 2 and 0.5 with an
    // even match give 1, where a plain average would give 1.25.
    float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    return std::exp2(lerp(lw, lh, clamp01(matchWidthOrHeight)));
}

Vec2f Canvas::size() const { return screenSize() / scaleFactor(); }

// Canvas units count up from the bottom of the area and device pixels count down from the top,
// hence the flip.
Vec2f Canvas::toDevice(Vec2f p) const {
    float k = scaleFactor();
    Rect a = screenArea();
    RenderDevice* d = engine().renderDevice();
    float deviceH = d ? static_cast<float>(d->height()) : a.y + a.h;
    return {a.x + p.x * k, deviceH - (a.y + p.y * k)};
}

// The input has its origin at the bottom left of the screen, like screenArea().
Vec2f Canvas::screenToCanvas(Vec2f s) const {
    Rect a = screenArea();
    return Vec2f{s.x - a.x, s.y - a.y} / scaleFactor();
}

void Canvas::awake() {
    // The canvas's children take their size and place from its rectangle, so one has to exist.
    if (!gameObject()->rectTransform()) gameObject()->addComponent<RectTransform>();
}

// ---------------------------------------------------------------- drawing

UiDrawContext::UiDrawContext(Engine& engine, RenderDevice& device, const Canvas& canvas)
    : _engine(engine), _device(device), _canvas(canvas) {
    // The same figures Canvas::toDevice works with, read once.
    _scale = canvas.scaleFactor();
    _area = canvas.screenArea();
    RenderDevice* d = canvas.engine().renderDevice();
    _deviceH = d ? static_cast<float>(d->height()) : _area.y + _area.h;
}

// The walk announces the object it is drawing through setLayout(), and that rectangle is answered
// from the stored figures. Any other is worked out by climbing the tree.
Affine2 UiDrawContext::canvasMatrix(const RectTransform& rect) const {
    return &rect == _layoutOf ? _matrix : rect.canvasMatrix();
}

Rect UiDrawContext::localRect(const RectTransform& rect) const { return &rect == _layoutOf ? _local : rect.localRect(); }

const RectTransform* UiDrawContext::rectOf(const Graphic& graphic) const {
    if (_layoutOf && _layoutOf->gameObject() == graphic.gameObject()) return _layoutOf;
    return graphic.rectTransform();
}

bool UiDrawContext::outside(Rect c, float x0, float y0, float x1, float y1, float slack) const {
    // A negative size stands for no clip, so the whole device is tested instead.
    if (c.w < 0 || c.h < 0) c = {0, 0, static_cast<float>(_device.width()), static_cast<float>(_device.height())};
    if (c.w <= 0 || c.h <= 0) return false; // an empty clip is the device's to handle
    return x1 < c.x - slack || x0 > c.x + c.w + slack || y1 < c.y - slack || y0 > c.y + c.h + slack;
}

// Compares the bounds of the vertices with the clip, so a shape whose bounds merely touch it is
// still drawn.
bool UiDrawContext::outsideClip(const Vertex* v, int count) const {
    if (count <= 0) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x); x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y); y1 = std::max(y1, v[i].position.y);
    }
    return outside(_clip, x0, y0, x1, y1, Slack);
}

// Corners run from the bottom left anticlockwise. The bottom ones take the larger v, because
// texture rows run downwards. A quad faded to nothing is dropped before it reaches the device.
void UiDrawContext::quad(TextureId texture, const Vec2f c[4], Rect uv, Color color) {
    color.a *= alpha;
    if (color.a <= 0) return;
    Vertex v[4] = {
        {toDevice(c[0]), color, {uv.x, uv.y + uv.h}},
        {toDevice(c[1]), color, {uv.x + uv.w, uv.y + uv.h}},
        {toDevice(c[2]), color, {uv.x + uv.w, uv.y}},
        {toDevice(c[3]), color, {uv.x, uv.y}},
    };
    if (outsideClip(v, 4)) return;
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    _device.drawTriangles(texture, v, 4, idx, 6);
}

void UiDrawContext::triangles(TextureId texture, const std::vector<Vertex>& canvasVertices,
                              const std::vector<int>& indices) {
    // Works on a copy, as the caller's vertices are in canvas units and without the fade.
    std::vector<Vertex> v = canvasVertices;
    for (auto& x : v) {
        x.position = toDevice(x.position);
        x.color.a *= alpha;
    }
    if (outsideClip(v.data(), static_cast<int>(v.size()))) return;
    _device.drawTriangles(texture, v.data(), static_cast<int>(v.size()), indices.data(),
                          static_cast<int>(indices.size()));
}

namespace {
// uv of a point of the rectangle, for a sprite's uv rectangle (texture rows run downwards).
Vec2f uvAt(const Rect& r, const Rect& uv, Vec2f p) {
    // A rectangle without width or height gives 0 rather than a division by zero. The top edge
    // maps to uv.y and the bottom edge to uv.y + uv.h.
    float u = r.w != 0 ? (p.x - r.x) / r.w : 0, v = r.h != 0 ? (p.y - r.y) / r.h : 0;
    return {uv.x + uv.w * u, uv.y + uv.h * (1 - v)};
}
} // namespace

// Decides whether draw() may be skipped, so it must not report less than draw() can cover. An
// answer of `{}` means the extent is unknown.
DrawnExtent Image::drawnExtent(UiDrawContext& ctx) {
    const RectTransform* rt = ctx.rectOf(*this);
    if (!rt) return DrawnExtent::nothing();
    Rect r = ctx.localRect(*rt);
    // Every way of drawing stays inside the rectangle, but for one turned
    // inside out or borders that reach outwards: those are always drawn.
    if (!(r.w >= 0 && r.h >= 0)) return {};
    if (type == Type::Sliced && sprite &&
        (sprite->borderLeft < 0 || sprite->borderRight < 0 || sprite->borderBottom < 0 || sprite->borderTop < 0 ||
         pixelsPerUnitMultiplier < 0))
        return {};
    return DrawnExtent::inside(r);
}

// Settles the rectangle and texture first, then draws nine parts, the whole, or the filled share.
// A missing sprite gives a plain coloured shape through texture 0.
void Image::draw(UiDrawContext& ctx) {
    const RectTransform* rt = ctx.rectOf(*this);
    if (!rt) return;
    Rect r = ctx.localRect(*rt);
    Affine2 m = ctx.canvasMatrix(*rt);
    Color col = drawColor();
    TextureId tex = sprite ? sprite->texture : 0;
    Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};

    if (sprite && preserveAspect && sprite->pixelWidth > 0 && sprite->pixelHeight > 0) {
        float ar = static_cast<float>(sprite->pixelWidth) / static_cast<float>(sprite->pixelHeight);
        // Shrinks the side that is too long and centres the rest: a square sprite in 200 by 100
        // becomes 100 wide and moves 50 to the right.
        if (r.w / r.h > ar) { float w = r.h * ar; r.x += (r.w - w) / 2; r.w = w; }
        else { float h = r.w / ar; r.y += (r.h - h) / 2; r.h = h; }
    }
    if (sprite) {
        // The texture is picked by its size on screen: a sprite 100 pixels wide that covers 50
        // device pixels asks for a scale of 0.5.
        float onScreen = m.applyVector({r.w, 0}).length() * ctx.scaleFactor();
        tex = ctx.device().textureForScale(tex, onScreen / std::max(1, sprite->pixelWidth));
    }
    // The uv is measured against the whole of `r`, so a partly filled image shows a cut sprite and
    // not a squeezed one.
    auto emit = [&](Rect part) {
        Vec2f c[4] = {m.apply({part.x, part.y}), m.apply({part.x + part.w, part.y}),
                      m.apply({part.x + part.w, part.y + part.h}), m.apply({part.x, part.y + part.h})};
        Vec2f a = uvAt(r, uv, {part.x, part.y}), b = uvAt(r, uv, {part.x + part.w, part.y + part.h});
        ctx.quad(tex, c, Rect{a.x, b.y, b.x - a.x, a.y - b.y}, col);
    };

    if (type == Type::Sliced && sprite) {
        float k = pixelsPerUnitMultiplier;
        // Two borders of 30 in a width of 40 are each scaled by 40/60 to 20, so they meet without
        // crossing.
        float bl = sprite->borderLeft * k, br = sprite->borderRight * k;
        float bb = sprite->borderBottom * k, bt = sprite->borderTop * k;
        // Borders shrink together when the rectangle is smaller than they are.
        float sx = (bl + br) > r.w && bl + br > 0 ? r.w / (bl + br) : 1.f;
        float sy = (bb + bt) > r.h && bb + bt > 0 ? r.h / (bb + bt) : 1.f;
        bl *= sx; br *= sx; bb *= sy; bt *= sy;
        float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
        float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
        float pw = static_cast<float>(sprite->pixelWidth), ph = static_cast<float>(sprite->pixelHeight);
        // The texture cuts use the unscaled borders, so a shrunken corner still shows all of its
        // picture. `vs` falls from bottom to top to match the downward rows.
        float us[4] = {uv.x, uv.x + uv.w * sprite->borderLeft / pw, uv.x + uv.w * (1 - sprite->borderRight / pw), uv.x + uv.w};
        float vs[4] = {uv.y + uv.h, uv.y + uv.h * (1 - sprite->borderBottom / ph), uv.y + uv.h * sprite->borderTop / ph, uv.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Cells without area are skipped; a sprite without borders draws just the middle
                // one.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                Vec2f c[4] = {m.apply({xs[i], ys[j]}), m.apply({xs[i + 1], ys[j]}), m.apply({xs[i + 1], ys[j + 1]}),
                              m.apply({xs[i], ys[j + 1]})};
                ctx.quad(tex, c, Rect{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, col);
            }
        return;
    }
    // A sliced image without a sprite ends up here too and is drawn whole.
    if (type != Type::Filled) {
        emit(r);
        return;
    }
    float f = clamp01(fillAmount);
    if (f <= 0) return;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        // Origin 1 fills from the right, any other from the left. In the vertical case below, 1
        // fills from the top.
        emit(fillOrigin == 1 ? Rect{r.x + r.w * (1 - f), r.y, r.w * f, r.h} : Rect{r.x, r.y, r.w * f, r.h});
        return;
    case FillMethod::Vertical:
        emit(fillOrigin == 1 ? Rect{r.x, r.y + r.h * (1 - f), r.w, r.h * f} : Rect{r.x, r.y, r.w, r.h * f});
        return;
    case FillMethod::Radial360: {
        // A fan from the centre; each ray meets the rectangle's edge.
        Vec2f c = r.center();
        // Angles run anticlockwise from the right: origin 1 starts at the right, 2 at the top, 3
        // at the left and any other at the bottom. Clockwise filling makes the sweep negative.
        float start = fillOrigin == 1 ? 0 : fillOrigin == 2 ? Pi / 2 : fillOrigin == 3 ? Pi : -Pi / 2;
        float sweep = 2 * Pi * f * (fillClockwise ? -1.f : 1.f);
        // The number of rays follows the share: half a turn uses 32, while a tiny share still gets
        // 2.
        int steps = std::max(2, static_cast<int>(64 * f));
        std::vector<Vertex> verts;
        std::vector<int> idx;
        auto vert = [&](Vec2f p) { verts.push_back({m.apply(p), col, uvAt(r, uv, p)}); };
        vert(c);
        for (int i = 0; i <= steps; ++i) {
            float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
            Vec2f d{std::cos(a), std::sin(a)};
            // The distance along the ray to the side edges and to the top or bottom edge; the
            // nearer one is where it leaves the rectangle. The huge value stands in for an edge
            // the ray runs parallel to.
            float tx = d.x != 0 ? (r.w / 2) / std::fabs(d.x) : 1e9f, ty = d.y != 0 ? (r.h / 2) / std::fabs(d.y) : 1e9f;
            float t = std::min(tx, ty);
            vert(c + d * t);
            // Vertex 0 is the centre and ray i is vertex i + 1, so each triangle joins the centre,
            // the previous ray and this one.
            if (i > 0) { idx.push_back(0); idx.push_back(i); idx.push_back(i + 1); }
        }
        ctx.triangles(tex, verts, idx);
        return;
    }
    }
}

// Each line break starts a new paragraph, and only paragraphs wider than the room are wrapped.
// Empty paragraphs are kept as lines: "a\n" gives "a" and an empty line.
std::vector<std::string> Text::layoutLines(RenderDevice& device, FontId f, int px, float widthPx) const {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!wrap || widthPx <= 0 || device.measureText(f, px, para).x <= widthPx) {
            out.push_back(para);
        } else {
            std::vector<std::string> words;
            // Splits at every single space, so two in a row give an empty word and joining
            // restores the text exactly.
            for (size_t i = 0;;) {
                size_t sp = para.find(' ', i);
                words.push_back(para.substr(i, sp == std::string::npos ? std::string::npos : sp - i));
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            auto joined = [&](size_t first, size_t end) {
                std::string s = words[first];
                for (size_t w = first + 1; w < end; ++w) s += " " + words[w];
                return s;
            };
            auto measure = [&](size_t first, size_t end) { return device.measureText(f, px, joined(first, end)).x; };
            // Holds the first word of each line; a line ends where the next one starts, and the
            // last takes the remaining words.
            std::vector<size_t> starts = lineBreaks(words.size(), widthPx, measure);
            for (size_t k = 0; k < starts.size(); ++k)
                out.push_back(joined(starts[k], k + 1 < starts.size() ? starts[k + 1] : words.size()));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Breaks and measures again only when the device, font, size, width, wrapping or text differs from
// last time. The returned layout lives in the component and is overwritten by the next change.
const Text::Layout& Text::layout(RenderDevice& device, FontId f, int px, float widthPx) {
    Layout& l = _layout;
    if (l.device == &device && l.font == f && l.px == px && l.widthPx == widthPx && l.wrap == wrap && l.text == text)
        return l;
    l.device = &device;
    l.font = f;
    l.px = px;
    l.widthPx = widthPx;
    l.wrap = wrap;
    l.text = text;
    l.lines = layoutLines(device, f, px, widthPx);
    // Every line gets the height of one sample, so spacing does not depend on which letters a line
    // holds.
    l.lineHeightPx = device.measureText(f, px, "Ag").y;
    // Zero marks a size as not known yet; draw() fills it in and drawnExtent() waits for it.
    l.sizes.assign(l.lines.size(), {0, 0});
    return l;
}

// Shared by draw() and drawnExtent(), so both work from the same position. It also refreshes
// `_layout`, which they read afterwards. False means there is nothing to draw: no rectangle, text
// or font, or a size below one pixel.
bool Text::place(UiDrawContext& ctx, Placement& p) {
    const RectTransform* rt = ctx.rectOf(*this);
    if (!rt || text.empty()) return false;
    // The font is looked up again only when its path changes, and a failed lookup is remembered in
    // the same way.
    if (!_fontLooked || _fontPath != font) {
        _fontId = ctx.engine().ui().font(font);
        _fontPath = font;
        _fontLooked = true;
    }
    p.font = _fontId;
    if (!p.font) return false;
    p.m = ctx.canvasMatrix(*rt);
    // Device pixels per local unit, with the object's own scale included. The text is made at its
    // final size, so font size 20 at 1.5 asks for 30 pixels; dividing by `k` brings measurements
    // back to local units.
    p.k = ctx.scaleFactor() * p.m.applyVector({0, 1}).length();
    if (p.k <= 0) return false;
    p.px = static_cast<int>(std::lround(fontSize * p.k));
    if (p.px < 1) return false;
    p.r = ctx.localRect(*rt);
    const Layout& l = layout(ctx.device(), p.font, p.px, p.r.w * p.k);
    p.lineH = l.lineHeightPx * lineSpacing / p.k;
    float total = p.lineH * static_cast<float>(l.lines.size());
    // Alignments are numbered row by row, three to a row: 5 gives row 1 and column 2, the middle
    // right.
    int a = static_cast<int>(alignment);
    int row = a / 3; // 0 upper, 2 lower
    p.col = a % 3;   // 0 left, 2 right
    const Rect& r = p.r;
    // The top of the whole block. In the middle row, a rectangle from 0 to 100 and 40 of text
    // start at 70 and end at 30.
    p.top = row == 0 ? r.y + r.h : row == 1 ? r.y + r.h / 2 + total / 2 : r.y + total;
    return true;
}

namespace {
// Where one line of a text goes, in local units: its left edge, its top and its size.
struct LineSpot {
    float x, yTop, w, h;
};
LineSpot lineSpot(Rect r, int col, float top, float lineH, float k, size_t i, int widthPx, int heightPx) {
    float w = static_cast<float>(widthPx) / k, h = static_cast<float>(heightPx) / k;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - w) / 2 : r.x + r.w - w;
    // Centres the picture in its line: with a line height of 30 and a picture 20 high, it starts 5
    // below the line's top.
    float yTop = top - lineH * static_cast<float>(i) - (lineH - h) / 2;
    return {x, yTop, w, h};
}
} // namespace

void Text::draw(UiDrawContext& ctx) {
    Placement p;
    if (!place(ctx, p)) return;
    RenderDevice& dev = ctx.device();
    Layout& l = _layout;
    const Affine2& m = p.m;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        // An empty line draws nothing but still takes up its height, because places are counted by
        // index.
        if (l.lines[i].empty()) continue;
        TextureInfo t = dev.textTexture(p.font, p.px, l.lines[i]);
        if (!t.id) continue;
        // Kept for drawnExtent(), which can then tell where this line lies without making its
        // texture.
        l.sizes[i] = {t.width, t.height};
        LineSpot at = lineSpot(p.r, p.col, p.top, p.lineH, p.k, i, t.width, t.height);
        float x = at.x, yTop = at.yTop, w = at.w, h = at.h;
        auto place = [&](Vec2f off, Color c) {
            Vec2f q[4] = {m.apply({x + off.x, yTop - h + off.y}), m.apply({x + w + off.x, yTop - h + off.y}),
                          m.apply({x + w + off.x, yTop + off.y}), m.apply({x + off.x, yTop + off.y})};
            ctx.quad(t.id, q, Rect{0, 0, 1, 1}, c);
        };
        // The shadow goes first, so the text covers it, and it fades along with the text's own
        // alpha.
        if (shadowColor.a > 0) place(shadowOffset, shadowColor * Color(1, 1, 1, drawColor().a));
        place({0, 0}, drawColor());
    }
}

// Covers all lines and their shadows. While any line with text still lacks a size the answer is
// unknown, which lets the text be drawn and so measured.
DrawnExtent Text::drawnExtent(UiDrawContext& ctx) {
    Placement p;
    if (!place(ctx, p)) return DrawnExtent::nothing();
    const Layout& l = _layout;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](float ax, float ay, float bx, float by) {
        if (!any) { x0 = ax; y0 = ay; x1 = bx; y1 = by; any = true; return; }
        x0 = std::min(x0, ax); y0 = std::min(y0, ay); x1 = std::max(x1, bx); y1 = std::max(y1, by);
    };
    for (size_t i = 0; i < l.lines.size(); ++i) {
        if (l.lines[i].empty()) continue;
        auto [wPx, hPx] = l.sizes[i];
        if (wPx <= 0 || hPx <= 0) return {}; // not drawn yet: its size is not known
        LineSpot at = lineSpot(p.r, p.col, p.top, p.lineH, p.k, i, wPx, hPx);
        add(at.x, at.yTop - at.h, at.x + at.w, at.yTop);
        if (shadowColor.a > 0)
            add(at.x + shadowOffset.x, at.yTop - at.h + shadowOffset.y, at.x + at.w + shadowOffset.x, at.yTop + shadowOffset.y);
    }
    return any ? DrawnExtent::inside({x0, y0, x1 - x0, y1 - y0}) : DrawnExtent::nothing();
}

// ---------------------------------------------------------------- Button

Graphic* Button::target() const {
    if (targetGraphic) return targetGraphic;
    // The object's own graphic is searched for again only after the tree has changed, since
    // lateUpdate() asks for it every time.
    if (_ownGraphicVersion != engine().treeVersion()) {
        _ownGraphic = gameObject()->getComponent<Graphic>();
        _ownGraphicVersion = engine().treeVersion();
    }
    return _ownGraphic;
}

// Each listener is run on its own, so one that throws is logged and the following ones still get
// the click.
void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    auto listeners = _listeners; // an action may change the list
    for (auto& l : listeners) {
        try {
            if (l) l();
        } catch (const std::exception& ex) {
            Log::error("Button", "\"" + gameObject()->name() + "\" click failed: " + ex.what());
        }
    }
}

void Button::lateUpdate() {
    // The tint is set afresh each time, so changes to the flags or colours need no notice. Being
    // disabled outranks being pressed.
    if (Graphic* g = target()) g->stateTint = !interactable ? disabledColor : _pressed ? pressedColor : normalColor;
}

// Drops a press in progress, so the button does not come back looking held down.
void Button::onDisable() {
    _pressed = false;
    if (Graphic* g = target()) g->stateTint = normalColor;
}

// ---------------------------------------------------------------- ScrollRect

namespace {
struct Bounds {
    Rect view, content;
};
// Both rectangles must exist; callers check `content` and their own rectangle first.
Bounds boundsOf(const ScrollRect& s) {
    return {s.gameObject()->rectTransform()->canvasRect(), s.content->canvasRect()};
}
// The share of the hidden length that lies before the view: content 300 long starting 50 before a
// view of 100 gives 50 / 200 = 0.25. Content that fits gives 0.
float normalized(float viewMin, float viewLen, float contentMin, float contentLen) {
    float range = contentLen - viewLen;
    return range > 0 ? (viewMin - contentMin) / range : 0.f;
}
} // namespace

float ScrollRect::horizontalNormalizedPosition() const {
    if (!content || !gameObject()->rectTransform()) return 0;
    Bounds b = boundsOf(*this);
    return normalized(b.view.x, b.view.w, b.content.x, b.content.w);
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
    if (!content || !gameObject()->rectTransform()) return;
    Bounds b = boundsOf(*this);
    float range = std::max(0.f, b.content.w - b.view.w);
    // The reverse of normalized(): with 200 hidden, 0.25 puts the content's edge 50 before the
    // view's. The content is then shifted by the difference from where it is now.
    float wantedX = b.view.x - clamp01(v) * range;
    content->anchoredPosition.x += wantedX - b.content.x;
    // A glide left over from a drag would carry the content away from the place just set.
    _velocity.x = 0;
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!content || !gameObject()->rectTransform()) return 0;
    Bounds b = boundsOf(*this);
    return normalized(b.view.y, b.view.h, b.content.y, b.content.h);
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    if (!content || !gameObject()->rectTransform()) return;
    Bounds b = boundsOf(*this);
    float range = std::max(0.f, b.content.h - b.view.h);
    // Measured from the bottom, as y runs upwards: 0 shows the lower end of the content and 1 the
    // upper.
    float wantedY = b.view.y - clamp01(v) * range;
    content->anchoredPosition.y += wantedY - b.content.y;
    _velocity.y = 0;
}

// How far the content sits from its nearest resting place, 0 while it covers the view. Content
// from -250 to 50 in a view from 0 to 100 gives -50, the gap at the far end. `content` must be
// set.
Vec2f ScrollRect::overshoot() const {
    Bounds b = boundsOf(*this);
    auto axis = [](float vMin, float vLen, float cMin, float cLen) {
        if (cLen <= vLen) return cMin - vMin; // short content rests at the start
        if (cMin > vMin) return cMin - vMin;
        if (cMin + cLen < vMin + vLen) return (cMin + cLen) - (vMin + vLen);
        return 0.f;
    };
    return {horizontal ? axis(b.view.x, b.view.w, b.content.x, b.content.w) : 0.f,
            vertical ? axis(b.view.y, b.view.h, b.content.y, b.content.h) : 0.f};
}

void ScrollRect::beginDrag() {
    _dragging = true;
    // Taking hold of the content stops its glide.
    _velocity = {0, 0};
}

void ScrollRect::drag(Vec2f d) {
    if (!content) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    Vec2f over = overshoot();
    // Past the edge the content follows the pointer reluctantly.
    Rect view = gameObject()->rectTransform()->canvasRect();
    auto damp = [](float delta, float over, float viewLen) {
        // Only movement further out is damped; pulling back towards the view follows the pointer
        // fully. With 50 past the edge of a view 150 long, the factor is 1 / (1 + 1), or one half.
        if (over == 0 || (delta > 0) != (over > 0)) return delta;
        return delta * (1.f / (1.f + std::fabs(over) * 3.f / std::max(1.f, viewLen)));
    };
    d.x = damp(d.x, over.x, view.w);
    d.y = damp(d.y, over.y, view.h);
    content->anchoredPosition += d;
    // Real time, so the speed is right while game time is slowed or paused. The lower bound keeps
    // a very short frame from giving an enormous speed.
    float dt = std::max(time().unscaledDeltaTime(), 1.f / 240.f);
    Vec2f v = d / dt;
    // Averaged with the earlier speed, so a single uneven frame does not decide the glide after
    // release.
    _velocity = _velocity * 0.5f + v * 0.5f;
}

void ScrollRect::endDrag() { _dragging = false; }

void ScrollRect::scroll(Vec2f notches) {
    if (!content || _dragging || !gameObject()->rectTransform()) return;
    // Notches towards what comes into view: up shows what lies above (on a
    // sideways-only view, what lies to the left), right what lies to the right.
    Vec2f along{horizontal ? notches.x - (vertical ? 0.f : notches.y) : 0.f, vertical ? notches.y : 0.f};
    Bounds b = boundsOf(*this);
    // The content's near edge stays between its two resting places; one that
    // already sits past them (pulled by a drag) is not pushed further out.
    auto step = [](float amount, float vMin, float vLen, float cMin, float cLen) {
        // With a view from 0 to 100 and content 300 long, the near edge may lie between -200 and
        // 0. From -190 a step of -40 stops at -200, so it moves by -10. For content that fits,
        // both limits are the view's own edge.
        float lo = std::min(vMin + vLen - cLen, vMin), hi = vMin;
        lo = std::min(lo, cMin);
        hi = std::max(hi, cMin);
        return std::clamp(cMin + amount, lo, hi) - cMin;
    };
    Vec2f move{0, 0};
    if (along.x != 0) {
        // The content moves against the notch: to show what lies to the right it goes left, and to
        // show what lies above it goes down.
        move.x = step(-along.x * scrollSensitivity, b.view.x, b.view.w, b.content.x, b.content.w);
        _velocity.x = 0;
    }
    if (along.y != 0) {
        move.y = step(-along.y * scrollSensitivity, b.view.y, b.view.h, b.content.y, b.content.h);
        _velocity.y = 0;
    }
    content->anchoredPosition += move;
}

// Runs what happens after release: content past its edge springs back, otherwise it glides on.
// Both use real time, so they go on while the game is paused.
void ScrollRect::lateUpdate() {
    if (!content || _dragging || !gameObject()->rectTransform()) return;
    float dt = time().unscaledDeltaTime();
    if (dt <= 0) return;
    Vec2f over = overshoot();
    Vec2f move{0, 0};
    // The share of the gap closed this frame, independent of the frame rate. After `elasticity`
    // seconds exp(-2.3), about a tenth, is left. The lower bound avoids dividing by zero.
    float spring = 1.f - std::exp(-dt * 2.3f / std::max(0.01f, elasticity));
    for (int axis = 0; axis < 2; ++axis) {
        float o = axis == 0 ? over.x : over.y;
        float& v = axis == 0 ? _velocity.x : _velocity.y;
        float& mv = axis == 0 ? move.x : move.y;
        if (o != 0) {
            v = 0;
            // The last half unit is closed at once, since a share of the remainder would never
            // quite reach the edge.
            mv = std::fabs(o) < 0.5f ? -o : -o * spring;
        } else if (inertia) {
            // The rate is the part of the speed left after one second: 0.25 leaves half after 0.5
            // s. Below one unit a second the glide ends.
            v *= std::pow(decelerationRate, dt);
            if (std::fabs(v) < 1.f) v = 0;
            mv = v * dt;
        } else {
            v = 0;
        }
    }
    content->anchoredPosition += move;
}

// ---------------------------------------------------------------- InputField

void InputField::setText(const std::string& text) {
    _text = text;
    // Reported even when the text is the same as before.
    if (onValueChanged) onValueChanged(_text);
}

// Goes through UiSystem, which ends the edit of the field focused before.
void InputField::focus() { engine().ui().setFocused(this); }
void InputField::unfocus() {
    // The check keeps one field from taking the focus away from another.
    if (engine().ui().focusedField() == this) engine().ui().setFocused(nullptr);
}

// Adds whole characters until the limit, which counts code points: a two-byte "é" uses up one. A
// limit of 0 or less means none. The change is reported once for the whole input.
void InputField::type(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t n = utf8Length(static_cast<unsigned char>(utf8[i]));
        if (characterLimit > 0 && static_cast<int>(codePoints(_text)) >= characterLimit) break;
        _text += utf8.substr(i, n);
        i += n;
    }
    if (onValueChanged) onValueChanged(_text);
}

void InputField::backspace() {
    if (_text.empty()) return;
    // Steps back over continuation bytes to the start of the last character, so "aé" loses both
    // bytes of the "é" and leaves "a".
    size_t i = _text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80) --i;
    _text.erase(i);
    if (onValueChanged) onValueChanged(_text);
}

void InputField::lateUpdate() {
    if (textComponent) {
        // The caret shows for the first half of each real second, so it blinks in a paused game
        // too. It is added to the shown text alone and never enters `_text`.
        bool caret = _focused && std::fmod(time().realtimeSinceStartup(), 1.0) < 0.5;
        textComponent->text = _text + (caret ? "|" : "");
    }
    if (placeholder) placeholder->setEnabled(_text.empty() && !_focused);
}

// ---------------------------------------------------------------- UiSystem

FontId UiSystem::font(const std::string& path) {
    // Failures are stored as 0, so a missing font is warned about once and not searched for at
    // every draw.
    auto it = _fonts.find(path);
    if (it != _fonts.end()) return it->second;
    FontId id = 0;
    std::string file = _engine.resources().resolve(path, {".ttf", ".otf"});
    if (!file.empty() && _engine.renderDevice()) id = _engine.renderDevice()->loadFont(file);
    if (!id) Log::warn("Resources", "missing font \"" + path + "\"");
    _fonts[path] = id;
    return id;
}

void UiSystem::setFocused(InputField* field) {
    InputField* old = _focused.get();
    // Focusing the same field again must not end its edit.
    if (old == field) return;
    if (old) {
        old->_focused = false;
        if (old->onEndEdit) old->onEndEdit(old->_text);
    }
    // Held by reference, so a field destroyed while focused is not used afterwards.
    _focused = field ? field->refAs<InputField>() : Ref<InputField>();
    if (field) field->_focused = true;
}

namespace {
void collectCanvases(Scene* s, std::vector<Canvas*>& out) {
    if (!s) return;
    for (size_t i = 0; i < s->rootCount(); ++i) s->root(i)->getComponentsInChildren(out);
}

// A scroll view's screen rectangle narrows the clip its children draw in.
void clipTo(const Rect& screen, Rect& clip, bool& clipped) {
    if (!clipped) {
        clip = screen;
        clipped = true;
        return;
    }
    // The overlap of both rectangles. Without any the size becomes 0 and not negative, because a
    // negative size means no clip at all.
    float x0 = std::max(clip.x, screen.x), y0 = std::max(clip.y, screen.y);
    float x1 = std::min(clip.x + clip.w, screen.x + screen.w), y1 = std::min(clip.y + clip.h, screen.y + screen.h);
    clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Walks a canvas tree in drawing order; `visit` sees each active graphic
// with the screen clip rectangle of the scroll views around it.
template <class Fn>
void walkUi(GameObject* o, Rect clip, bool clipped, const Canvas& canvas, Fn&& visit) {
    if (!o->activeSelf()) return;
    for (size_t i = 0; i < o->componentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(o->component(i)); g && g->enabled()) visit(*g, clip, clipped);
    // Narrowed after the object's own graphics are visited: a scroll view's background is not cut
    // by its own view, its children are.
    if (auto* s = o->getComponent<ScrollRect>(); s && s->enabled()) {
        Rect r = o->rectTransform()->canvasRect();
        float k = canvas.scaleFactor();
        Rect area = canvas.screenArea();
        Rect screen{area.x + r.x * k, area.y + r.y * k, r.w * k, r.h * k}; // bottom-left origin
        clipTo(screen, clip, clipped);
    }
    for (size_t i = 0; i < o->childCount(); ++i) walkUi(o->child(i), clip, clipped, canvas, visit);
}
} // namespace

std::vector<Canvas*> sortedCanvases(Engine& engine) {
    std::vector<Canvas*> roots = engine.ui().rootCanvases();
    // Sorting orders are plain fields, read afresh every time.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

// The list is as fresh as the tree version, so whatever turns a canvas on or off has to change
// that version to be noticed here.
const std::vector<Canvas*>& UiSystem::rootCanvases() {
    if (_rootCanvasesVersion == _engine.treeVersion()) return _rootCanvases;
    _rootCanvasesVersion = _engine.treeVersion();
    Engine& engine = _engine;
    std::vector<Canvas*> all;
    collectCanvases(engine.scenes().activeScene(), all);
    std::vector<Canvas*> roots;
    for (Canvas* c : all) {
        if (!c->isActiveAndEnabled()) continue;
        GameObject* p = c->gameObject()->parent();
        if (p && p->getComponentInParent<Canvas>()) continue; // nested canvases draw with their parent
        roots.push_back(c);
    }
    std::vector<Canvas*> persistent;
    collectCanvases(&engine.scenes().persistentScene(), persistent);
    for (Canvas* c : persistent)
        if (c->isActiveAndEnabled() && !(c->gameObject()->parent() && c->gameObject()->parent()->getComponentInParent<Canvas>()))
            roots.push_back(c);
    _rootCanvases = std::move(roots);
    return _rootCanvases;
}

// What a root canvas's tree draws: its active objects in drawing order with
// the components the walk looks at, found once for as long as the tree stays
// as it is; and, worked out each frame, where each rectangle lies and what
// part of the canvas each object's subtree draws on.
struct CanvasPlan {
    static constexpr uint32_t NoParent = UINT32_MAX;
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        const Canvas* canvas = nullptr; // a canvas on this object
        CanvasGroup* group = nullptr;
        ScrollRect* scroll = nullptr;
        uint32_t parent = NoParent;
        uint32_t end = 0; // one past the last node of its subtree
        uint32_t firstGraphic = 0, graphicCount = 0;
    };
    // A part of the canvas in canvas units; `unknown` when some graphic in it cannot tell.
    struct Box {
        bool unknown = false, any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // A negative size makes the box unknown as well, since min and max would no longer bound
        // it.
        void add(const Rect& r) {
            if (!(r.w >= 0 && r.h >= 0 && r.x == r.x && r.y == r.y)) { // not a number: no telling
                unknown = true;
                return;
            }
            add(r.x, r.y, r.x + r.w, r.y + r.h);
        }
        void add(const Box& b) {
            // Unknown passes on to the box it is added to, so one graphic that cannot tell keeps
            // all the objects above it from being skipped.
            unknown = unknown || b.unknown;
            if (b.any) add(b.x0, b.y0, b.x1, b.y1);
        }
        void add(float ax, float ay, float bx, float by) {
            if (!any) { x0 = ax; y0 = ay; x1 = bx; y1 = by; any = true; return; }
            x0 = std::min(x0, ax); y0 = std::min(y0, ay);
            x1 = std::max(x1, bx); y1 = std::max(y1, by);
        }
    };

    const Canvas* canvas = nullptr;
    uint64_t version = 0; // of the tree it was made from
    std::vector<Node> nodes; // each object before its children
    std::vector<Graphic*> graphics;
    // `laid`, `own` and `subtree` share the index of `nodes` and are filled again each frame by
    // DrawWalk::layOutAll().
    std::vector<LaidOut> laid; // where each rectangle lies this frame
    std::vector<Box> own, subtree; // an object's graphics; them and all below
};

namespace {
// Adds an object, then its children, so a subtree is one unbroken run of nodes. Inactive objects
// are left out along with everything below them.
void addToPlan(CanvasPlan& plan, GameObject* o, uint32_t parent) {
    if (!o->activeSelf()) return;
    CanvasPlan::Node n;
    n.object = o;
    n.parent = parent;
    n.firstGraphic = static_cast<uint32_t>(plan.graphics.size());
    // The first of each kind, as getComponent finds them.
    for (size_t i = 0; i < o->componentCount(); ++i) {
        Component* c = o->component(i);
        // The assignments inside the conditions do the work. A slot already filled is not tried
        // again, and a failed cast leaves it null for the next component.
        if (auto* g = dynamic_cast<Graphic*>(c)) plan.graphics.push_back(g);
        else if (!n.rect && (n.rect = dynamic_cast<RectTransform*>(c))) {}
        else if (!n.canvas && (n.canvas = dynamic_cast<Canvas*>(c))) {}
        else if (!n.group && (n.group = dynamic_cast<CanvasGroup*>(c))) {}
        else if (!n.scroll && (n.scroll = dynamic_cast<ScrollRect*>(c))) {}
    }
    n.graphicCount = static_cast<uint32_t>(plan.graphics.size()) - n.firstGraphic;
    // Kept as an index because the recursion grows `nodes`, which would leave a reference
    // dangling.
    auto index = static_cast<uint32_t>(plan.nodes.size());
    plan.nodes.push_back(n);
    for (size_t i = 0; i < o->childCount(); ++i) addToPlan(plan, o->child(i), index);
    // For a root with two children, the first of which has one child of its own, the ends are 4,
    // 3, 3 and 4.
    plan.nodes[index].end = static_cast<uint32_t>(plan.nodes.size());
}
} // namespace

UiSystem::UiSystem(Engine& engine) : _engine(engine) {}
// Defined here because CanvasPlan has to be complete where the plans are deleted.
UiSystem::~UiSystem() = default;

CanvasPlan& UiSystem::plan(const Canvas& canvas) {
    if (_plansVersion != _engine.treeVersion()) {
        // Plans hold plain pointers to objects and components, so all of them go as soon as the
        // tree changes.
        _plans.clear();
        _plansVersion = _engine.treeVersion();
    }
    for (auto& p : _plans)
        if (p->canvas == &canvas) return *p;
    auto p = std::make_unique<CanvasPlan>();
    p->canvas = &canvas;
    p->version = _plansVersion;
    addToPlan(*p, canvas.gameObject(), CanvasPlan::NoParent);
    // Held through a pointer, so a plan returned earlier stays in place when another is added.
    _plans.push_back(std::move(p));
    return *_plans.back();
}

namespace {
Rect boundsOf(const LaidOut& l) { return transformedBounds(l.local, l.matrix); }

// A hint that the walk reads an object soon: its first two cache lines.
inline void readSoon(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
#else
    (void)p;
#endif
}
// How many nodes ahead to ask for. It changes the speed alone, not what is drawn.
constexpr size_t ReadAhead = 6;

// One canvas's drawing for one frame. layOutAll() has to run before walk(), which reads the places
// and boxes it fills in.
struct DrawWalk {
    Engine& engine;
    UiDrawContext& ctx;
    RenderDevice& device;
    CanvasPlan& plan;
    Rect unclipped;
    float screenH, scale;
    Rect area;
    std::vector<float> groups; // the fades of the objects above, outermost first
    // The clip last given to the device, so that draw() sets it again only when it changes.
    bool clipping = false;
    Rect current{};

    void setLayoutFor(const CanvasPlan::Node& n, const LaidOut& here) {
        // An object without a rectangle clears the stored layout; otherwise the context would keep
        // the figures of the one before.
        if (n.rect && here.rect) ctx.setLayout(n.rect, here.matrix, here.local);
        else ctx.setLayout(nullptr, {}, {});
    }

    // Where every rectangle lies this frame and what part of the canvas each
    // object draws on, from the canvas down; then what each subtree draws
    // on, from the leaves up.
    void layOutAll(const LaidOut& above) {
        size_t count = plan.nodes.size();
        plan.laid.resize(count);
        // Emptied every frame because boxes grow by adding. `laid` is only resized, as each of its
        // entries is overwritten below.
        plan.own.assign(count, {});
        for (size_t i = 0; i < count; ++i) {
            if (i + ReadAhead < count) {
                // The objects lie scattered in memory: ask for those a few nodes on early.
                const CanvasPlan::Node& ahead = plan.nodes[i + ReadAhead];
                readSoon(ahead.object);
                readSoon(ahead.rect);
                if (ahead.graphicCount) readSoon(plan.graphics[ahead.firstGraphic]);
            }
            const CanvasPlan::Node& n = plan.nodes[i];
            // Parents come before their children in the plan, so the parent's place is already
            // known.
            const LaidOut& parent = n.parent == CanvasPlan::NoParent ? above : plan.laid[n.parent];
            plan.laid[i] = n.rect ? layOut(*n.object, *n.rect, n.canvas, parent) : LaidOut{};
            CanvasPlan::Box& own = plan.own[i];
            for (uint32_t j = 0; j < n.graphicCount; ++j) {
                Graphic* g = plan.graphics[n.firstGraphic + j];
                // Disabled graphics stay in the plan, so this is asked every frame.
                if (!g->enabled()) continue;
                setLayoutFor(n, plan.laid[i]);
                DrawnExtent e;
                try {
                    e = g->drawnExtent(ctx);
                } catch (const std::exception&) {
                    e = {}; // its drawing reports the failure
                }
                if (!e.known) own.unknown = true;
                else if (!e.empty) own.add(transformedBounds(e.area, plan.laid[i].matrix));
            }
        }
        plan.subtree = plan.own;
        // Backwards, each subtree is complete before it is added to its parent. Node 0 has no
        // parent in the plan, so the loop stops before it.
        for (size_t i = count; i-- > 1;) {
            uint32_t parent = plan.nodes[i].parent;
            if (parent != CanvasPlan::NoParent) plan.subtree[parent].add(plan.subtree[i]);
        }
    }

    Rect deviceClip(Rect clip, bool clipped) const {
        // Flips to the device's top-left origin: on a screen 1000 high, a clip 300 high that
        // starts 200 from the bottom starts 500 from the top.
        return clipped ? Rect{clip.x, screenH - clip.y - clip.h, clip.w, clip.h} : unclipped;
    }

    // Whether nothing of a box can show: it draws nothing, or lies wholly
    // outside the clip with a pixel to spare beyond the per-shape test.
    bool hidden(const CanvasPlan::Box& b, Rect clip) const {
        if (b.unknown) return false;
        if (!b.any) return true;
        // toDevice() turns y over, so the corners swap order and are sorted again for the test.
        Vec2f p = ctx.toDevice({b.x0, b.y0}), q = ctx.toDevice({b.x1, b.y1});
        return ctx.outside(clip, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y),
                           UiDrawContext::Slack + 1.f);
    }

    void draw(Graphic& g, Rect clip, bool clipped, const CanvasPlan::Node& n, const LaidOut& here) {
        if (clipped != clipping || (clipped && !(clip == current))) {
            Rect c = deviceClip(clip, clipped);
            device.setClip(c);
            ctx.setClip(c);
            clipping = clipped;
            current = clip;
        }
        // Multiplied from the graphic's own object outwards.
        ctx.alpha = 1.f;
        for (size_t i = groups.size(); i-- > 0;) ctx.alpha *= groups[i];
        if (ctx.alpha <= 0) return;
        setLayoutFor(n, here);
        // A graphic that throws is logged and the rest of the canvas is still drawn.
        try {
            g.draw(ctx);
        } catch (const std::exception& ex) {
            Log::error("UI", "drawing \"" + g.gameObject()->name() + "\" failed: " + ex.what());
        }
    }

    // In drawing order, as the pointer's walk: an object's graphics, then its
    // children; a subtree that cannot show is passed over whole.
    void walk(uint32_t i, Rect clip, bool clipped) {
        if (engine.treeVersion() != plan.version) return; // drawing never changes the tree; should it, stop
        const CanvasPlan::Node& n = plan.nodes[i];
        Rect dclip = deviceClip(clip, clipped);
        if (hidden(plan.subtree[i], dclip)) return;
        const LaidOut& here = plan.laid[i];
        // Pushed after the early returns, so it is matched by the pop at the end.
        if (n.group) groups.push_back(n.group->alpha);
        if (!hidden(plan.own[i], dclip))
            for (uint32_t j = 0; j < n.graphicCount; ++j)
                if (Graphic* g = plan.graphics[n.firstGraphic + j]; g->enabled()) draw(*g, clip, clipped, n, here);
        // The narrower clip applies to the children alone. `clip` and `clipped` are this call's
        // own copies, so siblings keep the wider one.
        if (n.scroll && n.scroll->enabled() && n.rect) {
            Rect r = boundsOf(here);
            Rect screen{area.x + r.x * scale, area.y + r.y * scale, r.w * scale, r.h * scale}; // bottom-left origin
            clipTo(screen, clip, clipped);
        }
        // Jumps from child to child: the end of one subtree is the start of the next sibling.
        for (uint32_t c = i + 1; c < n.end; c = plan.nodes[c].end) walk(c, clip, clipped);
        if (n.group) groups.pop_back();
    }
};
} // namespace

// Sets the outer clip, fetches or builds the plan, gathers what lies above the canvas, then lays
// out and draws. The context must be given the same clip as the device, or its tests would skip
// the wrong shapes.
void drawCanvas(Engine& engine, RenderDevice& device, Canvas& canvas) {
    UiDrawContext ctx(engine, device, canvas);
    float screenH = static_cast<float>(device.height());
    // Device clips are top-left based. A canvas in the viewport never draws
    // over the banner's strips; what it stretches past the safe area (a
    // popup's dimming) still shows over the unsafe edges.
    Rect area = canvas.screenArea();
    Rect drawn = canvas.fullScreen ? Rect{0, 0, static_cast<float>(device.width()), screenH}
                 : canvas.overStrips ? Rect{area.x, screenH - area.y - area.h, area.w, area.h}
                                     : engine.sceneArea();
    // When the allowed area is the whole device, the negative size turns clipping off.
    Rect unclipped = drawn.h < screenH || drawn.w < static_cast<float>(device.width()) ? drawn : Rect{0, 0, -1, -1};
    device.setClip(unclipped);
    ctx.setClip(unclipped);
    CanvasPlan& plan = engine.ui().plan(canvas);
    DrawWalk w{engine, ctx, device, plan, unclipped, screenH, canvas.scaleFactor(), area, {}, false, Rect{}};
    // Fades above the canvas count too.
    GameObject* root = canvas.gameObject();
    // Inserted at the front while climbing, which keeps the outermost fade first as `groups`
    // expects.
    for (GameObject* o = root->parent(); o; o = o->parent())
        if (auto* group = o->getComponent<CanvasGroup>()) w.groups.insert(w.groups.begin(), group->alpha);
    // A canvas under another rectangle lies where that one puts it.
    LaidOut above;
    if (GameObject* p = root->parent(); p && p->rectTransform()) above = layOutOf(*p->rectTransform());
    if (!plan.nodes.empty()) {
        w.layOutAll(above);
        w.walk(0, Rect{}, false);
    }
    // Removes the clip, so it does not cut what is drawn after this canvas.
    device.setClip(Rect{0, 0, -1, -1});
}

// Visits graphics in drawing order and lets each later hit replace the one before, so the result
// is the topmost. The whole rectangle counts, transparent parts included.
Graphic* UiSystem::raycast(Vec2f screen) const {
    Graphic* hit = nullptr;
    for (Canvas* c : sortedCanvases(_engine)) {
        walkUi(c->gameObject(), Rect{}, false, *c, [&](Graphic& g, Rect clip, bool clipped) {
            if (!g.raycastTarget || !g.rectTransform()) return;
            if (clipped && !clip.contains(screen)) return;
            if (g.rectTransform()->containsScreenPoint(screen)) hit = &g;
        });
    }
    return hit;
}

// A press picks the button, scroll view and field it may concern. Moving past the threshold turns
// it into a drag and takes it from the button, and the release clicks or lets go. Wheel and keys
// are handled apart from that.
void UiSystem::processInput() {
    Input& in = _engine.input();
    Vec2f p = in.pointerPosition();
    if (in.pointerPressedThisFrame()) {
        Graphic* g = raycast(p);
        // Set at the press and kept until the next one, so it tells where the gesture began.
        _overUi = g != nullptr;
        _pressPosition = _lastPosition = p;
        _pressedButton = {};
        _dragCandidate = {};
        _dragging = {};
        InputField* field = nullptr;
        bool buttonSeen = false;
        // Climbs from the graphic to its ancestors, so a label inside a button, itself inside a
        // scroll view, can reach both. The first of each kind wins.
        for (GameObject* o = g ? g->gameObject() : nullptr; o; o = o->parent()) {
            if (!buttonSeen) {
                if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) {
                    buttonSeen = true; // the nearest button takes the press, even a disabled one
                    if (b->interactable) {
                        b->setPressed(true);
                        _pressedButton = b->refAs<Button>();
                    }
                }
            }
            if (!_dragCandidate)
                if (auto* s = o->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) _dragCandidate = s->refAs<ScrollRect>();
            if (!field)
                if (auto* f = o->getComponent<InputField>(); f && f->isActiveAndEnabled()) field = f;
        }
        // A press outside any field passes null, which ends the current edit.
        setFocused(field);
    } else if (in.pointerHeld()) {
        if (!_dragging && _dragCandidate && (p - _pressPosition).length() > DragThreshold) {
            _dragging = _dragCandidate;
            // A drag that began on a button must not click it on release.
            if (Button* b = _pressedButton.get()) b->setPressed(false);
            _pressedButton = {};
            _dragging->beginDrag();
            // Starts again from the press, so the content also covers the distance moved before
            // the threshold and stays under the pointer.
            _lastPosition = _pressPosition;
        }
        if (ScrollRect* s = _dragging.get()) {
            Canvas* c = s->gameObject()->rectTransform()->canvas();
            // Both points are converted before subtracting, which gives the movement in canvas
            // units.
            if (c) s->drag(c->screenToCanvas(p) - c->screenToCanvas(_lastPosition));
        }
        _lastPosition = p;
    }
    // Not an `else`, so a press and release within one frame still make a click.
    if (in.pointerReleasedThisFrame()) {
        if (ScrollRect* s = _dragging.get()) {
            Canvas* c = s->gameObject()->rectTransform()->canvas();
            // Carries the movement of the release frame, which the held branch may not have seen.
            // If it did, the positions are equal and nothing is added twice.
            if (c && !(p == _lastPosition)) s->drag(c->screenToCanvas(p) - c->screenToCanvas(_lastPosition));
            s->endDrag();
        } else if (Button* b = _pressedButton.get()) {
            b->setPressed(false);
            // Letting go outside the button calls the click off.
            if (b->gameObject()->rectTransform() && b->gameObject()->rectTransform()->containsScreenPoint(p)) b->click();
        }
        _pressedButton = {};
        _dragCandidate = {};
        _dragging = {};
    }
    // The nearest active scroll view takes the wheel, even if it is already at its end; the ones
    // around it get nothing.
    if (Vec2f w = in.wheelDelta(); w.x != 0 || w.y != 0) {
        Graphic* g = raycast(in.wheelPosition());
        for (GameObject* o = g ? g->gameObject() : nullptr; o; o = o->parent())
            if (auto* s = o->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
                s->scroll(w);
                break;
            }
    }
    if (InputField* f = _focused.get()) {
        // Typed text goes in before Backspace is applied, so when both arrive in one frame the
        // last typed character is removed.
        if (!in.typedText().empty()) f->type(in.typedText());
        if (in.keyPressed("Backspace")) f->backspace();
        if (in.keyPressed("Return") || in.keyPressed("Enter")) setFocused(nullptr);
    }
}

} // namespace engine
