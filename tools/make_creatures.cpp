// Renders the creature tile sprites from the colour emoji font.
//
//   make_creatures <NotoColorEmoji.ttf> <asset dir>
//
// Writes <asset dir>/Images/item/c0..c35.png (the classic set), h0..h35.png
// (full-body animals) and creatures.json describing all 72 of them.
//
// The emoji font is a bitmap font with a single 109 px strike whose glyphs
// are about 136x128. Each glyph is cropped to its visible pixels, scaled down
// in premultiplied space (2x2 box halvings, then one exact area resample) so
// that it fits a 128x128 square with a fixed margin, and un-premultiplied
// before saving, which keeps the edges free of dark fringes.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/utf8.h"

namespace {

constexpr int kFontStrike = 109;
constexpr int kSpriteSize = 128;
constexpr int kSpriteMargin = 4;
constexpr int kSetSize = 36;

struct Creature {
    // One code point, or an emoji sequence joined by U+200D that the font
    // draws as one picture.
    const char32_t* text;
    const char* name;
    // Creatures that players mix up although their pictures differ (the
    // same kind of animal in the same colours) share a group; check_creatures
    // rejects two of one group in a set.
    const char* group = nullptr;
};

// Groups of creatures that players told apart too slowly on the board.
constexpr const char* kGreenReptiles = "green reptiles";
constexpr const char* kWhalesAndSharks = "whales, dolphins and sharks";
constexpr const char* kCrustaceans = "crabs and lobsters";
constexpr const char* kFish = "fish";

// The classic set: things a child names at a glance, fruit, plants, vehicles,
// toys and animals, each of its own colour and outline. Round faces differ
// mostly inside, which a tile is too small to show, so the set keeps only the
// faces that stand out by colour (frog, panda, unicorn, pig) among outlines
// tall, wide, round and spiky. check_creatures compares them at tile size.
constexpr std::array<Creature, kSetSize> kClassic = {{
    {U"\U0001F353", "Strawberry"},
    {U"\U0001F352", "Cherries"},
    {U"\U0001F349", "Watermelon"},
    {U"\U0001F438", "Frog"},
    {U"\U0001F34C", "Banana"},
    {U"\U0001F347", "Grapes"},
    {U"\U0001F955", "Carrot"},
    {U"\U0001F344", "Mushroom"},
    {U"\U0001F43C", "Panda"},
    {U"\U0001F33B", "Sunflower"},
    {U"\U0001F338", "Cherry blossom"},
    {U"\U0001F335", "Cactus"},
    {U"\U0001F697", "Car"},
    {U"\U0001F680", "Rocket"},
    {U"\U0001F984", "Unicorn"},
    {U"\u26F5", "Sailboat"},
    {U"\U0001F69C", "Tractor"},
    {U"\U0001F3C0", "Basketball"},
    {U"\u2B50", "Star"},
    {U"\U0001F308", "Rainbow"},
    {U"\U0001F4A7", "Droplet"},
    {U"\U0001F48E", "Gem"},
    {U"\U0001F30D", "Globe"},
    {U"\u2614", "Umbrella"},
    {U"\U0001F52E", "Crystal ball"},
    {U"\U0001F3B1", "Pool ball"},
    {U"\U0001F3A9", "Top hat"},
    {U"\U0001F457", "Dress"},
    {U"\U0001F437", "Pig"},
    {U"\U0001F427", "Penguin"},
    {U"\U0001F433", "Whale", kWhalesAndSharks},
    {U"\U0001F419", "Octopus"},
    {U"\U0001F98B", "Butterfly"},
    {U"\U0001F9A9", "Flamingo"},
    {U"\U0001F994", "Hedgehog"},
    {U"\U0001F41D", "Bee"},
}};

// Whole creatures, no faces. The look-alikes (crocodile and sauropod next to
// the T-rex, dolphin and shark next to the whale, lobster next to the crab,
// blowfish next to the fish) are left out.
constexpr std::array<Creature, kSetSize> kBodies = {{
    {U"\U0001F415", "Dog"},
    {U"\U0001F408", "Cat"},
    {U"\U0001F401", "Mouse"},
    {U"\U0001F43F", "Chipmunk"},
    {U"\U0001F418", "Elephant"},
    {U"\U0001F98F", "Rhino"},
    {U"\U0001F42B", "Camel"},
    {U"\U0001F999", "Llama"},
    {U"\U0001F998", "Kangaroo"},
    {U"\U0001F9A5", "Sloth"},
    {U"\U0001F9A6", "Otter"},
    {U"\U0001F9A8", "Skunk"},
    {U"\U0001F422", "Turtle"},
    {U"\U0001F411", "Sheep"},
    {U"\U0001F40D", "Snake"},
    {U"\U0001F996", "T-Rex", kGreenReptiles},
    {U"\U0001F40B", "Whale", kWhalesAndSharks},
    {U"\U0001F420", "Fish", kFish},
    {U"\U0001F980", "Crab", kCrustaceans},
    {U"\U0001F991", "Squid"},
    {U"\U0001F98B", "Butterfly"},
    {U"\U0001F41E", "Ladybug"},
    {U"\U0001F41D", "Bee"},
    {U"\U0001F99A", "Peacock"},
    {U"\U0001F99C", "Parrot"},
    {U"\U0001F9A2", "Swan"},
    {U"\U0001F427", "Penguin"},
    {U"\U0001F989", "Owl"},
    {U"\U0001F98D", "Gorilla"},
    {U"\U0001F419", "Octopus"},
    {U"\U0001F986", "Duck"},
    {U"\U0001FABC", "Jellyfish"},
    {U"\U0001F416", "Pig"},
    {U"\U0001F9A4", "Dodo"},
    {U"\U0001FAB2", "Beetle"},
    {U"\U0001F413", "Rooster"},
}};

// A float RGBA image, channels in 0..255. Whether the colour is premultiplied
// is up to the caller.
class Image {
public:
    Image() = default;
    Image(int width, int height) : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height * 4, 0.0f) {}

    int width() const { return _width; }
    int height() const { return _height; }
    float* at(int x, int y) { return &_pixels[(static_cast<size_t>(y) * _width + x) * 4]; }
    const float* at(int x, int y) const { return &_pixels[(static_cast<size_t>(y) * _width + x) * 4]; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<float> _pixels;
};

// The visible part of a rendered glyph, as a sub-rectangle of its image.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct Glyph {
    Image image;
    Rect bounds;
};

constexpr char32_t kJoiner = U'\u200D';
constexpr char32_t kEmojiStyle = U'\uFE0F';

// "U+1F43B" or, for a sequence, "U+1F43B U+200D U+2744 U+FE0F".
std::string codepoints(std::u32string_view text) {
    std::string out;
    for (const char32_t cp : text) {
        char part[16];
        std::snprintf(part, sizeof part, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(cp));
        out += part;
    }
    return out;
}

std::string utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t cp : text) engine::appendUtf8(out, cp);
    return out;
}

// A single code point is drawn as its glyph; a joined sequence goes through
// the font's shaping, which must turn it into one picture no wider than a
// single glyph.
SDL_Surface* renderText(TTF_Font* font, std::u32string_view text) {
    const SDL_Color white = {255, 255, 255, 255};
    if (text.size() == 1) return TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(text[0]), white);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8(text).c_str(), white);
    int advance = 0;
    if (rendered && TTF_GlyphMetrics32(font, static_cast<Uint32>(text[0]), nullptr, nullptr, nullptr, nullptr, &advance) == 0 &&
        rendered->w > advance * 3 / 2) {
        SDL_FreeSurface(rendered);
        TTF_SetError("the font draws the sequence as separate pictures");
        return nullptr;
    }
    return rendered;
}

bool renderGlyph(TTF_Font* font, std::u32string_view text, Glyph& out) {
    SDL_Surface* rendered = renderText(font, text);
    if (!rendered) {
        std::fprintf(stderr, "make_creatures: cannot render %s: %s\n", codepoints(text).c_str(), TTF_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        std::fprintf(stderr, "make_creatures: cannot convert %s: %s\n", codepoints(text).c_str(), SDL_GetError());
        return false;
    }

    out.image = Image(rgba->w, rgba->h);
    int minX = rgba->w, minY = rgba->h, maxX = -1, maxY = -1;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* p = row + x * 4;
            float* q = out.image.at(x, y);
            for (int c = 0; c < 4; ++c) {
                q[c] = p[c];
            }
            if (p[3] != 0) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    SDL_FreeSurface(rgba);

    if (maxX < 0) {
        std::fprintf(stderr, "make_creatures: %s rendered as an empty image (no colour glyph support?)\n",
                     codepoints(text).c_str());
        return false;
    }
    out.bounds = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    return true;
}

// Premultiplied pixels never have a colour channel above their alpha.
bool looksPremultiplied(const Image& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const float* p = image.at(x, y);
            if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3]) {
                return false;
            }
        }
    }
    return true;
}

void premultiply(Image& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            float* p = image.at(x, y);
            const float a = p[3] / 255.0f;
            p[0] *= a;
            p[1] *= a;
            p[2] *= a;
        }
    }
}

Image crop(const Image& image, const Rect& r) {
    Image out(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            std::copy_n(image.at(r.x + x, r.y + y), 4, out.at(x, y));
        }
    }
    return out;
}

// 2x2 box filter; an odd last row or column is treated as transparent.
Image halve(const Image& image) {
    Image out((image.width() + 1) / 2, (image.height() + 1) / 2);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            float* q = out.at(x, y);
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = x * 2 + dx;
                    const int sy = y * 2 + dy;
                    if (sx >= image.width() || sy >= image.height()) {
                        continue;
                    }
                    const float* p = image.at(sx, sy);
                    for (int c = 0; c < 4; ++c) {
                        q[c] += p[c] * 0.25f;
                    }
                }
            }
        }
    }
    return out;
}

// For one axis: which source pixels cover each destination pixel, and how much.
struct Tap {
    int index;
    float weight;
};

std::vector<std::vector<Tap>> areaTaps(float srcLength, int dstLength) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(dstLength));
    const float step = srcLength / static_cast<float>(dstLength);
    for (int d = 0; d < dstLength; ++d) {
        const float begin = static_cast<float>(d) * step;
        const float end = begin + step;
        for (int s = static_cast<int>(std::floor(begin)); static_cast<float>(s) < end; ++s) {
            const float overlap = std::min(end, static_cast<float>(s + 1)) - std::max(begin, static_cast<float>(s));
            if (overlap > 1e-6f) {
                taps[static_cast<size_t>(d)].push_back({s, overlap / step});
            }
        }
    }
    return taps;
}

// Area (box) resample of the region [0, srcW) x [0, srcH) of the image to
// exactly dstW x dstH. The region may be fractional after odd halvings;
// pixels outside the image count as transparent.
Image areaResample(const Image& image, float srcW, float srcH, int dstW, int dstH) {
    const auto tapsX = areaTaps(srcW, dstW);
    const auto tapsY = areaTaps(srcH, dstH);

    Image horizontal(dstW, image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < dstW; ++x) {
            float* q = horizontal.at(x, y);
            for (const Tap& t : tapsX[static_cast<size_t>(x)]) {
                if (t.index >= image.width()) {
                    continue;
                }
                const float* p = image.at(t.index, y);
                for (int c = 0; c < 4; ++c) {
                    q[c] += p[c] * t.weight;
                }
            }
        }
    }

    Image out(dstW, dstH);
    for (int y = 0; y < dstH; ++y) {
        for (int x = 0; x < dstW; ++x) {
            float* q = out.at(x, y);
            for (const Tap& t : tapsY[static_cast<size_t>(y)]) {
                if (t.index >= horizontal.height()) {
                    continue;
                }
                const float* p = horizontal.at(x, t.index);
                for (int c = 0; c < 4; ++c) {
                    q[c] += p[c] * t.weight;
                }
            }
        }
    }
    return out;
}

// Scales the premultiplied glyph so it fits the sprite square inside the
// margin (never enlarging it) and centres it on a transparent canvas.
Image fitToSprite(const Image& cropped) {
    const int box = kSpriteSize - 2 * kSpriteMargin;
    const float scale = std::min({1.0f, static_cast<float>(box) / static_cast<float>(cropped.width()),
                                  static_cast<float>(box) / static_cast<float>(cropped.height())});
    const int dstW = std::clamp(static_cast<int>(std::lround(cropped.width() * scale)), 1, box);
    const int dstH = std::clamp(static_cast<int>(std::lround(cropped.height() * scale)), 1, box);

    Image scaled;
    if (dstW == cropped.width() && dstH == cropped.height()) {
        scaled = cropped;
    } else {
        Image current = cropped;
        float srcW = static_cast<float>(cropped.width());
        float srcH = static_cast<float>(cropped.height());
        while (srcW >= 2.0f * dstW && srcH >= 2.0f * dstH) {
            current = halve(current);
            srcW *= 0.5f;
            srcH *= 0.5f;
        }
        scaled = areaResample(current, srcW, srcH, dstW, dstH);
    }

    Image sprite(kSpriteSize, kSpriteSize);
    const int offsetX = (kSpriteSize - dstW) / 2;
    const int offsetY = (kSpriteSize - dstH) / 2;
    for (int y = 0; y < dstH; ++y) {
        for (int x = 0; x < dstW; ++x) {
            std::copy_n(scaled.at(x, y), 4, sprite.at(offsetX + x, offsetY + y));
        }
    }
    return sprite;
}

Uint8 toByte(float v) {
    return static_cast<Uint8>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}

// Writes a premultiplied image as a straight-alpha RGBA PNG, through a
// temporary file so that a half-written sprite never looks finished.
bool savePremultipliedPng(const Image& image, const std::filesystem::path& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.width(), image.height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "make_creatures: cannot create a surface: %s\n", SDL_GetError());
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < image.width(); ++x) {
            const float* p = image.at(x, y);
            Uint8* q = row + x * 4;
            const Uint8 alpha = toByte(p[3]);
            if (alpha == 0) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                q[c] = toByte(p[c] * 255.0f / p[3]);
            }
            q[3] = alpha;
        }
    }

    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const bool saved = IMG_SavePNG(surface, temporary.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        std::fprintf(stderr, "make_creatures: cannot write %s: %s\n", temporary.string().c_str(), IMG_GetError());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "make_creatures: cannot rename to %s: %s\n", path.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

std::string jsonString(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') {
            out += '\\';
        }
        out += *c;
    }
    out += '"';
    return out;
}

bool writeCatalogue(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "[\n";
        const std::array<std::pair<const char*, const std::array<Creature, kSetSize>*>, 2> sets = {{
            {"c", &kClassic},
            {"h", &kBodies},
        }};
        bool first = true;
        for (const auto& [prefix, creatures] : sets) {
            for (size_t i = 0; i < creatures->size(); ++i) {
                const Creature& creature = (*creatures)[i];
                const std::string sprite = prefix + std::to_string(i);
                out << (first ? "" : ",\n") << "  {\"sprite\":" << jsonString(sprite.c_str())
                    << ",\"name\":" << jsonString(creature.name)
                    << ",\"codepoint\":" << jsonString(codepoints(creature.text).c_str());
                if (creature.group) out << ",\"group\":" << jsonString(creature.group);
                out << "}";
                first = false;
            }
        }
        out << "\n]\n";
        if (!out.flush()) {
            std::fprintf(stderr, "make_creatures: cannot write %s\n", temporary.string().c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "make_creatures: cannot rename to %s: %s\n", path.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

struct Job {
    std::string sprite;
    Creature creature;
    Glyph glyph;
};

int run(const char* fontPath, const std::filesystem::path& assetDir) {
    TTF_Font* font = TTF_OpenFont(fontPath, kFontStrike);
    if (!font) {
        std::fprintf(stderr, "make_creatures: cannot open %s: %s\n", fontPath, TTF_GetError());
        return 1;
    }

    std::vector<Job> jobs;
    for (size_t i = 0; i < kClassic.size(); ++i) {
        jobs.push_back({"c" + std::to_string(i), kClassic[i], {}});
    }
    for (size_t i = 0; i < kBodies.size(); ++i) {
        jobs.push_back({"h" + std::to_string(i), kBodies[i], {}});
    }

    int missing = 0;
    for (const Job& job : jobs) {
        for (const char32_t cp : std::u32string_view(job.creature.text)) {
            if (cp != kJoiner && cp != kEmojiStyle && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) {
                std::fprintf(stderr, "make_creatures: the emoji font has no glyph for %s (%s, sprite %s)\n",
                             codepoints(std::u32string_view(&cp, 1)).c_str(), job.creature.name, job.sprite.c_str());
                ++missing;
            }
        }
    }
    if (missing > 0) {
        TTF_CloseFont(font);
        return 1;
    }

    bool premultiplied = true;
    for (Job& job : jobs) {
        if (!renderGlyph(font, job.creature.text, job.glyph)) {
            TTF_CloseFont(font);
            return 1;
        }
        premultiplied = premultiplied && looksPremultiplied(job.glyph.image);
    }
    TTF_CloseFont(font);

    const std::filesystem::path itemDir = assetDir / "Images" / "item";
    std::error_code error;
    std::filesystem::create_directories(itemDir, error);
    if (error) {
        std::fprintf(stderr, "make_creatures: cannot create %s: %s\n", itemDir.string().c_str(), error.message().c_str());
        return 1;
    }

    for (Job& job : jobs) {
        // The font's colour bitmaps arrive premultiplied; should a renderer
        // ever hand them over straight, bring them into the same space first.
        if (!premultiplied) {
            premultiply(job.glyph.image);
        }
        const Image sprite = fitToSprite(crop(job.glyph.image, job.glyph.bounds));
        if (!savePremultipliedPng(sprite, itemDir / (job.sprite + ".png"))) {
            return 1;
        }
    }
    if (!writeCatalogue(itemDir / "creatures.json")) {
        return 1;
    }
    std::printf("make_creatures: wrote %zu sprites to %s\n", jobs.size(), itemDir.string().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_creatures <emoji font> <asset dir>\n");
        return 2;
    }
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "make_creatures: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "make_creatures: TTF_Init failed: %s\n", TTF_GetError());
        SDL_Quit();
        return 1;
    }
    const int status = run(argv[1], argv[2]);
    TTF_Quit();
    SDL_Quit();
    return status;
}
