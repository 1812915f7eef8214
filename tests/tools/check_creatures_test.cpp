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

TEST_F(CheckCreaturesTest, LookAlikesAndTwoOfAGroupFailTheBuild) {
    // A red disc and a blue bar differ in colour and shape; two red discs do not.
    sprite("c0", 220, 40, 30);
    sprite("c1", 30, 60, 220, true);
    sprite("h0", 220, 40, 30);
    sprite("h1", 224, 44, 30);
    struct Case {
        const char* what;
        const char* faceGroups;  // groups of c0 and c1
        const char* args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"the full bodies are alike", "", "", 1, "Red (h0) and Reddish (h1) are too alike"},
        {"the alike set is only reported", "", "--report-only h", 0, "Red (h0) and Reddish (h1) are too alike"},
        {"two of a group in a reported set", R"(,"group":"fish")", "--report-only h", 1,
         "Red (c0) and Blue (c1) are both fish, which players mix up"},
    };
    for (const Case& c : cases) {
        const std::string group = c.faceGroups;
        file("creatures.json", R"([{"sprite":"c0","name":"Red")" + group + R"(},{"sprite":"c1","name":"Blue")" + group +
                                   R"(},{"sprite":"h0","name":"Red"},{"sprite":"h1","name":"Reddish"}])");
        const RunResult r = check(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
    }
}

TEST_F(CheckCreaturesTest, AMissingSpriteIsAnErrorNotAPass) {
    sprite("c0", 220, 40, 30);
    file("creatures.json", R"([{"sprite":"c0","name":"Red"},{"sprite":"c1","name":"Gone"}])");
    const RunResult r = check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot read"), std::string::npos) << r.output;
}

} // namespace
