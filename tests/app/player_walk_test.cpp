// Walks through the built program as a new player does: taps at screen
// positions of a 540 x 960 window, quitting and starting again, and what the
// store holds between the runs.
#include <gtest/gtest.h>

#include "support/app_run.h"

using namespace testing_support;

namespace {

class PlayerWalk : public AppRunTest {};

// How many pixels differ inside a rectangle of two pictures of one size.
int differingPixels(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST_F(PlayerWalk, MutedStaysMutedAfterAQuitAndARestart) {
    // The sound switch sits in the menu's top-left corner.
    std::string mute = file("mute.txt",
                            "wait 0.5\nscreenshot " + path("on.png") + "\ntap 50 50\nwait 0.3\nscreenshot " +
                                path("off.png") + "\nquit\n");
    RunResult r = runApp("--headless --script \"" + mute + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(storeOf(dir / "data")["sound"], 0) << "the switch is kept when the program ends";

    r = runApp("--headless --frames 30 --screenshot \"" + path("restart.png") + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture on(dir / "on.png"), off(dir / "off.png"), restart(dir / "restart.png");
    ASSERT_TRUE(on.s && off.s && restart.s);
    EXPECT_GT(differingPixels(on, off, 22, 22, 56, 56), 20) << "the switch shows the change";
    EXPECT_EQ(differingPixels(off, restart, 22, 22, 56, 56), 0) << "and starts muted again";
    EXPECT_EQ(storeOf(dir / "data")["sound"], 0);
}

} // namespace
