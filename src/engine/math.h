/*
 * Vectors and colours combine component by component, while Affine2 moves 2D points between
 * coordinate spaces. A typical path is trs to build a matrix from translation, angle and scale,
 * operator* to chain it with others, apply to map a point and inverse to map it back. Inputs are
 * mostly taken as they are: apart from clamp01 and the zero test in inverse, no range is checked.
 */
#pragma once
// Small value types shared by the whole engine: vectors, colours, rectangles.
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float Pi = 3.14159265358979323846f;

struct Vec2f {
    float x = 0, y = 0;
    constexpr Vec2f() = default;
    constexpr Vec2f(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2f operator+(Vec2f o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2f operator-(Vec2f o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2f operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2f operator/(float s) const { return {x / s, y / s}; }
    // Compares floats exactly, so values reached by different calculations may differ in the last
    // bits.
    constexpr bool operator==(const Vec2f&) const = default;
    Vec2f& operator+=(Vec2f o) { x += o.x; y += o.y; return *this; }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2f can be passed wherever a Vec3 is expected; its z becomes 0.
    constexpr Vec3(Vec2f v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2f xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 to 0..1 without clamping: rgb(255, 51, 0) gives 1, 0.2, 0 and alpha 1.
    static constexpr Color rgb(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // Tints one colour by the other; white leaves it unchanged.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// An axis-aligned rectangle: x, y is its lower-left corner in y-up spaces and
// its top-left corner in screen space; the meaning is the caller's.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // The far edges are excluded, so of two rectangles side by side only one claims a point on
    // their shared edge. With x = 0 and w = 10, 0 is inside and 10 is not.
    constexpr bool contains(Vec2f p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    // Whether the two share some area (touching edges do not count).
    constexpr bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    constexpr Vec2f center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

// t is not clamped: lerp(2, 6, 1.5) gives 8.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A 2D affine transform (z is carried separately by the transform itself).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // x' = a*x + c*y + tx; y' = b*x + d*y + ty
    // Scales first, then rotates, then translates. With t = (5, 0), 90 degrees and s = (2, 1), the
    // point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    static Affine2 trs(Vec2f t, float degrees, Vec2f s) {
        float rad = degrees * Pi / 180.f;
        float cs = std::cos(rad), sn = std::sin(rad);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    // The right operand acts first: (A * B).apply(p) equals A.apply(B.apply(p)), so a parent's
    // matrix goes on the left.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2f apply(Vec2f p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, for directions and offsets rather than points.
    Vec2f applyVector(Vec2f p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    Affine2 inverse() const {
        float det = a * d - b * c;
        // A transform flattened by a zero scale cannot be undone; the identity is returned instead
        // of dividing by zero.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

} // namespace engine
