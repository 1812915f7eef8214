// The rating popup and the diagnostics screen in the built program, under
// scripted taps at 540 x 960.
#include <gtest/gtest.h>

#include <regex>

#include "support/app_run.h"

using namespace testing_support;

namespace {

class EngagementRun : public AppRunTest {};

bool cream(uint32_t px) { return ((px >> 16) & 0xFF) > 240 && ((px >> 8) & 0xFF) > 235 && (px & 0xFF) > 215; }

TEST_F(EngagementRun, TheMenusRateEntryOpensThePopupAndNotNowClosesIt) {
    // "Rate" sits beside the sound switch; "Not now" at the card's foot.
    std::string script = file("rate.txt", "wait 0.5\n" + std::string(PastHowToPlay) + "screenshot " + path("menu.png") + "\ntap 150 50\nwait 0.5\nscreenshot " +
                                              path("open.png") + "\ntap 270 612\nwait 0.5\nscreenshot " +
                                              path("closed.png") + "\nquit\n");
    RunResult r = runApp("--headless --script \"" + script + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture menu(dir / "menu.png"), open(dir / "open.png"), closed(dir / "closed.png");
    ASSERT_TRUE(menu.s && open.s && closed.s);
    const int cardX = 90, cardY = 420; // inside the card, left of its title
    EXPECT_FALSE(cream(menu.at(cardX, cardY))) << std::hex << menu.at(cardX, cardY);
    EXPECT_TRUE(cream(open.at(cardX, cardY))) << "the popup is open: " << std::hex << open.at(cardX, cardY);
    EXPECT_FALSE(cream(closed.at(cardX, cardY))) << "and closed again: " << std::hex << closed.at(cardX, cardY);
}

TEST_F(EngagementRun, AnOpenLevelPopupCoversTheRateEntry) {
    // Level 1's popup open, then a tap where "Rate" stands: the popup's dim cover takes it.
    adsWithoutFill(); // the menu at full height
    std::string script = file("covered.txt", "wait 0.5\n" + std::string(PastHowToPlay) + "tap 52 505\nwait 0.5\n"
                                                 "tap 150 50\nwait 0.5\nscreenshot " + path("covered.png") + "\nquit\n");
    RunResult r = runApp("--headless --script \"" + script + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture covered(dir / "covered.png");
    ASSERT_TRUE(covered.s);
    EXPECT_TRUE(cream(covered.at(270, 330))) << "the level popup stays: " << std::hex << covered.at(270, 330);
    EXPECT_FALSE(cream(covered.at(270, 250))) << "no rate card over it: " << std::hex << covered.at(270, 250);
    EXPECT_LT(covered.at(150, 40) & 0xFF, 0xC0) << "the entry is dimmed under the cover: " << std::hex << covered.at(150, 40);
}

TEST_F(EngagementRun, TheDiagnosticsScreenLogsTheQueryDateAndItsBannerButtonShowsTheBanner) {
    // The banner's "Show" is the first button; the card above it holds the last
    // action. The simulated banner has loaded (hidden) by 2 s; the tap shows it.
    std::string script = file("diag.txt", "wait 2\nscreenshot " + path("before.png") + "\ntap 150 424\nwait 0.2\nscreenshot " +
                                              path("after.png") + "\nquit\n");
    RunResult r = runApp("--headless --scene Diagnostics --script \"" + script + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("APIConfig: API Query Time : \\d{1,2}/\\d{1,2}/\\d{4}\\n"))) << r.output;
    Picture before(dir / "before.png"), after(dir / "after.png");
    ASSERT_TRUE(before.s && after.s);
    EXPECT_TRUE(cream(before.at(40, 300))) << "the card: " << std::hex << before.at(40, 300);
    EXPECT_GT(differingPixels(before, after, 40, 220, 460, 60), 200) << "the card's line changed";
    // The banner strip across the foot, and the screen above it made room.
    EXPECT_FALSE(cream(before.at(20, 940))) << std::hex << before.at(20, 940);
    EXPECT_TRUE(cream(after.at(20, 940))) << "the banner shows: " << std::hex << after.at(20, 940);
    EXPECT_TRUE(cream(before.at(60, 320))) << "the card's foot: " << std::hex << before.at(60, 320);
    EXPECT_FALSE(cream(after.at(60, 320))) << "the card moved up with the rest of the screen";
    EXPECT_TRUE(r.output.find("Admob: Banner view recorded an impression.") != std::string::npos) << r.output;
}

} // namespace
