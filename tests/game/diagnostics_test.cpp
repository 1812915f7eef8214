// The diagnostics screen: its frame-rate meter, the line it logs on its
// first frame, its eleven buttons and the reward message; then the real
// scene under a pointer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/scenes/diagnostics_scene.h"
#include "game/ui/test_controller.h"
#include "support/capture_device.h"
#include "support/engine_fixture.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

// Checks the diagnostics screen at two levels. The first fixture hangs the controller on a bare
// object with just its two text fields and calls its methods directly, which pins the meter's
// arithmetic, the logged date and the labels. The second loads the real scene into an engine with
// a chosen window size and taps at window pixels, so the layout and the wiring of the buttons are
// tested as well. In both, the info text is the main evidence of which action ran.
class DiagnosticsTest : public testing_support::EngineTest {
protected:
    FixedServices os;
    TestController* test = nullptr;
    Text* fps = nullptr;
    Text* info = nullptr;

    void SetUp() override {
        engine.setServices(&os);
        GameObject* o = engine.createObject("Diagnostics");
        test = o->addComponent<TestController>();
        auto text = [&](const char* name) {
            GameObject* t = engine.createObject(name, o);
            t->addComponent<RectTransform>();
            return t->addComponent<Text>();
        };
        fps = test->fpsMeter = text("Fps");
        info = test->infoText = text("Info");
    }
};

TEST_F(DiagnosticsTest, TheMeterReadsTenTimesTheRateOnItsFirstFrameAndSettlesWithinAFewDozen) {
    struct Case { double dt; const char* first; const char* second; const char* settled; };
    for (Case c : {Case{1.0 / 60, "600 fps", "316 fps", "60 fps"}, Case{1.0 / 30, "300 fps", "158 fps", "30 fps"}}) {
        // The second case would otherwise start from the first one's settled value and not show
        // the climb from zero.
        test->_deltaTime = 0; // as at creation
        fps->setEnabled(false);
        step(1, c.dt);
        EXPECT_TRUE(fps->enabled()) << "the meter shows itself";
        EXPECT_EQ(fps->text, c.first);
        step(1, c.dt);
        // The smoothed frame time starts at 0 and closes a tenth of the gap each frame. After one
        // frame it is 0.1 of the true time, so 60 reads as 600; after two it is 0.19, and 60 /
        // 0.19 gives 316. After 62 frames the gap is under 0.2 percent and the text reads 60.
        EXPECT_EQ(fps->text, c.second) << "a tenth of the way each frame";
        step(60, c.dt);
        EXPECT_EQ(fps->text, c.settled);
    }
}

TEST_F(DiagnosticsTest, TheFirstFrameLogsTheQueryDateInTheShortUsForm) {
    // Set before any frame runs, because the date is read and logged on the first one. Month comes
    // first and neither number is padded.
    os.local = {2027, 11, 5, 23, 59, 0};
    LogCapture log;
    step(5);
    EXPECT_EQ(log.count("APIConfig: API Query Time : 11/5/2027"), 1) << "once, on the first frame";

    struct Case { LocalDateTime date; const char* text; };
    for (Case c : {Case{{2026, 1, 9}, "1/9/2026"}, Case{{2026, 12, 31}, "12/31/2026"}, Case{{2030, 10, 1}, "10/1/2030"}})
        EXPECT_EQ(TestController::shortDate(c.date), c.text);
}

TEST_F(DiagnosticsTest, EachButtonWritesItsLabelAndNamesTheRewardOnlyForRewardsAndAppOpenAds) {
    struct Case { void (TestController::*press)(); const char* info; const char* network; };
    using T = TestController;
    // A marker put back before each press. Finding it afterwards proves the button left the
    // reward's name alone, which an empty start could not tell from a button that cleared it.
    const char* unchanged = "earlier";
    for (Case c : {Case{&T::ShowBanner, "Requesting Banner ad.", unchanged}, Case{&T::HideBanner, "Hide Banner ad.", unchanged},
                   Case{&T::ShowInterstitial, "Show Interstitial Ads", unchanged},
                   Case{&T::ShowInterstitialAdmob, "Show Interstitial Admob", unchanged},
                   Case{&T::ShowInterstitialLumo, "Show Interstitial Lumo Ads", unchanged},
                   Case{&T::ShowRewardedVideo, "Show Rewarded Ads", "Show Rewarded"},
                   Case{&T::ShowRewardedAdmob, "Show Rewarded Admob", "Show Rewarded Admob"},
                   Case{&T::ShowRewardedLumo, "Show Rewarded Lumo", "Show Rewarded Lumo"},
                   Case{&T::RequestAppAdsOpen, "Request Open Ads", "Request Open Ads"},
                   Case{&T::ShowAppOpenAd, "Show Open Ads", "Show Open Ads"},
                   Case{&T::ReloadInfoAPI, "Reload API Data", unchanged}}) {
        test->_rewardNetwork = unchanged;
        info->text.clear();
        (test->*c.press)();
        EXPECT_EQ(info->text, c.info);
        EXPECT_EQ(test->_rewardNetwork, c.network) << c.info;
    }
}

// "Action <label>\nCompleted - <number>": the number, or -1 when the text is not of that shape.
double rewardNumber(const std::string& text, const std::string& label) {
    std::string head = "Action " + label + "\nCompleted - ";
    // Text that ends right after the heading is refused here, because strtod reads nothing from an
    // empty string, returns 0 and stops at the terminator, which would pass for a real reward of
    // 0.
    if (text.rfind(head, 0) != 0 || text.size() == head.size()) return -1;
    char* end = nullptr;
    double v = std::strtod(text.c_str() + head.size(), &end);
    // Whatever follows the number makes the text malformed: "0.5x" stops at the x and gives -1,
    // which fails the callers' check for at least 0.
    return *end == '\0' ? v : -1;
}

TEST_F(DiagnosticsTest, ARewardNamesTheLatestActionAndReadsDifferentlyEachTime) {
    test->ShowRewardedAdmob();
    test->RequestAppAdsOpen(); // pressed before the reward came in
    test->rewardCompleted();
    std::string first = info->text;
    double v = rewardNumber(first, "Request Open Ads");
    EXPECT_GE(v, 0) << first;
    EXPECT_LE(v, 1) << first;
    // No button is pressed in between, so the action's name must still be there after the first
    // reward, and only the number changes.
    test->rewardCompleted();
    EXPECT_GE(rewardNumber(info->text, "Request Open Ads"), 0) << info->text;
    EXPECT_NE(info->text, first) << "another draw";
}

// ---------------------------------------------------------------- the real scene

class DiagnosticsSceneTest : public testing_support::GameFixture<> {
protected:
    FixedServices os;
    testing_support::CaptureDevice screen;
    // Made in open() and not with the fixture, since each test picks its own window size first.
    std::unique_ptr<Engine> engine;

    void open(int w, int h) {
        screen.w = w;
        screen.h = h;
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 5});
        startGame(*engine, nullptr);
        engine->setServices(&os);
        engine->setRenderDevice(&screen);
        registerDiagnosticsScene(*engine);
        engine->scenes().loadScene(DiagnosticsSceneName);
        step(2);
    }
    void TearDown() override {
        stopGame();
        // Released here, after stopGame() and while os and screen, which it points to, still
        // exist.
        engine.reset();
    }
    // A tap at window pixels from the top-left corner.
    void tap(float x, float y) {
        // Input counts y from the bottom edge, so it is flipped: a tap at 424 in a window 960 high
        // arrives at 536.
        Vec2f p{x, static_cast<float>(screen.h) - y};
        engine->input().pointerMove(p);
        engine->input().pointerDown(p);
        engine->input().pointerUp(p);
        step(3);
    }
    TestController* test() { return engine->find("Canvas")->getComponent<TestController>(); }
};

TEST_F(DiagnosticsSceneTest, EveryButtonAnswersATapWhereItIsDrawn) {
    open(540, 960);
    ASSERT_NE(test(), nullptr);
    struct Case { float x, y; const char* info; };
    // The points mirror the layout of a 540-wide window around its middle at 270: pairs at 150 and
    // 390, threes at 110, 270 and 430.
    for (Case c : {Case{150, 424, "Requesting Banner ad."}, Case{390, 424, "Hide Banner ad."},
                   Case{110, 541, "Show Interstitial Ads"}, Case{270, 541, "Show Interstitial Admob"},
                   Case{430, 541, "Show Interstitial Lumo Ads"}, Case{110, 658, "Show Rewarded Ads"},
                   Case{270, 658, "Show Rewarded Admob"}, Case{430, 658, "Show Rewarded Lumo"},
                   Case{150, 775, "Request Open Ads"}, Case{390, 775, "Show Open Ads"}, Case{270, 865, "Reload API Data"}}) {
        tap(c.x, c.y);
        EXPECT_EQ(test()->infoText->text, c.info) << c.x << ", " << c.y;
    }
    tap(270, 250); // the info card is no button
    EXPECT_EQ(test()->infoText->text, "Reload API Data");
    // Two frames from open(), three for each of twelve taps and these thirty make 68, enough for
    // the meter to settle.
    step(30);
    EXPECT_EQ(test()->fpsMeter->text, "60 fps") << "settled after some seventy frames at 60";
}

TEST_F(DiagnosticsSceneTest, OnAWideWindowTheColumnStandsInTheMiddleAndAnswersTaps) {
    open(1200, 700);
    // The layout scales with the window's height, here 700 / 960 or about 0.73. The button 120
    // left of the middle and 424 down in the tall window is now 88 left of 600 and 309 down.
    tap(512, 309); // Banner: Show
    EXPECT_EQ(test()->infoText->text, "Requesting Banner ad.");
    tap(600, 630); // Reload API Data, at the column's foot
    EXPECT_EQ(test()->infoText->text, "Reload API Data");
    // At this scale the column reaches only about 197 pixels either side of 600, so 200 lies well
    // outside it. The label left by the last tap must stay.
    tap(200, 309); // beside the column: nothing
    EXPECT_EQ(test()->infoText->text, "Reload API Data");
}

} // namespace
