// Walks through the built program as a new player does: taps at screen
// positions of a 540 x 960 window, quitting and starting again, and what the
// store holds between the runs.
#include <gtest/gtest.h>

#include "support/app_run.h"

using namespace testing_support;

namespace {

class PlayerWalk : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        adsWithoutFill();
    }
};

TEST_F(PlayerWalk, MutedStaysMutedAfterAQuitAndARestart) {
    // The sound switch sits in the menu's top-left corner.
    std::string mute = file("mute.txt",
                            "wait 0.5\n" + std::string(PastHowToPlay) + "screenshot " + path("on.png") + "\ntap 50 50\nwait 0.3\nscreenshot " +
                                path("off.png") + "\nquit\n");
    RunResult r = runApp("--headless --script \"" + mute + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(storeOf(dir / "data")["sound"], 0) << "the switch is kept when the program ends";

    r = runApp("--headless --frames 30 --screenshot \"" + path("restart.png") + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture on(dir / "on.png"), off(dir / "off.png"), restart(dir / "restart.png");
    ASSERT_TRUE(on.s && off.s && restart.s);
    EXPECT_GT(differingPixels(on, off, 22, 22, 56, 56), 20) << "the switch shows the change";
    EXPECT_EQ(pixelsApart(off, restart, 22, 22, 56, 56), 0) << "and starts muted again";
    EXPECT_EQ(storeOf(dir / "data")["sound"], 0);
}

// Pixels of the labels' dark ink inside a rectangle (from the top-left).
int inkPixels(const Picture& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t c = p.at(x, y);
            n += (c >> 16 & 0xFF) < 110 && (c >> 8 & 0xFF) < 110 && (c & 0xFF) < 140;
        }
    return n;
}

TEST_F(PlayerWalk, TheSoundSwitchShowsASpeakerThatIsCrossedOutWhileMuted) {
    // The switch at 50, 50: its picture spans about 29 to 71 each way, the
    // speaker on the left up to x 50, the waves or the cross right of x 53.
    std::string mute = file("mute.txt", "wait 0.5\n" + std::string(PastHowToPlay) + "screenshot " + path("on.png") +
                                            "\ntap 50 50\nwait 0.5\nscreenshot " + path("off.png") + "\ntap 50 50\nwait 0.5\nscreenshot " +
                                            path("again.png") + "\nquit\n");
    RunResult r = runApp("--headless --script \"" + mute + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture on(dir / "on.png"), off(dir / "off.png"), again(dir / "again.png");
    ASSERT_TRUE(on.s && off.s && again.s);
    EXPECT_GT(inkPixels(on, 30, 30, 21, 40), 120) << "a speaker while sound is on";
    EXPECT_EQ(differingPixels(on, off, 30, 30, 21, 40), 0) << "the same speaker while muted";
    EXPECT_GT(inkPixels(on, 53, 30, 20, 40), 60) << "with its waves";
    EXPECT_GT(inkPixels(off, 53, 30, 20, 40), 60) << "and something in their place when muted";
    EXPECT_GT(differingPixels(on, off, 53, 30, 20, 40), 80) << "the waves give way to the cross";
    EXPECT_EQ(pixelsApart(on, again, 22, 22, 56, 56), 0) << "sound on again: the waves are back";
}

// Where a cell's tile is drawn at 540 x 960, from the top-left corner: cells
// are 54 pixels, column 1 is centred at x 81 and row 15 (the top row) at y 102.
std::string tapOnCell(const nlohmann::json& cell) {
    int r = cell[0].get<int>(), c = cell[1].get<int>();
    return "tap " + std::to_string(81 + 54 * (c - 1)) + " " + std::to_string(102 + 54 * (15 - r)) + "\n";
}

nlohmann::json boardOf(const nlohmann::json& store) {
    return nlohmann::json::parse(store["map_data"].get<std::string>(), nullptr, false)["map_data"];
}

TEST_F(PlayerWalk, FromTheStripIntoALevelThroughTheSettingsToAPairThenPlayCancelContinue) {
    // The first board of seed 3 and a pair that can go, as the lab deals it.
    nlohmann::json dealt = labJson("deal --level 1 --seed 3");
    ASSERT_TRUE(dealt.is_object());
    nlohmann::json moves = labJson("moves \"" + file("dealt.json", dealt.dump()) + "\"");
    ASSERT_FALSE(moves["pairs"].empty());
    nlohmann::json pair = moves["pairs"][0];

    // Level 1 from the strip, its popup's Play, pause, the settings drawer, a
    // tap on Resume under the drawer (nothing), Close, Resume, and the pair.
    std::string walk = file("walk.txt", "wait 0.5\n" + std::string(PastHowToPlay) + "tap 52 505\nwait 0.5\ntap 270 495\nwait 2.5\n"
                                        "tap 270 922\nwait 0.5\ntap 425 305\nwait 0.5\n"
                                        "tap 270 465\nwait 0.5\ntap 270 905\nwait 0.5\ntap 270 465\nwait 0.5\n" +
                                            tapOnCell(pair[0]) + "wait 0.2\n" + tapOnCell(pair[1]) + "wait 1.5\nquit\n");
    RunResult r = runApp("--headless --seed 3 --script \"" + walk + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json played = storeOf(dir / "data");
    ASSERT_TRUE(played.is_object());
    EXPECT_EQ(played["current_level"], 1);
    EXPECT_EQ(played["current_score"], 10) << "the pair went";
    EXPECT_EQ(played["can_continue"], 1);
    nlohmann::json board = boardOf(played);
    ASSERT_TRUE(board.is_object());
    for (const auto& cell : pair)
        EXPECT_EQ(board[std::to_string(cell[0].get<int>())][std::to_string(cell[1].get<int>())], "-1") << cell;

    // With that game saved: Play, the popup's Play, Cancel on the question,
    // Close, and Continue brings the same game back.
    std::string again = file("again.txt", "wait 0.5\ntap 270 860\nwait 0.5\ntap 270 495\nwait 0.5\n"
                                          "tap 175 545\nwait 0.5\ntap 270 570\nwait 0.5\ntap 270 780\nwait 2\nquit\n");
    r = runApp("--headless --seed 8 --script \"" + again + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json continued = storeOf(dir / "data");
    EXPECT_EQ(continued["current_score"], 10);
    EXPECT_EQ(continued["current_level"], 1);
    EXPECT_EQ(continued["can_continue"], 1);
    EXPECT_EQ(boardOf(continued), board);
}

} // namespace
