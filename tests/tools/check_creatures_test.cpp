// The build's look-alike check, run as the build runs it on a small set of
// drawn sprites.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "support/app_run.h"

namespace {

using namespace testing_support;

class CheckCreaturesTest : public AppRunTest {
protected:
    // A 64x64 sprite: a disc of one colour, or a thin bar when `bar` is set.
    void sprite(const std::string& name, Uint8 r, Uint8 g, Uint8 b, bool bar = false) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < 64; ++y) {
            auto* row = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
            for (int x = 0; x < 64; ++x) {
                const bool inside = bar ? (x >= 28 && x < 36) : (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
                Uint8* p = row + x * 4;
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = inside ? 255 : 0;
            }
        }
        ASSERT_EQ(IMG_SavePNG(s, path(name + ".png").c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    RunResult check(const std::string& args = "") const {
        return runCommand(std::string("\"") + TWINPATH_CHECK_CREATURES_PATH + "\" \"" + dir.string() + "\" " + args + " 2>&1");
    }
};

TEST_F(CheckCreaturesTest, LookAlikesAndTwoOfAGroupFailTheBuildInEitherSet) {
    // A red disc and a blue bar differ in colour and shape; two red discs do not.
    struct Case {
        const char* what;
        char alikeSet;     // the set holding the two red discs, the other holds a disc and a bar
        const char* group; // the group of both pictures of the other set
        const char* says;
    };
    const Case cases[] = {
        {"the full bodies are alike", 'h', "", "Red (h0) and Reddish (h1) are too alike"},
        {"the classic pictures are alike", 'c', "", "Red (c0) and Reddish (c1) are too alike"},
        {"two of a group", 'h', R"(,"group":"fish")", "Red (c0) and Blue (c1) are both fish, which players mix up"},
    };
    for (const Case& c : cases) {
        const char other = c.alikeSet == 'c' ? 'h' : 'c';
        const std::string a(1, c.alikeSet), o(1, other);
        sprite(a + "0", 220, 40, 30);
        sprite(a + "1", 224, 44, 30);
        sprite(o + "0", 220, 40, 30);
        sprite(o + "1", 30, 60, 220, true);
        const std::string group = c.group;
        file("creatures.json", R"([{"sprite":")" + a + R"(0","name":"Red"},{"sprite":")" + a + R"(1","name":"Reddish"},)" +
                                   R"({"sprite":")" + o + R"(0","name":"Red")" + group + R"(},{"sprite":")" + o +
                                   R"(1","name":"Blue")" + group + "}]");
        const RunResult r = check();
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
    }
}

// The pictures the build renders pass, and the build's output names the
// closest pairs of both sets.
TEST_F(CheckCreaturesTest, TheShippedSetsPassAndTheirClosestPairsArePrinted) {
    const RunResult r = runCommand(std::string("\"") + TWINPATH_CHECK_CREATURES_PATH + "\" \"" + TWINPATH_ASSET_DIR +
                                   "/Images/item\" --list 5 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* set : {"classic, 36 pictures, closest pair", "full bodies, 36 pictures, closest pair"})
        EXPECT_NE(r.output.find(set), std::string::npos) << set << "\n" << r.output;
}

TEST_F(CheckCreaturesTest, AMissingSpriteIsAnErrorNotAPass) {
    sprite("c0", 220, 40, 30);
    file("creatures.json", R"([{"sprite":"c0","name":"Red"},{"sprite":"c1","name":"Gone"}])");
    const RunResult r = check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot read"), std::string::npos) << r.output;
}

} // namespace
