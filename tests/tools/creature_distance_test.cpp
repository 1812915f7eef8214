// The look-alike check on pictures rendered from the emoji font and on
// small drawn shapes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>

#include "creature_distance.h"

namespace {

using creatures::Picture;

// Checks the picture distance from two sides: glyphs rendered from an emoji font, where real
// creatures must fall on the expected side of creatures::MinDistance, and plain 64x64 shapes,
// where colour and shape can be varied one at a time. The fixture holds the font open for the
// glyph tests, while the shape tests build their input with drawn() and need no font. Both routes
// end in the same Picture layout, tightly packed RGBA rows with straight alpha, which goes to
// creatures::distance or creatures::describe.
class CreatureDistanceTest : public ::testing::Test {
protected:
    TTF_Font* font = nullptr;

    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        font = TTF_OpenFont(TWINPATH_EMOJI_FONT, 109);
        ASSERT_NE(font, nullptr) << TTF_GetError();
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp fails, so font may still be null here. The
        // font has to be closed before TTF_Quit shuts the library down.
        if (font) TTF_CloseFont(font);
        TTF_Quit();
    }

    // The glyph as the sprite generator gets it, with straight alpha.
    Picture emoji(char32_t cp) {
        Picture p;
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        // A fatal ASSERT only compiles in a function returning void, so a failed render is
        // recorded here and an empty picture goes back to the caller.
        EXPECT_NE(rendered, nullptr) << TTF_GetError();
        if (!rendered) return p;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        p.width = rgba->w;
        p.height = rgba->h;
        p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
        for (int y = 0; y < p.height; ++y) {
            // Surface rows are stepped by pitch, which may include padding; the rows of p.rgba
            // have none.
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
            for (int x = 0; x < p.width * 4; x += 4) {
                std::uint8_t* q = &p.rgba[static_cast<size_t>(y) * p.width * 4 + x];
                const int a = row[x + 3];
                // Divides the colour by its alpha: 64 at alpha 128 becomes 64 * 255 / 128 = 127.
                // The cap keeps a channel larger than its alpha from overflowing the byte, and a
                // fully transparent pixel becomes black instead of dividing by zero.
                for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(a ? std::min(255, row[x + c] * 255 / a) : 0);
                q[3] = static_cast<std::uint8_t>(a);
            }
        }
        SDL_FreeSurface(rgba);
        return p;
    }
};

// A 64x64 picture of one colour wherever `inside` holds.
Picture drawn(std::uint8_t r, std::uint8_t g, std::uint8_t b, const std::function<bool(int, int)>& inside) {
    Picture p{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 0)};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Pixels outside the shape keep the zeros from the initialisation, so they are fully
            // transparent.
            if (!inside(x, y)) continue;
            std::uint8_t* q = &p.rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            q[0] = r;
            q[1] = g;
            q[2] = b;
            q[3] = 255;
        }
    }
    return p;
}

bool disc(int x, int y) {
    // The comparison is strict, so on the middle row the disc covers x from 3 to 61.
    return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
}

// A right triangle with its right angle at the bottom left.
bool wedge(int x, int y) {
    // y grows downwards: row 0 has one pixel set, row 63 all 64.
    return x <= y;
}

TEST_F(CreatureDistanceTest, TheLookAlikesOfTheOldSetsAreRejected) {
    struct Case {
        char32_t first, second;
        const char* names;
    };
    const Case cases[] = {
        {U'\U0001F40A', U'\U0001F996', "crocodile and T-rex"},
        {U'\U0001F42F', U'\U0001F981', "tiger and lion faces"},
        {U'\U0001F98A', U'\U0001F981', "fox and lion faces"},
    };
    for (const Case& c : cases) {
        const creatures::Distance d = creatures::distance(emoji(c.first), emoji(c.second));
        // A total equal to MinDistance counts as far enough apart, hence strictly less here and at
        // least in the passing cases.
        EXPECT_LT(d.total(), creatures::MinDistance) << c.names << ": shape " << d.shape << ", colour " << d.colour;
    }
}

TEST_F(CreatureDistanceTest, CreaturesOfDifferentColourAndShapePass) {
    const creatures::Distance d = creatures::distance(emoji(U'\U0001F40A'), emoji(U'\U0001F99C')); // crocodile, parrot
    EXPECT_GE(d.total(), creatures::MinDistance) << "shape " << d.shape << ", colour " << d.colour;
}

TEST(CreatureDistance, ThePictureTurnedTheOtherWayIsTheSameShape) {
    const Picture left = drawn(40, 160, 60, wedge);
    // 63 - x maps columns 0 to 63 onto themselves in reverse, an exact mirror with no pixel lost.
    const Picture right = drawn(40, 160, 60, [](int x, int y) { return wedge(63 - x, y); });
    const creatures::Distance d = creatures::distance(left, right);
    EXPECT_NEAR(d.shape, 0.0, 1e-6);
    EXPECT_NEAR(d.total(), 0.0, 1e-6);
}

TEST(CreatureDistance, ColourAndShapeEachMoveTheDistance) {
    const Picture redDisc = drawn(220, 40, 30, disc);
    const creatures::Distance sameShape = creatures::distance(redDisc, drawn(30, 60, 220, disc));
    EXPECT_NEAR(sameShape.shape, 0.0, 1e-6);
    EXPECT_GT(sameShape.colour, 0.9);
    // With the shape part at zero, colour alone has to carry the pair over the limit.
    EXPECT_GE(sameShape.total(), creatures::MinDistance);

    const Picture redBar = drawn(220, 40, 30, [](int x, int) { return x >= 28 && x < 36; });
    const creatures::Distance sameColour = creatures::distance(redDisc, redBar);
    EXPECT_NEAR(sameColour.colour, 0.0, 1e-6);
    EXPECT_GT(sameColour.shape, 0.3);

    // The same picture at another size is the same picture on the board.
    const Picture small = drawn(220, 40, 30, [](int x, int y) { return (x - 16) * (x - 16) + (y - 16) * (y - 16) < 15 * 15; });
    // The small disc has half the radius and sits in the top left quarter, so size and position
    // must both hardly count. Its edge pixels fall differently, which is why the tolerance is
    // wider than 1e-6.
    EXPECT_LT(creatures::distance(redDisc, small).total(), 0.05);
}

TEST(CreatureDistance, PairsComeClosestFirstAndEachOnce) {
    const std::vector<creatures::Features> set = {
        creatures::describe(drawn(220, 40, 30, disc)),
        creatures::describe(drawn(30, 60, 220, wedge)),
        creatures::describe(drawn(225, 45, 30, disc)),
    };
    const std::vector<creatures::Pair> pairs = creatures::pairsByDistance(set);
    // Three pictures make 3 * 2 / 2 = 3 pairs; a fatal check, since pairs[0] is read next.
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first, 0);
    // Pictures 0 and 2 are the same disc with red and green only 5 apart, so they must lead, with
    // the lower index first.
    EXPECT_EQ(pairs[0].second, 2);
    for (size_t i = 1; i < pairs.size(); ++i) EXPECT_LE(pairs[i - 1].distance.total(), pairs[i].distance.total());
}

} // namespace
