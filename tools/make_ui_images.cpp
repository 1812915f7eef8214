// Draws the white UI shapes that the game tints at run time.
//
//   make_ui_images <asset dir>
//
// Writes <asset dir>/Images/ui/rounded.png (rounded rectangle for 9-slicing
// with a 24 px border), circle.png (disc), glow.png (soft radial glow) and
// star.png / star_off.png (a gold star and a faint grey one, drawn in colour),
// ring.png (the hint's outline around a tile plate, with a soft halo),
// cursor.png (the board cursor's framed ring, 128x128, drawn in colour),
// the buttons' icons sound_on.png / sound_off.png (a speaker with waves, and
// the same speaker crossed out), hint.png (a light bulb) and shuffle.png (two
// crossing arrows),
// white with straight alpha, and tile.png, the board's coloured tile plate.
// All are 64x64. Transparent pixels stay white too, so
// filtering at the edges never pulls in a dark colour.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int kSize = 64;
constexpr float kCornerRadius = 24.0f;
constexpr float kTileRadiusForRing = 13.0f; // the plate's corner radius, below

// Signed distance to the shape edge, negative inside.
float roundedRectDistance(float x, float y) {
    const float half = kSize * 0.5f;
    const float inner = half - kCornerRadius;
    const float qx = std::abs(x - half) - inner;
    const float qy = std::abs(y - half) - inner;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - kCornerRadius;
}

float circleDistance(float x, float y) {
    const float half = kSize * 0.5f;
    return std::hypot(x - half, y - half) - half;
}

// The part of the pixel whose top-left corner is (x, y) that lies inside the
// shape, estimated on a 16x16 grid of samples.
float coverage(float x, float y, float (*distance)(float, float)) {
    constexpr int kGrid = 16;
    int inside = 0;
    for (int sy = 0; sy < kGrid; ++sy) {
        for (int sx = 0; sx < kGrid; ++sx) {
            const float px = x + (static_cast<float>(sx) + 0.5f) / kGrid;
            const float py = y + (static_cast<float>(sy) + 0.5f) / kGrid;
            inside += distance(px, py) <= 0.0f ? 1 : 0;
        }
    }
    return static_cast<float>(inside) / (kGrid * kGrid);
}

// A five-pointed star, point up; the sign tells inside from outside.
float starDistance(float x, float y) {
    constexpr float kPi = 3.14159265f;
    const float half = kSize * 0.5f;
    const float dx = x - half, dy = y - half + 1.5f; // a touch low, so it sits centred by eye
    float angle = std::atan2(dy, dx) + kPi / 2;       // 0 at the top point, clockwise
    while (angle < 0) angle += 2 * kPi;
    const float step = kPi / 5;
    const int k = static_cast<int>(angle / step) % 10;
    auto vertex = [&](int i, float& vx, float& vy) {
        const float r = i % 2 == 0 ? half - 1.0f : (half - 1.0f) * 0.45f;
        const float a = static_cast<float>(i) * step - kPi / 2;
        vx = std::cos(a) * r;
        vy = std::sin(a) * r;
    };
    float ax, ay, bx, by;
    vertex(k, ax, ay);
    vertex(k + 1, bx, by);
    // The centre is inside: the point is inside when it lies on the centre's side of the edge.
    const float side = (bx - ax) * (dy - ay) - (by - ay) * (dx - ax);
    const float centre = (bx - ax) * (0 - ay) - (by - ay) * (0 - ax);
    return side * centre >= 0 ? -1.0f : 1.0f;
}

float starAlpha(float x, float y) { return coverage(x, y, starDistance); }
float starOffAlpha(float x, float y) { return 0.28f * coverage(x, y, starDistance); }

float roundedAlpha(float x, float y) {
    return coverage(x, y, roundedRectDistance);
}

float circleAlpha(float x, float y) {
    return coverage(x, y, circleDistance);
}

float glowAlpha(float x, float y) {
    const float half = kSize * 0.5f;
    const float t = std::min(std::hypot(x + 0.5f - half, y + 0.5f - half) / half, 1.0f);
    // Flat slope at both the centre and the rim, so there is no visible edge.
    const float falloff = 1.0f - t * t;
    return falloff * falloff;
}

// The hint ring: the tile plate's outline drawn as a bright stroke with a
// soft halo on both sides. The image spans 1.25 plates, so the stroke sits
// on the plate's edge when the ring is drawn 1.25 times a plate's size.
float ringAlpha(float x, float y) {
    const float half = kSize * 0.5f;
    const float k = 1.0f / 1.25f;
    const float radius = kTileRadiusForRing * k;
    const float inner = (half - 1.5f) * k - radius;
    auto distance = [&](float px, float py) {
        const float qx = std::abs(px - half) - inner;
        const float qy = std::abs(py - half) - inner;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
    // The stroke, anti-aliased on a 4x4 grid of samples.
    float stroke = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            stroke += std::abs(distance(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) <= 2.2f ? 1.0f / 16 : 0.0f;
    const float d = std::abs(distance(x + 0.5f, y + 0.5f)) - 2.2f;
    const float halo = d <= 0 ? 1.0f : std::max(0.0f, 1.0f - d / 4.5f);
    return std::max(stroke, 0.55f * halo * halo);
}

// ---------------------------------------------------------------- icons
// Small pictures beside the buttons' labels, white shapes tinted like the
// text: solid forms with round ends, strokes 5 px wide on the 64 px square.

constexpr float kStroke = 5.0f;

// Distance to the segment from (ax, ay) to (bx, by).
float segmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// Signed distance to a box of half-size (hx, hy) about (cx, cy) with corner radius r.
float boxDistance(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::abs(x - cx) - (hx - r), qy = std::abs(y - cy) - (hy - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Signed distance to a convex polygon given clockwise on the screen (y down).
template <size_t N>
float polygonDistance(float x, float y, const float (&px)[N], const float (&py)[N]) {
    float inside = -1e9f;
    bool out = false;
    for (size_t i = 0; i < N; ++i) {
        const size_t j = (i + 1) % N;
        const float ex = px[j] - px[i], ey = py[j] - py[i];
        const float len = std::hypot(ex, ey);
        const float side = ((x - px[i]) * ey - (y - py[i]) * ex) / len; // > 0 outside
        if (side > 0) out = true;
        inside = std::max(inside, side);
    }
    if (!out) return inside;
    float outside = 1e9f;
    for (size_t i = 0; i < N; ++i) {
        const size_t j = (i + 1) % N;
        outside = std::min(outside, segmentDistance(x, y, px[i], py[i], px[j], py[j]));
    }
    return outside;
}

// An arc of radius r about (cx, cy), `half` radians either side of the
// rightward direction, as a stroke with round ends.
float arcDistance(float x, float y, float cx, float cy, float r, float half) {
    const float a = std::atan2(y - cy, x - cx);
    if (std::abs(a) <= half) return std::abs(std::hypot(x - cx, y - cy) - r) - kStroke / 2;
    const float ex = cx + r * std::cos(half), ey = cy + r * std::sin(half);
    return std::min(std::hypot(x - ex, y - ey), std::hypot(x - ex, y - (2 * cy - ey))) - kStroke / 2;
}

// The speaker of the sound switch: a box and its cone, on the left half.
float speakerDistance(float x, float y) {
    static const float coneX[4] = {17.0f, 31.0f, 31.0f, 17.0f};
    static const float coneY[4] = {24.0f, 11.0f, 53.0f, 40.0f};
    const float box = boxDistance(x, y, 13.5f, 32.0f, 6.5f, 8.0f, 2.0f);
    const float cone = polygonDistance(x, y, coneX, coneY) - 1.0f;
    return std::min(box, cone);
}

// Sound on: the speaker and two waves.
float soundOnDistance(float x, float y) {
    const float waves = std::min(arcDistance(x, y, 31.0f, 32.0f, 11.0f, 0.85f), arcDistance(x, y, 31.0f, 32.0f, 20.0f, 0.85f));
    return std::min(speakerDistance(x, y), waves);
}

// Sound off: the same speaker, crossed out where the waves were.
float soundOffDistance(float x, float y) {
    const float cross = std::min(segmentDistance(x, y, 40.0f, 24.0f, 56.0f, 40.0f), segmentDistance(x, y, 40.0f, 40.0f, 56.0f, 24.0f)) -
                        kStroke / 2;
    return std::min(speakerDistance(x, y), cross);
}

float soundOnAlpha(float x, float y) { return coverage(x, y, soundOnDistance); }
float soundOffAlpha(float x, float y) { return coverage(x, y, soundOffDistance); }

// The hint: a light bulb, its glass and screw base, with three short rays.
float bulbDistance(float x, float y) {
    static const float neckX[4] = {23.5f, 40.5f, 37.5f, 26.5f};
    static const float neckY[4] = {34.0f, 34.0f, 45.0f, 45.0f};
    const float glass = std::hypot(x - 32.0f, y - 28.0f) - 12.5f;
    const float neck = polygonDistance(x, y, neckX, neckY);
    const float base = std::min(boxDistance(x, y, 32.0f, 49.5f, 6.0f, 1.8f, 1.8f), boxDistance(x, y, 32.0f, 54.5f, 5.0f, 1.8f, 1.8f));
    const float tip = boxDistance(x, y, 32.0f, 59.0f, 2.8f, 1.5f, 1.5f);
    float rays = 1e9f;
    for (float angle : {-90.0f, -35.0f, -145.0f}) {
        const float a = angle * 3.14159265f / 180.0f;
        const float c = std::cos(a), s = std::sin(a);
        rays = std::min(rays, segmentDistance(x, y, 32.0f + 17.5f * c, 28.0f + 17.5f * s, 32.0f + 23.0f * c, 28.0f + 23.0f * s) -
                                  kStroke * 0.4f);
    }
    return std::min({glass, neck, base, tip, rays});
}

float hintAlpha(float x, float y) { return coverage(x, y, bulbDistance); }

// The shuffle: two arrows that cross, each running from one side's top or
// bottom to the other's, heads on the right.
float shuffleDistance(float x, float y) {
    auto wave = [](float from, float to, float t) {
        const float s = std::clamp((t - 16.0f) / 26.0f, 0.0f, 1.0f);
        return from + (to - from) * s * s * (3 - 2 * s);
    };
    float stroke = 1e9f;
    for (int path = 0; path < 2; ++path) {
        const float from = path == 0 ? 20.0f : 44.0f, to = path == 0 ? 44.0f : 20.0f;
        constexpr int Steps = 24;
        float px = 8.0f, py = wave(from, to, px);
        for (int i = 1; i <= Steps; ++i) {
            const float nx = 8.0f + (46.0f - 8.0f) * static_cast<float>(i) / Steps, ny = wave(from, to, nx);
            stroke = std::min(stroke, segmentDistance(x, y, px, py, nx, ny));
            px = nx;
            py = ny;
        }
    }
    stroke -= kStroke / 2;
    float heads = 1e9f;
    for (float tipY : {20.0f, 44.0f}) {
        const float hx[3] = {44.0f, 57.0f, 44.0f};
        const float hy[3] = {tipY - 7.5f, tipY, tipY + 7.5f};
        heads = std::min(heads, polygonDistance(x, y, hx, hy) - 0.8f);
    }
    return std::min(stroke, heads);
}

float shuffleAlpha(float x, float y) { return coverage(x, y, shuffleDistance); }

// Writes the surface through a temporary name and frees it.
bool savePng(SDL_Surface* surface, const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const bool saved = IMG_SavePNG(surface, temporary.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        std::fprintf(stderr, "make_ui_images: cannot write %s: %s\n", temporary.string().c_str(), IMG_GetError());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "make_ui_images: cannot rename to %s: %s\n", path.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

// alphaAt gets the top-left corner of each pixel.
bool writeShape(const std::filesystem::path& path, float (*alphaAt)(float, float), Uint8 r = 255, Uint8 g = 255,
                Uint8 b = 255) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "make_ui_images: cannot create a surface: %s\n", SDL_GetError());
        return false;
    }
    for (int y = 0; y < kSize; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < kSize; ++x) {
            const float alpha = alphaAt(static_cast<float>(x), static_cast<float>(y));
            Uint8* p = row + x * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        }
    }

    return savePng(surface, path);
}

// The board's tile plate: a cream rounded square with a soft top light and a
// darker lip along its bottom edge, so neighbouring tiles read apart.
constexpr float kTileRadius = 13.0f;
constexpr float kTileInset = 1.5f;

float tileDistance(float x, float y) {
    const float half = kSize * 0.5f;
    const float inner = half - kTileInset - kTileRadius;
    const float qx = std::abs(x - half) - inner;
    const float qy = std::abs(y - half) - inner;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - kTileRadius;
}

bool writeTile(const std::filesystem::path& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const float lip = 6.0f; // rows of the bottom lip
    for (int y = 0; y < kSize; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < kSize; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float alpha = coverage(fx, fy, tileDistance);
            // Face: from warm white at the top to cream; lip: a deeper sand.
            const float t = fy / kSize;
            float r = 255.0f - 14.0f * t, g = 251.0f - 22.0f * t, b = 240.0f - 40.0f * t;
            // The lip is the bottom band, inside the same outline.
            const float lipEdge = kSize - kTileInset - lip;
            const float toLip = std::clamp(fy + 0.5f - lipEdge, 0.0f, 1.0f);
            r = r + (214.0f - r) * toLip;
            g = g + (184.0f - g) * toLip;
            b = b + (140.0f - b) * toLip;
            // A faint rim just inside the outline.
            const float d = -tileDistance(fx + 0.5f, fy + 0.5f);
            const float rim = std::clamp(1.0f - d / 1.5f, 0.0f, 1.0f) * 0.25f;
            r *= 1.0f - rim;
            g *= 1.0f - rim;
            b *= 1.0f - rim;
            Uint8* p = row + x * 4;
            p[0] = static_cast<Uint8>(std::lround(std::clamp(r, 0.0f, 255.0f)));
            p[1] = static_cast<Uint8>(std::lround(std::clamp(g, 0.0f, 255.0f)));
            p[2] = static_cast<Uint8>(std::lround(std::clamp(b, 0.0f, 255.0f)));
            p[3] = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        }
    }
    return savePng(surface, path);
}

// The board's backdrop at half the screen's size: a deep blue that lightens
// towards the top, with a cool light above left and a warm one below right.
// Opaque, so it is drawn as a plain copy.
bool writeBackground(const std::filesystem::path& path) {
    constexpr int W = 270, H = 480;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    auto light = [](float x, float y, float cx, float cy, float r) {
        float d = std::hypot(x - cx, y - cy) / r;
        float f = std::max(0.0f, 1.0f - d * d);
        return f * f;
    };
    for (int y = 0; y < H; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < W; ++x) {
            const float t = static_cast<float>(y) / H;
            float r = 58 - 22 * t, g = 84 - 40 * t, b = 138 - 44 * t;
            const float cool = light(static_cast<float>(x), static_cast<float>(y), 60, 40, 300) * 0.35f;
            const float warm = light(static_cast<float>(x), static_cast<float>(y), 230, 440, 260) * 0.28f;
            r += (115 - r) * cool + (255 - r) * warm;
            g += (205 - g) * cool + (140 - g) * warm;
            b += (255 - b) * cool + (190 - b) * warm;
            Uint8* p = row + x * 4;
            p[0] = static_cast<Uint8>(std::lround(std::clamp(r, 0.0f, 255.0f)));
            p[1] = static_cast<Uint8>(std::lround(std::clamp(g, 0.0f, 255.0f)));
            p[2] = static_cast<Uint8>(std::lround(std::clamp(b, 0.0f, 255.0f)));
            p[3] = 255;
        }
    }
    return savePng(surface, path);
}

// The connecting line's stroke: white and solid across its whole width,
// with only a thin soft edge, the same all along its length (columns). Solid
// to its edges, so where two pieces meet at a corner the corner square that
// the line fills matches both pieces and nothing sticks out.
bool writeLine(const std::filesystem::path& path) {
    constexpr int W = 64, H = 32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    for (int y = 0; y < H; ++y) {
        const float v = std::abs((static_cast<float>(y) + 0.5f) / H * 2 - 1); // 0 in the middle, 1 at the edges
        const float alpha = std::clamp((1.0f - v) / 0.16f, 0.0f, 1.0f);
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < W; ++x) {
            Uint8* p = row + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(std::lround(alpha * 255.0f));
        }
    }
    return savePng(surface, path);
}

// The board cursor's ring, 128x128 and drawn in colour: a white frame just
// outside the tile's plate and four white corner marks further out, each
// edged in deep navy so it reads on the cream plates and on the blue
// backdrop alike. The image spans 1.36 cells. Unlike the selection's warm
// glow and the hint's aqua halo it is hard-edged and does not pulse.
bool writeCursor(const std::filesystem::path& path) {
    constexpr int S = 128;
    constexpr float Span = 1.36f;
    constexpr float Cell = S / Span;
    const float half = S * 0.5f;
    // Distance to a rounded square's outline of half-size h and corner radius r.
    auto outline = [half](float px, float py, float h, float r) {
        const float qx = std::abs(px - half) - (h - r);
        const float qy = std::abs(py - half) - (h - r);
        return std::abs(std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r);
    };
    const float plateRadius = kTileRadiusForRing / kSize * Cell;
    const float frameHalf = 0.535f * Cell, frameRadius = plateRadius + 3.5f;
    const float markHalf = 0.6f * Cell, markRadius = plateRadius + 4.0f, markArm = 0.22f * Cell;
    constexpr float FrameCore = 3.2f, FrameEdge = 5.2f, MarkCore = 4.4f, MarkEdge = 6.4f;
    // Core (white) and edge (navy) coverage at one point.
    auto sample = [&](float px, float py, float& core, float& edge) {
        const float f = outline(px, py, frameHalf, frameRadius);
        float d = f <= FrameEdge ? f : 1e9f;
        float coreWidth = FrameCore, edgeWidth = FrameEdge;
        const bool inCorner = std::abs(px - half) > markHalf - markArm && std::abs(py - half) > markHalf - markArm;
        const float m = outline(px, py, markHalf, markRadius);
        if (inCorner && m <= MarkEdge && m - MarkCore < d - coreWidth) {
            d = m;
            coreWidth = MarkCore;
            edgeWidth = MarkEdge;
        }
        core = d <= coreWidth ? 1.0f : 0.0f;
        edge = d <= edgeWidth ? 1.0f : 0.0f;
    };
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, S, S, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const float navy[3] = {18, 26, 58};
    for (int y = 0; y < S; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < S; ++x) {
            constexpr int Grid = 4;
            float core = 0, edge = 0;
            for (int sy = 0; sy < Grid; ++sy)
                for (int sx = 0; sx < Grid; ++sx) {
                    float c, e;
                    sample(x + (sx + 0.5f) / Grid, y + (sy + 0.5f) / Grid, c, e);
                    core += c / (Grid * Grid);
                    edge += e / (Grid * Grid);
                }
            const float rim = std::max(edge - core, 0.0f) * 0.9f;
            const float alpha = core + rim;
            Uint8* p = row + x * 4;
            for (int k = 0; k < 3; ++k) {
                // Clear pixels take the edge's colour, so filtering pulls in no white halo.
                const float v = alpha > 0 ? (255.0f * core + navy[k] * rim) / alpha : navy[k];
                p[k] = static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 255.0f)));
            }
            p[3] = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        }
    }
    return savePng(surface, path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ui_images <asset dir>\n");
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "make_ui_images: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    const std::filesystem::path uiDir = std::filesystem::path(argv[1]) / "Images" / "ui";
    std::error_code error;
    std::filesystem::create_directories(uiDir, error);
    if (error) {
        std::fprintf(stderr, "make_ui_images: cannot create %s: %s\n", uiDir.string().c_str(), error.message().c_str());
        SDL_Quit();
        return 1;
    }
    const bool ok = writeShape(uiDir / "rounded.png", roundedAlpha) && writeShape(uiDir / "circle.png", circleAlpha) &&
                    writeShape(uiDir / "glow.png", glowAlpha) && writeShape(uiDir / "star.png", starAlpha, 255, 200, 70) &&
                    writeShape(uiDir / "star_off.png", starOffAlpha, 70, 76, 110) && writeTile(uiDir / "tile.png") &&
                    writeBackground(uiDir / "background.png") && writeLine(uiDir / "line.png") &&
                    writeShape(uiDir / "ring.png", ringAlpha) && writeCursor(uiDir / "cursor.png") &&
                    writeShape(uiDir / "sound_on.png", soundOnAlpha) && writeShape(uiDir / "sound_off.png", soundOffAlpha) &&
                    writeShape(uiDir / "hint.png", hintAlpha) && writeShape(uiDir / "shuffle.png", shuffleAlpha);
    SDL_Quit();
    return ok ? 0 : 1;
}
