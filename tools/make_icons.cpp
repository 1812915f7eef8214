// Draws the game's icon at every size a desktop asks for.
//
//   make_icons <asset dir> <icon dir>
//
// The icon is a matching pair: two cream tile plates, one up on the left and
// one down on the right, each holding the same creature (a full-body picture
// the build has already rendered into <asset dir>/Images/item), joined by a
// path with one turn, as a move on the board joins them. At 16 and 32 px the
// pair would be a smudge, so those hold one plate with one creature.
//
// Writes <icon dir>/hicolor/NxN/apps/app.twinpath.Twinpath.png for N in 16,
// 32, 48, 64, 128, 192, 256 and 512, and <asset dir>/Images/icon.png (128 px),
// the picture the window shows. The 192 px one is for the web page only; the
// desktop installs the others.
//
// For phones' home screens it also writes <icon dir>/web/maskable-N.png for N
// in 180, 192 and 512: the pair on the menu's sky, edge to edge, with all of
// the pair inside the middle 80% circle, since a phone cuts the icon to a
// circle, a squircle or a rounded square of its own.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* IconName = "app.twinpath.Twinpath.png";
constexpr const char* Creature = "h26.png"; // the penguin: black and white reads on the cream plate at any size
constexpr int Sizes[] = {16, 32, 48, 64, 128, 192, 256, 512};
constexpr int WindowIconSize = 128;
constexpr int MaskableSizes[] = {180, 192, 512};
// The pair's share of a maskable icon's side: its farthest corner (0.623 of
// its own side from the middle) stays inside the safe circle of radius 0.4.
constexpr float MaskableMotif = 0.62f;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0; // premultiplied, 0..1
};

// Paints `top` over `bottom`, both premultiplied.
Rgba over(Rgba top, Rgba bottom) {
    const float k = 1.0f - top.a;
    return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k, top.a + bottom.a * k};
}

Rgba solid(int r, int g, int b, float alpha) {
    return {r / 255.0f * alpha, g / 255.0f * alpha, b / 255.0f * alpha, alpha};
}

struct Canvas {
    int size;
    std::vector<Rgba> px;
    explicit Canvas(int n) : size(n), px(static_cast<size_t>(n) * n) {}
    Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * size + x]; }
};

// Signed distance to a rounded rectangle centred at (cx, cy), negative inside.
float roundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    const float qx = std::abs(x - cx) - (halfW - radius);
    const float qy = std::abs(y - cy) - (halfH - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to the segment from (ax, ay) to (bx, by).
float segment(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// Antialiased cover of a pixel by the inside of a signed distance (in pixels).
float cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// The creature picture, premultiplied, sampled with bilinear filtering.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Rgba texel(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {};
        return px[static_cast<size_t>(y) * w + x];
    }
    Rgba sample(float u, float v) const { // u, v in 0..1
        const float x = u * w - 0.5f, y = v * h - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        auto mix = [](Rgba a, Rgba b, float t) {
            return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
        };
        return mix(mix(texel(x0, y0), texel(x0 + 1, y0), fx), mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx), fy);
    }
};

bool loadPicture(const fs::path& path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        std::fprintf(stderr, "make_icons: cannot read %s: %s\n", path.string().c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.w = rgba->w;
    out.h = rgba->h;
    out.px.resize(static_cast<size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < out.w; ++x) {
            const Uint8* p = row + x * 4;
            const float a = p[3] / 255.0f;
            out.px[static_cast<size_t>(y) * out.w + x] = {p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
        }
    }
    SDL_FreeSurface(rgba);
    return true;
}

// A tile plate as on the board, centred at (cx, cy), `side` pixels square:
// a soft shadow, a sand lip along the bottom, a cream face lit from the top
// and a thin warm outline so it holds on a light background too.
void drawPlate(Canvas& c, float cx, float cy, float side) {
    const float half = side * 0.5f, radius = side * 0.2f;
    const float lip = std::max(1.0f, side * 0.06f);
    const float outline = std::max(0.75f, side * 0.02f);
    for (int y = 0; y < c.size; ++y) {
        for (int x = 0; x < c.size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            Rgba colour{};
            const float shadow = roundedBox(px, py, cx, cy + lip * 1.2f, half, half, radius);
            const float soft = std::max(1.0f, side * 0.05f);
            colour = over(solid(60, 40, 20, 0.35f * std::clamp(0.5f - shadow / soft, 0.0f, 1.0f)), colour);
            const float body = roundedBox(px, py, cx, cy, half, half, radius);
            colour = over(solid(150, 112, 70, cover(body)), colour);                   // outline
            const float sand = roundedBox(px, py, cx, cy, half - outline, half - outline, radius - outline);
            colour = over(solid(226, 196, 150, cover(sand)), colour);                  // lip
            const float face = roundedBox(px, py, cx, cy - lip * 0.5f, half - outline, half - outline - lip * 0.5f,
                                          radius - outline);
            const float t = std::clamp((py - (cy - half)) / side, 0.0f, 1.0f);         // top to bottom
            const int r = 255, g = static_cast<int>(252 - 16 * t), b = static_cast<int>(242 - 34 * t);
            colour = over(solid(r, g, b, cover(face)), colour);
            c.at(x, y) = over(colour, c.at(x, y));
        }
    }
}

// The creature, `side` pixels square, centred at (cx, cy), each pixel the
// mean of a grid of bilinear samples so large and small sizes both stay clean.
void drawCreature(Canvas& c, const Picture& picture, float cx, float cy, float side) {
    const int grid = std::clamp(static_cast<int>(std::ceil(picture.w / side)) * 2, 2, 12);
    const int x0 = std::max(0, static_cast<int>(cx - side / 2) - 1), x1 = std::min(c.size, static_cast<int>(cx + side / 2) + 2);
    const int y0 = std::max(0, static_cast<int>(cy - side / 2) - 1), y1 = std::min(c.size, static_cast<int>(cy + side / 2) + 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Rgba sum{};
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    const float u = (x + (sx + 0.5f) / grid - (cx - side / 2)) / side;
                    const float v = (y + (sy + 0.5f) / grid - (cy - side / 2)) / side;
                    if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
                    const Rgba s = picture.sample(u, v);
                    sum.r += s.r, sum.g += s.g, sum.b += s.b, sum.a += s.a;
                }
            }
            const float n = static_cast<float>(grid * grid);
            c.at(x, y) = over({sum.r / n, sum.g / n, sum.b / n, sum.a / n}, c.at(x, y));
        }
    }
}

// The path between the two plates: a warm gold stroke edged in brown, with
// round ends and one turn, drawn before the plates so it runs out from under them.
void drawPath(Canvas& c, float ax, float ay, float turnX, float turnY, float bx, float by, float width) {
    for (int y = 0; y < c.size; ++y) {
        for (int x = 0; x < c.size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = std::min(segment(px, py, ax, ay, turnX, turnY), segment(px, py, turnX, turnY, bx, by));
            Rgba colour = solid(140, 70, 20, cover(d - width * 0.5f));
            colour = over(solid(255, 196, 40, cover(d - width * 0.5f + std::max(0.75f, width * 0.18f))), colour);
            c.at(x, y) = over(colour, c.at(x, y));
        }
    }
}

Canvas drawIcon(int size, const Picture& creature) {
    Canvas c(size);
    const float n = static_cast<float>(size);
    if (size <= 32) {
        const float side = n * 0.92f;
        drawPlate(c, n * 0.5f, n * 0.48f, side);
        drawCreature(c, creature, n * 0.5f, n * 0.46f, side * 0.84f);
        return c;
    }
    const float side = n * 0.5f;
    const float ax = n * 0.28f, ay = n * 0.29f; // the upper plate's centre
    const float bx = n * 0.72f, by = n * 0.69f; // the lower plate's
    drawPath(c, ax, ay, ax, by, bx, by, n * 0.075f);
    drawPlate(c, ax, ay, side);
    drawPlate(c, bx, by, side);
    drawCreature(c, creature, ax, ay - side * 0.03f, side * 0.8f);
    drawCreature(c, creature, bx, by - side * 0.03f, side * 0.8f);
    return c;
}

// The pair on the menu's sky, lighter at the top, covering every pixel.
Canvas drawMaskable(int size, const Picture& creature) {
    Canvas c(size);
    for (int y = 0; y < size; ++y) {
        const float t = (y + 0.5f) / size;
        const Rgba sky = solid(static_cast<int>(std::lround(75 + (40 - 75) * t)), static_cast<int>(std::lround(120 + (52 - 120) * t)),
                               static_cast<int>(std::lround(173 + (94 - 173) * t)), 1.0f);
        for (int x = 0; x < size; ++x) c.at(x, y) = sky;
    }
    const int side = static_cast<int>(std::lround(size * MaskableMotif));
    const Canvas pair = drawIcon(side, creature);
    const int offset = (size - side) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) c.at(x + offset, y + offset) = over(pair.px[static_cast<size_t>(y) * side + x], c.at(x + offset, y + offset));
    return c;
}

// Straight alpha for the file; fully transparent pixels are left white, so
// filtering at the edges never pulls in a dark colour.
bool savePng(const Canvas& c, const fs::path& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.size, c.size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    for (int y = 0; y < c.size; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < c.size; ++x) {
            const Rgba p = c.px[static_cast<size_t>(y) * c.size + x];
            Uint8* out = row + x * 4;
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            auto channel = [a](float v) {
                return static_cast<Uint8>(std::lround(std::clamp(a > 0 ? v / a : 1.0f, 0.0f, 1.0f) * 255.0f));
            };
            out[0] = channel(p.r);
            out[1] = channel(p.g);
            out[2] = channel(p.b);
            out[3] = static_cast<Uint8>(std::lround(a * 255.0f));
        }
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".tmp";
    const bool saved = IMG_SavePNG(surface, temporary.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    if (saved) fs::rename(temporary, path, ec);
    if (!saved || ec) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons <asset dir> <icon dir>\n");
        return 2;
    }
    const fs::path assets = argv[1], icons = argv[2];
    Picture creature;
    if (!loadPicture(assets / "Images" / "item" / Creature, creature)) return 1;
    for (int size : Sizes) {
        const Canvas icon = drawIcon(size, creature);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        if (!savePng(icon, icons / "hicolor" / folder / "apps" / IconName)) return 1;
        if (size == WindowIconSize && !savePng(icon, assets / "Images" / "icon.png")) return 1;
    }
    for (int size : MaskableSizes)
        if (!savePng(drawMaskable(size, creature), icons / "web" / ("maskable-" + std::to_string(size) + ".png"))) return 1;
    return 0;
}
