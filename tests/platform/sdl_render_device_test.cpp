// The offscreen render device draws a picture at a new size, or tinted, from a
// ready copy once that size and tint have been drawn two frames running; the
// pixels must be the ones the software renderer's own scaled draw gives,
// clipped or not (a tinted one's within a step per channel), and the copies
// must stay within their budget whatever sizes and tints come.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/sdl_render_device.h"
#include "support/test_pictures.h"

namespace {

namespace fs = std::filesystem;
using platform::SdlRenderDevice;

constexpr int Side = 160; // of the offscreen target


struct Piece {
    SDL_Rect at;                // where on the target
    engine::Rect uv{0, 0, 1, 1}; // which part of the picture
    engine::Color color = engine::Color::white();
};

// Corners as the engine gives them: bottom-left first, uv rows downwards.
void draw(SdlRenderDevice& device, engine::TextureId texture, const Piece& p) {
    float x0 = static_cast<float>(p.at.x), y0 = static_cast<float>(p.at.y);
    float x1 = x0 + static_cast<float>(p.at.w), y1 = y0 + static_cast<float>(p.at.h);
    const engine::Rect& uv = p.uv;
    engine::Vertex v[4] = {{{x0, y1}, p.color, {uv.x, uv.y + uv.h}},
                           {{x1, y1}, p.color, {uv.x + uv.w, uv.y + uv.h}},
                           {{x1, y0}, p.color, {uv.x + uv.w, uv.y}},
                           {{x0, y0}, p.color, {uv.x, uv.y}}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    device.drawTriangles(texture, v, 4, indices, 6);
}

class SdlRenderDeviceTest : public ::testing::Test {
protected:
    fs::path dir;
    SDL_Window* window = nullptr; // a software renderer's other target, when video starts

    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("render", 0, 0, Side, Side, SDL_WINDOW_HIDDEN);
        std::random_device rd;
        dir = fs::temp_directory_path() / ("twinpath-render-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        testing_support::writeTestPicture(dir / "soft.png", 48, 40, 64);
        testing_support::writeTestPicture(dir / "opaque.png", 40, 30, 0);
        testing_support::writeTestPicture(dir / "backdrop.png", Side, Side, 0);
    }
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    struct Drawn {
        std::vector<Uint32> pixels;
        SdlRenderDevice::ScaledCopyUse use;
    };

    // Three frames of the backdrop and the piece, as a scene draws them frame
    // after frame; the pixels of the last one.
    Drawn drawFrames(bool inWindow, bool copies, const std::string& picture, const Piece& piece,
                     std::optional<engine::Rect> clip) {
        Drawn d;
        // One renderer at a time for the window.
        std::unique_ptr<SdlRenderDevice> device(inWindow ? SdlRenderDevice::forWindow(window, true)
                                                         : SdlRenderDevice::offscreen(Side, Side));
        EXPECT_NE(device, nullptr);
        if (!device) return d;
        device->setScaledCopies(copies);
        engine::TextureInfo backdrop = device->loadTexture((dir / "backdrop.png").string());
        engine::TextureInfo texture = device->loadTexture((dir / picture).string());
        EXPECT_TRUE(backdrop.id && texture.id);
        for (int frame = 0; frame < 3; ++frame) {
            device->beginFrame({0.2f, 0.3f, 0.4f, 1});
            draw(*device, backdrop.id, {{0, 0, Side, Side}});
            if (clip) device->setClip(*clip);
            draw(*device, texture.id, piece);
            device->setClip({0, 0, -1, -1});
            if (frame == 2) {
                EXPECT_TRUE(device->saveScreenshot((dir / "shot.png").string()));
            }
            device->endFrame();
        }
        d.use = device->scaledCopyUse();
        device.reset();
        SDL_Surface* raw = IMG_Load((dir / "shot.png").c_str());
        EXPECT_NE(raw, nullptr) << IMG_GetError();
        if (!raw) return d;
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        for (int y = 0; y < shot->h; ++y) {
            const Uint8* bytes = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
            const auto* row = reinterpret_cast<const Uint32*>(bytes);
            d.pixels.insert(d.pixels.end(), row, row + shot->w);
        }
        SDL_FreeSurface(shot);
        return d;
    }
};

struct CopyCase {
    const char* name;
    const char* picture;
    Piece piece;
    std::optional<engine::Rect> clip;
    bool fromCopy; // whether the copy may be drawn from: not when only the clip cuts a scaled piece
};

// How far apart two pictures are: the largest difference in any channel, and
// the pixels that differ at all.
struct Apart {
    int most = 0;
    int pixels = 0;
};
Apart apart(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    Apart d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        ++d.pixels;
        for (int shift = 0; shift < 32; shift += 8) {
            int x = static_cast<int>((a[i] >> shift) & 0xFF), y = static_cast<int>((b[i] >> shift) & 0xFF);
            d.most = std::max(d.most, std::abs(x - y));
        }
    }
    return d;
}

TEST_F(SdlRenderDeviceTest, APieceDrawnFromItsScaledCopyHasTheScaledDrawsPixels) {
    const engine::Color tint{1.f, 0.6f, 0.3f, 0.5f};
    const engine::Color cream{0.98f, 0.95f, 0.86f, 1.f};
    const CopyCase cases[] = {
        {"tinted at its own size", "soft.png", {{20, 30, 48, 40}, {0, 0, 1, 1}, tint}, {}, true},
        {"a tint of alpha alone at its own size", "soft.png", {{20, 30, 48, 40}, {0, 0, 1, 1}, {1, 1, 1, 0.4f}}, {}, true},
        {"an opaque colour tint at its own size", "soft.png", {{20, 30, 48, 40}, {0, 0, 1, 1}, cream}, {}, true},
        {"opaque, tinted at full alpha", "opaque.png", {{5, 50, 40, 30}, {0, 0, 1, 1}, cream}, {}, true},
        {"tinted at its own size, cut by the clip", "soft.png", {{30, 30, 48, 40}, {0, 0, 1, 1}, tint},
         engine::Rect{50, 45, 90, 40}, true},
        {"smaller", "soft.png", {{20, 30, 37, 29}}, {}, true},
        {"twice as large", "soft.png", {{10, 10, 96, 80}}, {}, true},
        {"tinted at half alpha", "soft.png", {{15, 25, 61, 53}, {0, 0, 1, 1}, tint}, {}, true},
        {"a part of the picture", "soft.png", {{40, 40, 50, 30}, {0.25f, 0.5f, 0.5f, 0.25f}}, {}, true},
        {"opaque at full alpha", "opaque.png", {{5, 50, 130, 41}}, {}, true},
        {"opaque at half alpha", "opaque.png", {{5, 50, 130, 41}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}}, {}, true},
        {"inside the clip", "soft.png", {{30, 30, 70, 70}}, engine::Rect{20, 20, 100, 100}, true},
        {"cut by the clip", "soft.png", {{30, 30, 70, 70}}, engine::Rect{50, 45, 90, 40}, false},
        {"tinted, cut by the clip", "soft.png", {{30, 30, 70, 70}, {0, 0, 1, 1}, tint}, engine::Rect{0, 60, 75, 99}, false},
        {"past the target's edge", "soft.png", {{110, -20, 90, 75}, {0, 0, 1, 1}, tint}, {}, true},
        {"past the edge and the clip", "soft.png", {{-30, 100, 90, 90}}, engine::Rect{10, 0, 100, 130}, true},
    };
    // Into an offscreen surface, and into a window's, which has no alpha.
    for (bool inWindow : {false, true}) {
        if (inWindow && !window) GTEST_SKIP() << "no window: " << SDL_GetError();
        for (const CopyCase& c : cases) {
            SCOPED_TRACE(std::string(inWindow ? "window, " : "offscreen, ") + c.name);
            Drawn scaled = drawFrames(inWindow, false, c.picture, c.piece, c.clip);
            Drawn copied = drawFrames(inWindow, true, c.picture, c.piece, c.clip);
            ASSERT_FALSE(scaled.pixels.empty());
            EXPECT_EQ(scaled.use.copies, 0u);
            EXPECT_EQ(copied.use.copies, c.fromCopy ? 1u : 0u);
            ASSERT_EQ(scaled.pixels.size(), copied.pixels.size());
            Apart d = apart(scaled.pixels, copied.pixels);
            // The tint is blended by the plain blit, which rounds a little otherwise.
            bool tinted = !(c.piece.color == engine::Color::white());
            if (tinted && c.fromCopy) EXPECT_LE(d.most, 1) << d.pixels << " pixels differ";
            else EXPECT_EQ(d.pixels, 0) << "by up to " << d.most;
        }
    }
}

TEST_F(SdlRenderDeviceTest, CopiesStayWithinTheirBudgetWhateverSizesAreDrawn) {
    std::unique_ptr<SdlRenderDevice> device(SdlRenderDevice::offscreen(Side, Side));
    ASSERT_NE(device, nullptr);
    engine::TextureId texture = device->loadTexture((dir / "soft.png").string()).id;
    ASSERT_TRUE(texture);
    auto frame = [&](int w, int h, engine::Color tint = engine::Color::white()) {
        device->beginFrame({0, 0, 0, 1});
        draw(*device, texture, {{0, 0, w, h}, {0, 0, 1, 1}, tint});
        device->endFrame();
    };

    // A tint that changes every frame, as in a fade, at the picture's own size
    // and at another: never a copy, and the tints seen are forgotten.
    for (int i = 0; i < 600; ++i) {
        int alpha = 20 + i % 230;
        frame(i < 300 ? 48 : 60, 40, {1, 0.5f, static_cast<float>(alpha) / 255.f, static_cast<float>(alpha) / 255.f});
    }
    SdlRenderDevice::ScaledCopyUse use = device->scaledCopyUse();
    EXPECT_EQ(use.copies, 0u);
    EXPECT_LT(use.pieces, 100u) << "of 600 tints drawn";
    // One that stays is drawn from a copy from its second frame on.
    frame(48, 40, {1, 0.5f, 0.25f, 1});
    EXPECT_EQ(device->scaledCopyUse().copies, 0u);
    frame(48, 40, {1, 0.5f, 0.25f, 1});
    EXPECT_EQ(device->scaledCopyUse().copies, 1u);

    // A size that changes every frame, as in a popup's growing: never a copy,
    // and the sizes seen are forgotten.
    for (int i = 0; i < 600; ++i) frame(10 + i % 150, 10 + i / 150);
    use = device->scaledCopyUse();
    EXPECT_EQ(use.copies, 0u);
    EXPECT_LT(use.pieces, 100u) << "of 600 sizes drawn";

    // Large sizes held for two frames each: the least recently drawn copies go.
    const int large = 1400; // two million pixels a copy
    for (int i = 0; i < 6; ++i) {
        frame(large + i, large);
        frame(large + i, large);
        use = device->scaledCopyUse();
        ASSERT_GT(use.copies, 0u) << "size " << i;
        EXPECT_LE(use.pixels, SdlRenderDevice::ScaledCopyBudget) << "size " << i;
    }
    EXPECT_LT(use.copies, 6u);
    EXPECT_GE(use.pixels, static_cast<int64_t>(large + 5) * large) << "the newest copy is kept";
}

} // namespace
