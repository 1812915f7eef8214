// The paused board as a player sees it: two different deals look the same
// while the pause popup is open, and differ again once the game resumes.
#include "support/app_run.h"

namespace {

using testing_support::AppRunTest;
using testing_support::differingPixels;
using testing_support::Picture;
using testing_support::runApp;

class PausedBoardRun : public AppRunTest {};

TEST_F(PausedBoardRun, ThePausePopupHidesTheTilesAndResumeShowsThemAgain) {
    adsWithoutFill();
    std::string shots[2][2];
    for (int seed : {1, 2}) {
        std::string paused = path("paused" + std::to_string(seed) + ".png");
        std::string resumed = path("resumed" + std::to_string(seed) + ".png");
        std::string script = file("walk.txt", "wait 0.5\npress PauseButton\nwait 0.5\nscreenshot " + paused +
                                                  "\npress ResumeButton\nwait 0.5\nscreenshot " + resumed + "\nquit\n");
        auto r = runApp("--headless --new-game --seed " + std::to_string(seed) + " " + dataDir() + " --script " + script);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        shots[seed - 1][0] = paused;
        shots[seed - 1][1] = resumed;
    }
    Picture paused1(shots[0][0]), paused2(shots[1][0]), resumed1(shots[0][1]), resumed2(shots[1][1]);
    ASSERT_TRUE(paused1.s && paused2.s && resumed1.s && resumed2.s);
    // The board's area at 540 x 960, between the timer and the item buttons.
    const int x0 = 50, y0 = 76, w = 440, h = 810;
    EXPECT_EQ(differingPixels(paused1, paused2, x0, y0, w, h), 0) << "nothing of either deal shows through";
    EXPECT_GT(differingPixels(resumed1, resumed2, x0, y0, w, h), w * h / 10) << "the two deals are back in view";
}

} // namespace
