/*
 * Turns sprites and polylines into textured quads. Each renderer works out four corners in world
 * units and a texture rectangle, then hands them to DrawContext::quad, which maps the corners to
 * pixels through the camera and submits two triangles. Positions, widths and line caps therefore
 * stay in world units until that last step.
 */
#include "engine/renderers.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/render_device.h"

namespace engine {

// The camera's size is half the visible height. A 1280x720 view with size 5 gives 72 pixels per
// unit and a half width of about 8.89. The size must not be zero, as the scale divides by it.
DrawContext::DrawContext(RenderDevice& device, const Camera& camera, Rect view) : _device(device), _view(view) {
    _center = camera.gameObject()->position().xy();
    _halfH = camera.orthographicSize;
    _halfW = camera.orthographicSize * (view.w / std::max(1.f, view.h));
    _pixelsPerUnit = view.h / (2 * _halfH);
}

Vec2f DrawContext::toDevice(Vec2f w) const {
    // World y points up and device y down, hence the reversed subtraction below. The camera's
    // centre lands in the middle of the view.
    float x = (w.x - _center.x + _halfW) * _pixelsPerUnit;
    float y = (_halfH - (w.y - _center.y)) * _pixelsPerUnit;
    return {_view.x + x, _view.y + y};
}

void DrawContext::quad(TextureId texture, const Vec2f c[4], Rect uv, Color color) {
    // uv is given y-down (texture rows), corners are bottom-left first.
    Vertex v[4] = {
        {toDevice(c[0]), color, {uv.x, uv.y + uv.h}},
        {toDevice(c[1]), color, {uv.x + uv.w, uv.y + uv.h}},
        {toDevice(c[2]), color, {uv.x + uv.w, uv.y}},
        {toDevice(c[3]), color, {uv.x, uv.y}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    _device.drawTriangles(texture, v, 4, idx, 6);
}

void SpriteRenderer::draw(DrawContext& ctx) {
    if (!sprite) return;
    Vec2f b = sprite->bounds();
    Affine2 m = gameObject()->worldMatrix();
    Vec2f corners[4] = {m.apply({-b.x / 2, -b.y / 2}), m.apply({b.x / 2, -b.y / 2}), m.apply({b.x / 2, b.y / 2}),
                        m.apply({-b.x / 2, b.y / 2})};
    Rect uv = sprite->uv;
    // A negative width mirrors the picture without moving the corners: x 0.25, w 0.5 becomes x
    // 0.75, w -0.5.
    if (flipX) { uv.x += uv.w; uv.w = -uv.w; }
    if (flipY) { uv.y += uv.h; uv.h = -uv.h; }
    // Measured along the transformed bottom edge, so object scale and rotation are accounted for:
    // a 100 pixel sprite covering 50 pixels asks for scale 0.5.
    float onScreen = (corners[1] - corners[0]).length() * ctx.pixelsPerUnit();
    float scale = sprite->pixelWidth > 0 ? onScreen / static_cast<float>(sprite->pixelWidth) : 1.f;
    ctx.quad(ctx.device().textureForScale(sprite->texture, scale), corners, uv, color);
}

void LineRenderer::draw(DrawContext& ctx) {
    if (positions.size() < 2) return;
    std::vector<Vec2f> pts;
    pts.reserve(positions.size());
    Affine2 m = gameObject()->worldMatrix();
    for (auto& p : positions) pts.push_back(useWorldSpace ? p.xy() : m.apply(p.xy()));
    float total = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) total += (pts[i + 1] - pts[i]).length();
    // Points that all coincide would make the divisions by total below fail.
    if (total <= 0) return;

    TextureId tex = texture ? texture->texture : 0;
    float along = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2f a = pts[i], b = pts[i + 1];
        float len = (b - a).length();
        if (len <= 0) continue;
        Vec2f dir = (b - a) / len;
        Vec2f normal{-dir.y, dir.x};
        float u0 = along / total, u1 = (along + len) / total;
        along += len;
        // At a corner the incoming segment runs on by half the width, which
        // fills the corner square; the outgoing one starts at the corner.
        float w0 = lerp(startWidth, endWidth, u0), w1 = lerp(startWidth, endWidth, u1);
        float cap0 = 0, cap1 = i + 2 == pts.size() ? 0 : w1 / 2;
        float s0 = u0 + textureOffset.x, s1 = u1 + textureOffset.x;
        // Keep only the part whose texture coordinate lies in [0, 1].
        float lo = std::max(s0, 0.f), hi = std::min(s1, 1.f);
        if (texture && lo >= hi) continue;
        if (!texture) { lo = s0; hi = s1; }
        // The kept part as fractions of this segment. With u 0.5 to 1 and offset 0.25, s runs from
        // 0.75 to 1.25, hi is 1 and t1 is 0.5: the first half is drawn, without a corner cap.
        float t0 = (lo - s0) / (s1 - s0), t1 = (hi - s0) / (s1 - s0);
        Vec2f pa = a + dir * (t0 * len - (t0 == 0 ? cap0 : 0));
        Vec2f pb = a + dir * (t1 * len + (t1 == 1 ? cap1 : 0));
        float wa = lerp(w0, w1, t0) / 2, wb = lerp(w0, w1, t1) / 2;
        Color ca = startColor, cb = endColor;
        // Each segment has one flat colour, taken at its start, while its width tapers from wa to
        // wb.
        Color col{lerp(ca.r, cb.r, u0), lerp(ca.g, cb.g, u0), lerp(ca.b, cb.b, u0), lerp(ca.a, cb.a, u0)};
        Vec2f corners[4] = {pa - normal * wa, pb - normal * wb, pb + normal * wb, pa + normal * wa};
        Rect uv{std::clamp(lo, 0.f, 1.f), 0, std::clamp(hi, 0.f, 1.f) - std::clamp(lo, 0.f, 1.f), 1};
        ctx.quad(tex, corners, uv, col);
    }
}

} // namespace engine
