// What draws on a canvas: the drawing context, images and texts, and the
// fonts texts draw with.
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/line_breaks.h"
#include "engine/log.h"

namespace engine {

// ---------------------------------------------------------------- drawing

UiDrawContext::UiDrawContext(Engine& engine, RenderDevice& device, const Canvas& canvas)
    : _engine(engine), _device(device), _canvas(canvas) {
    // The same figures Canvas::toDevice works with, read once.
    _scale = canvas.scaleFactor();
    _area = canvas.screenArea();
    RenderDevice* d = canvas.engine().renderDevice();
    // toDevice turns y-up into y-down against this height. With no device the area's top edge
    // stands in, so a point on that edge lands at y 0.
    _deviceH = d ? static_cast<float>(d->height()) : _area.y + _area.h;
}

// The stored matrix is matched by the rectangle's address alone, so setLayout has to be called
// again once that rectangle moves or it would be drawn in its old place.
Affine2 UiDrawContext::canvasMatrix(const RectTransform& rect) const {
    return &rect == _layoutOf ? _matrix : rect.canvasMatrix();
}

Rect UiDrawContext::localRect(const RectTransform& rect) const { return &rect == _layoutOf ? _local : rect.localRect(); }

const RectTransform* UiDrawContext::rectOf(const Graphic& graphic) const {
    if (_layoutOf && _layoutOf->gameObject() == graphic.gameObject()) return _layoutOf;
    return graphic.rectTransform();
}

bool UiDrawContext::outside(Rect c, float x0, float y0, float x1, float y1, float slack) const {
    if (c.w < 0 || c.h < 0) c = {0, 0, static_cast<float>(_device.width()), static_cast<float>(_device.height())};
    if (c.w <= 0 || c.h <= 0) return false; // an empty clip is the device's to handle
    // The corners must come ordered, x0 <= x1 and y0 <= y1. For a clip from 0 to 100 with a slack
    // of 2, a box starting at 101 is kept and one starting at 103 is outside.
    return x1 < c.x - slack || x0 > c.x + c.w + slack || y1 < c.y - slack || y0 > c.y + c.h + slack;
}

// Tests the bounding box of the vertices, so a turned shape whose box touches the clip is still
// sent even if the shape itself misses it.
bool UiDrawContext::outsideClip(const Vertex* v, int count) const {
    if (count <= 0) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x); x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y); y1 = std::max(y1, v[i].position.y);
    }
    return outside(_clip, x0, y0, x1, y1, Slack);
}

void UiDrawContext::quad(TextureId texture, const Vec2f c[4], Rect uv, Color color) {
    color.a *= alpha;
    if (color.a <= 0) return;
    // Texture rows run downwards while the canvas runs upwards, so the two bottom corners take the
    // larger v.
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
    // Worked on as a copy: the caller's vertices stay in canvas units and keep their own alpha.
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
    // A rectangle without width or height gives 0 instead of dividing by zero. The v is turned
    // over below: with a full uv, the bottom edge gets 1 and the top edge 0.
    float u = r.w != 0 ? (p.x - r.x) / r.w : 0, v = r.h != 0 ? (p.y - r.y) / r.h : 0;
    return {uv.x + uv.w * u, uv.y + uv.h * (1 - v)};
}
} // namespace

DrawnExtent Image::drawnExtent(UiDrawContext& ctx) {
    const RectTransform* rt = ctx.rectOf(*this);
    if (!rt) return DrawnExtent::nothing();
    Rect r = ctx.localRect(*rt);
    // Every way of drawing stays inside the rectangle, but for one turned
    // inside out or borders that reach outwards: those are always drawn.
    if (!(r.w >= 0 && r.h >= 0)) return {};
    // With a left border of -4 and a multiplier of 1, the middle column would start 4 units left
    // of the rectangle, so the rectangle could not serve as the extent.
    if (type == Type::Sliced && sprite &&
        (sprite->borderLeft < 0 || sprite->borderRight < 0 || sprite->borderBottom < 0 || sprite->borderTop < 0 ||
         pixelsPerUnitMultiplier < 0))
        return {};
    // Keeping the aspect or filling partly only makes the drawn area smaller, so the full
    // rectangle still encloses it.
    return DrawnExtent::inside(r);
}

void Image::draw(UiDrawContext& ctx) {
    const RectTransform* rt = ctx.rectOf(*this);
    if (!rt) return;
    Rect r = ctx.localRect(*rt);
    Affine2 m = ctx.canvasMatrix(*rt);
    Color col = drawColor();
    // Without a sprite, texture 0 is drawn with the full uv range, and a Sliced image falls
    // through to the plain quad below.
    TextureId tex = sprite ? sprite->texture : 0;
    Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};

    // Shrinks r itself and centres it, so fills work on the fitted picture. A 200x100 sprite in a
    // 100x100 rectangle has a ratio of 2 against 1: its height becomes 50 and y moves up by 25.
    if (sprite && preserveAspect && sprite->pixelWidth > 0 && sprite->pixelHeight > 0) {
        float ar = static_cast<float>(sprite->pixelWidth) / static_cast<float>(sprite->pixelHeight);
        if (r.w / r.h > ar) { float w = r.h * ar; r.x += (r.w - w) / 2; r.w = w; }
        else { float h = r.w / ar; r.y += (r.h - h) / 2; r.h = h; }
    }
    if (sprite) {
        // Measured after the aspect fit, as a vector so that position does not count. A sprite 64
        // pixels wide shown 32 pixels wide asks for scale 0.5; the sprite's uv is used unchanged
        // with whichever texture comes back.
        float onScreen = m.applyVector({r.w, 0}).length() * ctx.scaleFactor();
        tex = ctx.device().textureForScale(tex, onScreen / std::max(1, sprite->pixelWidth));
    }
    // Draws a part of r with the uv that part has within the whole of r, so a partial fill crops
    // the picture instead of squeezing it.
    auto emit = [&](Rect part) {
        Vec2f c[4] = {m.apply({part.x, part.y}), m.apply({part.x + part.w, part.y}),
                      m.apply({part.x + part.w, part.y + part.h}), m.apply({part.x, part.y + part.h})};
        Vec2f a = uvAt(r, uv, {part.x, part.y}), b = uvAt(r, uv, {part.x + part.w, part.y + part.h});
        ctx.quad(tex, c, Rect{a.x, b.y, b.x - a.x, a.y - b.y}, col);
    };

    if (type == Type::Sliced && sprite) {
        float k = pixelsPerUnitMultiplier;
        float bl = sprite->borderLeft * k, br = sprite->borderRight * k;
        float bb = sprite->borderBottom * k, bt = sprite->borderTop * k;
        // Borders shrink together when the rectangle is smaller than they are.
        float sx = (bl + br) > r.w && bl + br > 0 ? r.w / (bl + br) : 1.f;
        // Top and bottom borders of 30 each in a height of 40 give 40/60, so each becomes 20 and
        // the middle row is left without height.
        float sy = (bb + bt) > r.h && bb + bt > 0 ? r.h / (bb + bt) : 1.f;
        bl *= sx; br *= sx; bb *= sy; bt *= sy;
        float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
        float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
        float pw = static_cast<float>(sprite->pixelWidth), ph = static_cast<float>(sprite->pixelHeight);
        // The cuts in the texture come from the sprite's own borders, not the scaled ones, so
        // shrunken borders squeeze their picture rather than crop it. A left border of 16 in 64
        // pixels cuts at a quarter of the uv width.
        float us[4] = {uv.x, uv.x + uv.w * sprite->borderLeft / pw, uv.x + uv.w * (1 - sprite->borderRight / pw), uv.x + uv.w};
        // Listed from bottom to top to pair with ys, so the values fall; the cell's uv rectangle
        // therefore starts at vs[j + 1].
        float vs[4] = {uv.y + uv.h, uv.y + uv.h * (1 - sprite->borderBottom / ph), uv.y + uv.h * sprite->borderTop / ph, uv.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Borders of zero, or ones that take up the whole rectangle, leave cells without
                // area.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                Vec2f c[4] = {m.apply({xs[i], ys[j]}), m.apply({xs[i + 1], ys[j]}), m.apply({xs[i + 1], ys[j + 1]}),
                              m.apply({xs[i], ys[j + 1]})};
                ctx.quad(tex, c, Rect{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, col);
            }
        return;
    }
    if (type != Type::Filled) {
        emit(r);
        return;
    }
    float f = clamp01(fillAmount);
    if (f <= 0) return;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        // With a width of 100 and an amount of 0.25, origin 1 covers 75 to 100 and any other
        // origin covers 0 to 25.
        emit(fillOrigin == 1 ? Rect{r.x + r.w * (1 - f), r.y, r.w * f, r.h} : Rect{r.x, r.y, r.w * f, r.h});
        return;
    case FillMethod::Vertical:
        emit(fillOrigin == 1 ? Rect{r.x, r.y + r.h * (1 - f), r.w, r.h * f} : Rect{r.x, r.y, r.w, r.h * f});
        return;
    case FillMethod::Radial360: {
        // A fan from the centre; each ray meets the rectangle's edge.
        Vec2f c = r.center();
        // Angles run counter-clockwise from the right, since canvas y points up; a clockwise fill
        // therefore has a negative sweep. Any origin other than 1, 2 or 3 starts at the bottom.
        float start = fillOrigin == 1 ? 0 : fillOrigin == 2 ? Pi / 2 : fillOrigin == 3 ? Pi : -Pi / 2;
        float sweep = 2 * Pi * f * (fillClockwise ? -1.f : 1.f);
        // A full turn has 64 steps and a quarter 16; tiny amounts still get two.
        int steps = std::max(2, static_cast<int>(64 * f));
        std::vector<Vertex> verts;
        std::vector<int> idx;
        auto vert = [&](Vec2f p) { verts.push_back({m.apply(p), col, uvAt(r, uv, p)}); };
        vert(c);
        for (int i = 0; i <= steps; ++i) {
            float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
            Vec2f d{std::cos(a), std::sin(a)};
            // Distances along the ray to the vertical and the horizontal edges; the nearer one is
            // where it leaves the rectangle. In a 200x100 rectangle at 45 degrees they are about
            // 141 and 71, so the ray ends on the top edge, at (50, 50) from the centre. 1e9 stands
            // for a ray that never meets that pair of edges.
            float tx = d.x != 0 ? (r.w / 2) / std::fabs(d.x) : 1e9f, ty = d.y != 0 ? (r.h / 2) / std::fabs(d.y) : 1e9f;
            float t = std::min(tx, ty);
            vert(c + d * t);
            // Vertex 0 is the centre and ray i is vertex i + 1, so the first triangle can only be
            // made at the second ray.
            if (i > 0) { idx.push_back(0); idx.push_back(i); idx.push_back(i + 1); }
        }
        ctx.triangles(tex, verts, idx);
        return;
    }
    }
}

std::vector<std::string> Text::layoutLines(RenderDevice& device, FontId f, int px, float widthPx) const {
    std::vector<std::string> out;
    size_t start = 0;
    // The <= keeps the empty line after a closing newline: "a\n" gives two lines, and an empty
    // text gives one.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!wrap || widthPx <= 0 || device.measureText(f, px, para).x <= widthPx) {
            out.push_back(para);
        } else {
            // Words, or in Japanese and Chinese the characters a line may break between.
            const std::vector<BreakPiece> words = breakPieces(para);
            auto joined = [&](size_t first, size_t end) { return joinPieces(words, first, end); };
            auto measure = [&](size_t first, size_t end) { return device.measureText(f, px, joined(first, end)).x; };
            std::vector<size_t> starts = lineBreaks(words.size(), widthPx, measure);
            for (size_t k = 0; k < starts.size(); ++k)
                out.push_back(joined(starts[k], k + 1 < starts.size() ? starts[k + 1] : words.size()));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

const Text::Layout& Text::layout(RenderDevice& device, FontId f, int px, int floorPx, float widthPx, float heightPx) {
    Layout& l = _layout;
    // Whatever affects the lines or their fit must be compared here, or a change to it would keep
    // the old lines. minFontSize and fontSize are covered through the two pixel sizes.
    if (l.device == &device && l.font == f && l.basePx == px && l.floorPx == floorPx && l.widthPx == widthPx &&
        l.heightPx == heightPx && l.lineSpacing == lineSpacing && l.wrap == wrap && l.text == text)
        return l;
    l.device = &device;
    l.font = f;
    l.basePx = px;
    l.floorPx = floorPx;
    l.widthPx = widthPx;
    l.heightPx = heightPx;
    l.lineSpacing = lineSpacing;
    l.wrap = wrap;
    l.text = text;
    // From the asked size down to the floor, the first size whose lines fit
    // the rectangle's width and whose rows fit its height; the floor if none.
    const float slack = 0.5f;
    // Wrapping cannot be relied on for the width, as a single piece may be wider than the
    // rectangle. The height is not held against a text of one line.
    auto fitsAt = [&](int size, const std::vector<std::string>& lines, float lineH) {
        if (widthPx > 0)
            for (const std::string& line : lines)
                if (!line.empty() && device.measureText(f, size, line).x > widthPx + slack) return false;
        return heightPx <= 0 || lines.size() <= 1 || lineH * lineSpacing * static_cast<float>(lines.size()) <= heightPx + slack;
    };
    // At 80 pixels with a floor of 56 the sizes tried are 80, 78, 76 and so on. The step is at
    // least 1 and the floor itself is always the last size tried, so the loop ends.
    int step = std::max(1, px / 40);
    for (int size = px;; size = std::max(floorPx, size - step)) {
        l.px = size;
        l.lines = layoutLines(device, f, size, widthPx);
        // One fixed sample sets the row height, so rows are evenly spaced whatever letters they
        // hold.
        l.lineHeightPx = device.measureText(f, size, "Ag").y;
        l.fits = fitsAt(size, l.lines, l.lineHeightPx);
        if (l.fits || size <= floorPx) break;
    }
    // Warned about once for this component, even if its text changes later; otherwise each new
    // layout could log again.
    if (!l.fits && !_misfitLogged) {
        _misfitLogged = true;
        Log::warn("UI", "text \"" + text + "\" of " + gameObject()->name() + " does not fit its box at its smallest size");
    }
    // Sizes drawn for the former layout no longer hold. Zeros make drawnExtent answer "not known"
    // until draw fills them in.
    l.sizes.assign(l.lines.size(), {0, 0});
    return l;
}

// Shared by draw and drawnExtent so that both put the lines in the same spots. It brings _layout
// up to date as well; p is complete only when this returns true.
bool Text::place(UiDrawContext& ctx, Placement& p) {
    const RectTransform* rt = ctx.rectOf(*this);
    if (!rt || text.empty()) return false;
    UiSystem& ui = ctx.engine().ui();
    // The text is part of the key because a substitute face is chosen by the characters it has. A
    // failed lookup is kept too, and tried again only when one of these changes.
    if (!_fontLooked || _fontPath != font || _fontText != text || _fontsVersion != ui.fontsVersion()) {
        _fontId = ui.fontFor(font, text);
        _fontPath = font;
        _fontText = text;
        _fontsVersion = ui.fontsVersion();
        _fontLooked = true;
    }
    p.font = _fontId;
    if (!p.font) return false;
    p.m = ctx.canvasMatrix(*rt);
    // Measured along the rectangle's own vertical axis, so the object's scale counts. A canvas
    // scale of 0.5 under an object scale of 2 gives 1 pixel per unit.
    p.k = ctx.scaleFactor() * p.m.applyVector({0, 1}).length();
    if (p.k <= 0) return false;
    p.px = static_cast<int>(std::lround(fontSize * p.k));
    if (p.px < 1) return false;
    float floorSize = minFontSize > 0 ? std::min(minFontSize, fontSize) : fontSize * FitFloor;
    // A fontSize of 40 at 1.5 pixels per unit asks for 60 pixels and by default may shrink to 42.
    // std::clamp needs its lower bound not to exceed the upper, which the check for p.px < 1 above
    // ensures.
    int floorPx = std::clamp(static_cast<int>(std::lround(floorSize * p.k)), 1, p.px);
    p.r = ctx.localRect(*rt);
    const Layout& l = layout(ctx.device(), p.font, p.px, floorPx, p.r.w * p.k, p.r.h * p.k);
    // The layout may have shrunk the text, so the textures must be asked for at its size, not at
    // the one first worked out.
    p.px = l.px;
    p.lineH = l.lineHeightPx * lineSpacing / p.k;
    float total = p.lineH * static_cast<float>(l.lines.size());
    // Relies on TextAnchor listing three rows of three, left to right: MiddleRight is 5, which
    // gives row 1 and column 2.
    int a = static_cast<int>(alignment);
    int row = a / 3; // 0 upper, 2 lower
    p.col = a % 3;   // 0 left, 2 right
    const Rect& r = p.r;
    // Lines are stacked downwards from this top. In a rectangle from 0 to 100, a block 60 high
    // starts at 100, 80 or 60 for upper, middle and lower.
    p.top = row == 0 ? r.y + r.h : row == 1 ? r.y + r.h / 2 + total / 2 : r.y + total;
    return true;
}

namespace {
// Where one line of a text goes, in local units: its left edge, its top and its size.
struct LineSpot {
    float x, yTop, w, h;
};
// Sizes come in as pixels and are divided by k into local units. The picture is centred in its
// row: 40 high in a row of 50, it starts 5 below the row's top.
LineSpot lineSpot(Rect r, int col, float top, float lineH, float k, size_t i, int widthPx, int heightPx) {
    float w = static_cast<float>(widthPx) / k, h = static_cast<float>(heightPx) / k;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - w) / 2 : r.x + r.w - w;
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
        if (l.lines[i].empty()) continue;
        TextureInfo t = dev.textTexture(p.font, p.px, l.lines[i]);
        // The size stays at zero here, so the extent remains unknown and the line is tried again
        // at the next draw.
        if (!t.id) continue;
        l.sizes[i] = {t.width, t.height};
        LineSpot at = lineSpot(p.r, p.col, p.top, p.lineH, p.k, i, t.width, t.height);
        float x = at.x, yTop = at.yTop, w = at.w, h = at.h;
        auto place = [&](Vec2f off, Color c) {
            Vec2f q[4] = {m.apply({x + off.x, yTop - h + off.y}), m.apply({x + w + off.x, yTop - h + off.y}),
                          m.apply({x + w + off.x, yTop + off.y}), m.apply({x + off.x, yTop + off.y})};
            ctx.quad(t.id, q, Rect{0, 0, 1, 1}, c);
        };
        // The shadow goes first to lie beneath the letters, and takes on the text's alpha so both
        // fade together: 0.5 under a text at 0.4 is drawn at 0.2.
        if (shadowColor.a > 0) place(shadowOffset, shadowColor * Color(1, 1, 1, drawColor().a));
        place({0, 0}, drawColor());
    }
}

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
        // One unmeasured line makes the whole extent unknown, since a box around the others could
        // get the text skipped before that line was ever drawn.
        if (wPx <= 0 || hPx <= 0) return {}; // not drawn yet: its size is not known
        LineSpot at = lineSpot(p.r, p.col, p.top, p.lineH, p.k, i, wPx, hPx);
        add(at.x, at.yTop - at.h, at.x + at.w, at.yTop);
        if (shadowColor.a > 0)
            add(at.x + shadowOffset.x, at.yTop - at.h + shadowOffset.y, at.x + at.w + shadowOffset.x, at.yTop + shadowOffset.y);
    }
    // A text made only of newlines has no line to add and so draws nothing.
    return any ? DrawnExtent::inside({x0, y0, x1 - x0, y1 - y0}) : DrawnExtent::nothing();
}

// ---------------------------------------------------------------- fonts

namespace {
// A font's resource path may end in this: the face drawn heavier.
constexpr const char* Heavier = "+bold";
// Must equal the length of Heavier, as both the test and the cutting of the suffix count on it.
constexpr size_t HeavierLength = 5;

bool heavier(const std::string& path) {
    // The length must be greater, not equal: a path that is nothing but the suffix names no face
    // and is taken as a plain path.
    return path.size() > HeavierLength && path.compare(path.size() - HeavierLength, HeavierLength, Heavier) == 0;
}

// The resource a font's path names.
std::string fontResource(const std::string& path) {
    return heavier(path) ? path.substr(0, path.size() - HeavierLength) : path;
}
} // namespace

FontId UiSystem::font(const std::string& path) {
    auto it = _fonts.find(path);
    if (it != _fonts.end()) return it->second;
    FontId id = 0;
    std::string file = _engine.resources().resolve(fontResource(path), {".ttf", ".otf"});
    if (RenderDevice* device = _engine.renderDevice(); !file.empty() && device)
        id = heavier(path) ? device->loadEmboldenedFont(file) : device->loadFont(file);
    if (!id) Log::warn("Resources", "missing font \"" + path + "\"");
    // Failures are stored as 0 too, so a missing font is searched for and warned about once, until
    // fontsArrived drops it. The key keeps the suffix, giving the plain and the heavier face
    // separate ids.
    _fonts[path] = id;
    return id;
}

void UiSystem::setFontSubstitutes(std::map<std::string, std::string> substitutes) {
    // Setting the same map again leaves the version alone and spares every text a new lookup.
    if (substitutes == _substitutes) return;
    _substitutes = std::move(substitutes);
    ++_fontsVersion;
}

std::string UiSystem::fontPathFor(const std::string& path, const std::string& text) {
    // Followed for one step only: a substitute that is itself a key is not replaced in turn.
    auto it = _substitutes.find(path);
    if (it == _substitutes.end()) return path;
    const std::string& substitute = it->second;
    RenderDevice* device = _engine.renderDevice();
    // One on its way is not warned about.
    if (!_fonts.count(substitute) && _engine.resources().resolve(fontResource(substitute), {".ttf", ".otf"}).empty())
        return path;
    FontId instead = font(substitute);
    if (!instead || !device) return instead ? substitute : path;
    if (device->hasGlyphs(instead, text)) return substitute;
    FontId asked = font(path);
    // The asked-for face is loaded only once the substitute is found to lack a character. It wins
    // only if it has the whole text; when neither does, the substitute is kept.
    return asked && device->hasGlyphs(asked, text) ? path : substitute;
}

std::vector<std::string> UiSystem::awaitedFonts() const {
    std::vector<std::string> out;
    for (const auto& [path, substitute] : _substitutes) {
        const std::string resource = fontResource(substitute);
        auto it = _fonts.find(substitute);
        // A substitute already looked up is judged by its stored id; one that was not is only
        // searched for among the resources, without loading it. A plain and a heavier substitute
        // of one face share a resource, which is listed once.
        bool missing = it != _fonts.end() ? it->second == 0 : _engine.resources().resolve(resource, {".ttf", ".otf"}).empty();
        if (missing && std::find(out.begin(), out.end(), resource) == out.end()) out.push_back(resource);
    }
    return out;
}

void UiSystem::fontsArrived() {
    // Only the failures are forgotten; loaded fonts keep their ids. The version must rise as well,
    // or texts would hold on to the font they found before.
    for (auto it = _fonts.begin(); it != _fonts.end();) it = it->second ? std::next(it) : _fonts.erase(it);
    ++_fontsVersion;
}

} // namespace engine
