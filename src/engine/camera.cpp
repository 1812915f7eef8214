/*
 * Maps points between world, viewport and screen space for an orthographic view centred on the
 * camera's object. The screen conversions go through the viewport ones, which take the half width
 * from aspect(), itself derived from the pixel size unless overridden. Without a render device a
 * default size is used and the insets count as zero.
 */
#include "engine/camera.h"

#include "engine/engine.h"

namespace engine {

namespace {
constexpr int DefaultWidth = 540, DefaultHeight = 960;
}

int Camera::pixelWidth() const {
    if (!engine().renderDevice()) return DefaultWidth;
    return static_cast<int>(engine().viewport().w);
}

int Camera::pixelHeight() const {
    if (!engine().renderDevice()) return DefaultHeight;
    return static_cast<int>(engine().viewport().h);
}

float Camera::aspect() const {
    if (_aspectOverride > 0) return _aspectOverride;
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.f;
}

// With orthographicSize 5 at 540 by 960 the half width is 5 * 0.5625 = 2.8125, so a point that far
// right of the object gives x = 1. z stays a distance in world units, which viewportToWorldPoint
// adds back.
Vec3 Camera::worldToViewportPoint(Vec3 w) const {
    Vec3 c = gameObject()->position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {(w.x - c.x) / (2 * halfW) + 0.5f, (w.y - c.y) / (2 * halfH) + 0.5f, w.z - c.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
    Vec3 c = gameObject()->position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {c.x + (v.x - 0.5f) * 2 * halfW, c.y + (v.y - 0.5f) * 2 * halfH, c.z + v.z};
}

// Screen points count from the bottom-left of the whole screen; the view
// starts above the bottom strip and right of the left edge's inset.
Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    Vec3 v = worldToViewportPoint(w);
    bool screen = engine().renderDevice() != nullptr;
    float left = screen ? engine().insetLeft() : 0, bottom = screen ? engine().insetBottom() : 0;
    return {v.x * pixelWidth() + left, v.y * pixelHeight() + bottom, v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    float pw = static_cast<float>(pixelWidth()), ph = static_cast<float>(pixelHeight());
    bool screen = engine().renderDevice() != nullptr;
    float left = screen ? engine().insetLeft() : 0, bottom = screen ? engine().insetBottom() : 0;
    return viewportToWorldPoint({pw > 0 ? (s.x - left) / pw : 0, ph > 0 ? (s.y - bottom) / ph : 0, s.z});
}

// 0 when the output has no height; size 5 over 960 pixels gives about 0.0104.
float Camera::unitsPerPixel() const {
    int h = pixelHeight();
    return h > 0 ? 2 * orthographicSize / static_cast<float>(h) : 0;
}

} // namespace engine
