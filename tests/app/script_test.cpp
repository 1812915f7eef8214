/*
 * Tests the scripts that drive the game without a player, from text to input events. parseScript
 * turns text into a list of commands or one error, loadScript does so for a file, and ScriptRunner
 * plays the list against an engine. The runner tests share one loop: beforeFrame feeds in whatever
 * is due, then a step runs the frame, then quitRequested tells whether to stop. beforeFrame
 * returns false when a command cannot be carried out, and error() then names the script line. Time
 * in a script is counted in frames, so the results are exact and do not depend on the machine's
 * speed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "app/script.h"
#include "engine/ui.h"
#include "support/capture_device.h"
#include "support/engine_fixture.h"

using namespace app;
using testing_support::EngineTest;

namespace {

TEST(ScriptParsing, ReadsCommandsAndSkipsComments) {
    Script s = parseScript("# a comment\n\nwait 0.5\ntap 10 20  # trailing\npress Play Button\nkey Escape\n"
                           "focus lost\nscreenshot out dir/shot.png\nquit\ndrag 1 2 3 4\ndrag 5 6 7 8 1.5\nwheel 9 10 -2\n",
                           "s.txt");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 10u);
    EXPECT_EQ(s.commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(s.commands[0].seconds, 0.5);
    EXPECT_EQ(s.commands[1].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(s.commands[1].x, 10.f);
    EXPECT_EQ(s.commands[1].y, 20.f);
    EXPECT_EQ(s.commands[2].text, "Play Button");
    EXPECT_EQ(s.commands[2].line, 5);
    EXPECT_EQ(s.commands[4].text, "lost");
    EXPECT_EQ(s.commands[5].text, "out dir/shot.png");
    EXPECT_EQ(s.commands[6].kind, ScriptCommand::Kind::Quit);
    const ScriptCommand &drag = s.commands[7], &slow = s.commands[8], &wheel = s.commands[9];
    EXPECT_EQ(drag.kind, ScriptCommand::Kind::Drag);
    EXPECT_EQ((std::array<float, 4>{drag.x, drag.y, drag.x2, drag.y2}), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(drag.seconds, 0.25) << "a quarter of a second when not given";
    EXPECT_DOUBLE_EQ(slow.seconds, 1.5);
    EXPECT_EQ(wheel.kind, ScriptCommand::Kind::Wheel);
    EXPECT_EQ((std::array<float, 3>{wheel.x, wheel.y, wheel.notches}), (std::array<float, 3>{9, 10, -2}));
}

// Covers both wrong shapes (too few or too many values, words for numbers) and values just past a
// limit, such as 86401 seconds, a coordinate of 8193 or -101 notches. A drag that lasts 0 seconds
// and a wheel turn of 0 notches are refused too.
TEST(ScriptParsing, NamesTheFirstBadLine) {
    struct Case { std::string text; std::string error; };
    const Case cases[] = {
        {"wait\n", "s.txt:1: wait needs"},
        {"wait -1\n", "s.txt:1: wait needs"},
        {"wait 1\ntap 3\n", "s.txt:2: tap needs"},
        {"tap a b\n", "s.txt:1: tap needs"},
        {"press\n", "s.txt:1: press needs a name"},
        {"focus maybe\n", "s.txt:1: focus needs"},
        {"quit now\n", "s.txt:1: quit takes"},
        {"\n\njump 3\n", "s.txt:3: unknown command \"jump\""},
        {"drag 1 2 3\n", "s.txt:1: drag needs"},
        {"drag 1 2 3 -4\n", "s.txt:1: drag needs"},
        {"drag 1 2 3 4 0\n", "s.txt:1: drag needs"},
        {"drag 1 2 3 4 1 5\n", "s.txt:1: drag needs"},
        {"wheel 1 2\n", "s.txt:1: wheel needs"},
        {"wheel 1 2 0\n", "s.txt:1: wheel needs"},
        {"wheel -1 2 1\n", "s.txt:1: wheel needs"},
        // Every number within what it drives: a day at most, a point that fits a window.
        {"wait 1e300\n", "s.txt:1: wait needs"},
        {"wait 86401\n", "s.txt:1: wait needs"},
        {"wait 0x10\n", "s.txt:1: wait needs"},
        {"wait nan\n", "s.txt:1: wait needs"},
        {"tap 1e30 5\n", "s.txt:1: tap needs"},
        {"tap 8193 5\n", "s.txt:1: tap needs"},
        {"tap 5 -0.5\n", "s.txt:1: tap needs"},
        {"drag 1 2 3 4 1e9\n", "s.txt:1: drag needs"},
        {"drag 1 2 3e38 4\n", "s.txt:1: drag needs"},
        {"wheel 1 2 1e6\n", "s.txt:1: wheel needs"},
        {"wheel 1 2 -101\n", "s.txt:1: wheel needs"},
        {"key Bogus\n", "s.txt:1: unknown key name \"Bogus\""},
        {"key Shift+Bogus\n", "s.txt:1: unknown key name \"Bogus\""},
        {"button\n", "s.txt:1: button needs a gamepad button name (A, B, X, Y, Start, Up, Down, Left, Right)"},
        {"button Z\n", "s.txt:1: unknown gamepad button \"Z\""},
    };
    for (const Case& c : cases) {
        Script s = parseScript(c.text, "s.txt");
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix: file name, line number and reason must lead the message, and what follows
        // is left open.
        EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << c.text << " gave: " << s.error;
        // One bad line empties the whole script. In "wait 1", "tap 3" the wait was fine, yet it
        // must not be left behind to be played.
        EXPECT_TRUE(s.commands.empty());
    }
    EXPECT_NE(loadScript("/nonexistent/script.txt").error.find("cannot read"), std::string::npos);
}

// Names are taken in any case but stored in one spelling, so "escape" becomes "Escape" and "a"
// becomes "A". Code that plays the commands can then compare names exactly.
TEST(ScriptParsing, KeysGoByTheNamesTheKeyboardSends) {
    Script s = parseScript("key escape\nkey Keypad Enter\nkey a\nkey F5\n", "s.txt");
    ASSERT_EQ(s.error, "");
    std::vector<std::string> names;
    for (const ScriptCommand& c : s.commands) names.push_back(c.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Escape", "Keypad Enter", "A", "F5"}));

    // Keys held with a key, and gamepad buttons in any case.
    s = parseScript("key shift+tab\nkey Alt+Return\nkey Keypad +\nbutton start\nbutton a\n", "s.txt");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_EQ(s.commands[0].modifiers, std::vector<std::string>{"Left Shift"});
    EXPECT_EQ(s.commands[0].text, "Tab");
    EXPECT_EQ(s.commands[1].modifiers, std::vector<std::string>{"Left Alt"});
    // A plus sign normally joins a held key to the main one, but here it is the last character of
    // the key's own name and must not be split off.
    EXPECT_EQ(s.commands[2].text, "Keypad +");
    EXPECT_TRUE(s.commands[2].modifiers.empty());
    EXPECT_EQ(s.commands[3].kind, ScriptCommand::Kind::Button);
    EXPECT_EQ(s.commands[3].text, "Start");
    EXPECT_EQ(s.commands[4].text, "A");
}


TEST(ScriptParsing, ABadLineIsQuotedWithoutItsControlBytes) {
    struct Case { std::string text; std::string error; };
    // The quoted line is trimmed at both ends, its control bytes are written as \x escapes, and a
    // long one is cut: "tap " and 76 nines make 80 characters, then the dots. In the second case
    // the literal is split after \x07 because C++ would otherwise read the b and e of "bell" as
    // further hex digits.
    const Case cases[] = {
        {"\x1b[2Jjump 3\n", "s.txt:1: unknown command \"\\x1b[2Jjump\": \"\\x1b[2Jjump 3\""},
        {"key \x07" "bell\n", "s.txt:1: unknown key name \"\\x07bell\": \"key \\x07bell\""},
        {"  wait soon\r\n", "s.txt:1: wait needs one number of seconds from 0 to 86400: \"wait soon\""},
        {"tap " + std::string(200, '9') + "\n", "s.txt:1: tap needs two coordinates X Y in pixels from the window's "
                                               "top-left (0 to 8192): \"tap " + std::string(76, '9') + "...\""},
    };
    for (const Case& c : cases) EXPECT_EQ(parseScript(c.text, "s.txt").error, c.error);
}

TEST(ScriptParsing, LoadsOnlyRegularFilesOfAtMostAMegabyte) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("twinpath-script-files-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A megabyte of comments and then a command, and the same one byte longer.
    std::string full = std::string(1024 * 1024 - 5, '#') + "\nquit";
    // 1024 * 1024 - 5 hash signs and the five bytes of "\nquit" come to exactly 1048576 bytes, the
    // largest size taken. The quit has no line break after it, so finding one command also shows
    // that the last line is read without one.
    std::ofstream(dir / "full.txt") << full;
    std::ofstream(dir / "over.txt") << full << "\n";
    EXPECT_EQ(loadScript((dir / "full.txt").string()).commands.size(), 1u);
    struct Case { fs::path path; std::string error; };
    const Case cases[] = {
        {dir / "over.txt", (dir / "over.txt").string() + ": cannot read the script: larger than 1 MB"},
        {dir, dir.string() + ": cannot read the script: a folder, not a file"},
        {"/dev/null", "/dev/null: cannot read the script: not a regular file"},
    };
    for (const Case& c : cases) {
        Script s = loadScript(c.path.string());
        EXPECT_EQ(s.error, c.error);
        EXPECT_TRUE(s.commands.empty()) << c.path;
    }
    fs::remove_all(dir);
}

class ScriptRunnerTest : public EngineTest {};

TEST_F(ScriptRunnerTest, WaitsInFramesAndPressesButtonsByName) {
    // The button is found by the name of the object that holds it, so the object's name has to
    // match the script's text.
    auto* o = engine.createObject("Play");
    o->addComponent<engine::RectTransform>();
    int clicks = 0;
    o->addComponent<engine::Button>()->addListener([&] { ++clicks; });
    ScriptRunner runner(parseScript("wait 0.5\npress Play\nwait 0.25\npress Play\nquit\n", "s"));
    int frames = 0;
    while (frames < 200) {
        ASSERT_TRUE(runner.beforeFrame(engine, Frame)) << runner.error();
        step();
        ++frames;
        // A wait of 0.5 s covers 30 frames at 60 a second, so the first click may come in frame 31
        // at the earliest.
        if (clicks == 1 && frames <= 30) FAIL() << "pressed before its wait was over";
        if (runner.quitRequested()) break;
    }
    EXPECT_EQ(clicks, 2) << "the press just before quit still happens";
    // The second wait starts in the same frame as the first press: press in frame 31, 15 frames of
    // waiting counted from there, then the second press and the quit together in frame 46.
    EXPECT_EQ(frames, 30 + 15 + 1);

    ScriptRunner missing(parseScript("press Nope\n", "s"));
    EXPECT_FALSE(missing.beforeFrame(engine, Frame));
    EXPECT_NE(missing.error().find("script line 1: no active button on an object named \"Nope\""), std::string::npos);
}

// A point past the window's right or bottom edge is a mistake in the script.
TEST_F(ScriptRunnerTest, PointsOutsideTheWindowStopTheScript) {
    testing_support::CaptureDevice device; // 540x960
    engine.setRenderDevice(&device);
    struct Case { std::string text; std::string error; };
    // The parser accepts coordinates up to 8192 because it does not know the window; the real size
    // is checked when the command is played. The right and bottom edges are outside: x 539.5 fits
    // in a width of 540 and x 540 does not. Both ends of a drag are checked before it begins, so
    // one that would end at 600 never presses.
    const Case cases[] = {
        {"tap 539.5 959\n", ""},
        {"wheel 0 0 3\n", ""},
        {"tap 540 10\n", "script line 1: the point (540, 10) is outside the 540x960 window"},
        {"wait 0\ntap 10 960\n", "script line 2: the point (10, 960) is outside the 540x960 window"},
        {"drag 10 10 600 10\n", "script line 1: the point (600, 10) is outside the 540x960 window"},
        {"drag 800 10 10 10\n", "script line 1: the point (800, 10) is outside the 540x960 window"},
        {"wheel 100 4000 1\n", "script line 1: the point (100, 4000) is outside the 540x960 window"},
    };
    for (const Case& c : cases) {
        ScriptRunner runner(parseScript(c.text, "s"));
        EXPECT_EQ(runner.beforeFrame(engine, Frame), c.error.empty()) << c.text;
        EXPECT_EQ(runner.error(), c.error);
        step();
    }
    // The device is local to this test while the engine belongs to the fixture, so the engine must
    // let go of it before it is destroyed.
    engine.setRenderDevice(nullptr);
}

// A tap's release comes a frame after its press: taps back to back are each
// let go before the script goes on, so none is left queued behind it.
TEST_F(ScriptRunnerTest, TapsBackToBackAreAllSeenBeforeTheScriptGoesOn) {
    // Each tap has its own x, 0 to 390 in steps of 10, so the list of releases shows a lost,
    // doubled or reordered tap and not just a wrong total.
    std::vector<float> releasedAt;
    auto* probe = engine.createObject("Probe")->addComponent<testing_support::Probe>();
    probe->onUpdate = [&] {
        if (engine.input().pointerReleasedThisFrame()) releasedAt.push_back(engine.input().pointerPosition().x);
    };
    step();
    const int taps = 40;
    std::string text;
    for (int i = 0; i < taps; ++i) text += "tap " + std::to_string(i * 10) + " 100\n";
    ScriptRunner runner(parseScript(text + "quit\n", "s"));
    // The bound on frames turns a script that never reaches its quit into a failed check instead
    // of a test that hangs.
    for (int i = 0; i < 500 && !runner.quitRequested(); ++i) {
        ASSERT_TRUE(runner.beforeFrame(engine, Frame)) << runner.error();
        step();
    }
    ASSERT_TRUE(runner.quitRequested());
    ASSERT_EQ(releasedAt.size(), static_cast<size_t>(taps)) << "every tap let go by the time the script quits";
    for (int i = 0; i < taps; ++i) EXPECT_EQ(releasedAt[i], static_cast<float>(i * 10)) << i;
    EXPECT_FALSE(engine.input().hasQueuedEvents());
}

// Keys and gamepad buttons reach the engine as the keyboard and a controller would send them.
TEST_F(ScriptRunnerTest, KeysAndButtonsArePressedForOneFrameEach) {
    // Each command should give exactly one action: Alt+Return has to toggle fullscreen without
    // counting as a confirm as well.
    ScriptRunner runner(parseScript("key Shift+Tab\nbutton A\nkey Alt+Return\nbutton Down\nquit\n", "s"));
    std::vector<std::vector<engine::Action>> seen;
    for (int i = 0; i < 20 && !runner.quitRequested(); ++i) {
        ASSERT_TRUE(runner.beforeFrame(engine, Frame)) << runner.error();
        step();
        std::vector<engine::Action> now;
        for (int a = 0; a < engine::ActionCount; ++a)
            if (engine.input().actionPressed(static_cast<engine::Action>(a))) now.push_back(static_cast<engine::Action>(a));
        // Frames without an action are dropped, so the check covers the order and the grouping of
        // actions but not the gaps between them. An action pressed for two frames would show up
        // twice.
        if (!now.empty()) seen.push_back(now);
    }
    using A = engine::Action;
    EXPECT_EQ(seen, (std::vector<std::vector<A>>{{A::Previous}, {A::Confirm}, {A::ToggleFullscreen}, {A::Down}}));
    // The loop ends with the frame of the quit; one more frame lets the last release arrive before
    // the held keys are checked.
    step();
    EXPECT_FALSE(engine.input().keyHeld("Left Shift"));
    EXPECT_FALSE(engine.input().keyHeld("Left Alt"));
    EXPECT_FALSE(engine.input().buttonHeld("Down")) << "let go the frame after, so it does not repeat";
}

// What the engine's input shows each frame while a script drags and turns the wheel.
TEST_F(ScriptRunnerTest, DragsOneStepAFrameThenLetsGoAndTurnsTheWheel) {
    struct Seen {
        bool pressed, held, released;
        engine::Vec2f at, wheel, wheelAt;
    };
    // One entry is added per frame, so the index in this list is the frame's number since the
    // script began.
    std::vector<Seen> seen;
    auto* probe = engine.createObject("Probe")->addComponent<testing_support::Probe>();
    probe->onUpdate = [&] {
        const engine::Input& in = engine.input();
        seen.push_back({in.pointerPressedThisFrame(), in.pointerHeld(), in.pointerReleasedThisFrame(), in.pointerPosition(),
                        in.wheelDelta(), in.wheelPosition()});
    };
    step(); // the probe's first frame
    // The frame before the script is thrown away so that entry 0 is the frame of the drag's press.
    seen.clear();
    // No window: 960 pixels high, so top-left y 200 is 760 from the bottom.
    ScriptRunner runner(parseScript("drag 100 200 40 200 0.1\nwheel 30 40 -2\nquit\n", "s"));
    for (int i = 0; i < 30 && !runner.quitRequested(); ++i) {
        ASSERT_TRUE(runner.beforeFrame(engine, Frame)) << runner.error();
        step();
    }
    ASSERT_TRUE(runner.quitRequested());
    // 0.1 s is six frames, and 60 pixels over six frames is 10 a frame. Entry 0 is the press at x
    // 100, entries 1 to 5 are at 90 down to 50, entry 6 is the release at 40, and entry 7 is the
    // quit. The wheel shares entry 6 because the script goes on in the frame of the release.
    ASSERT_EQ(seen.size(), 8u) << "the press, five steps, the release with the wheel, quit";
    EXPECT_TRUE(seen[0].pressed);
    EXPECT_EQ(seen[0].at, (engine::Vec2f{100, 760}));
    for (size_t i = 1; i <= 5; ++i) {
        EXPECT_TRUE(seen[i].held && !seen[i].pressed && !seen[i].released) << i;
        // Points along the way are computed in floating point and get a small tolerance, while the
        // end point below must be met exactly, without rounding left over from the steps.
        EXPECT_NEAR(seen[i].at.x, 100 - 10.f * static_cast<float>(i), 1e-3) << i;
        EXPECT_EQ(seen[i].wheel, (engine::Vec2f{0, 0})) << i;
    }
    EXPECT_TRUE(seen[6].released);
    EXPECT_EQ(seen[6].at, (engine::Vec2f{40, 760})) << "let go at the end point, 0.1 s after the press";
    EXPECT_EQ(seen[6].wheel, (engine::Vec2f{0, -2}));
    // The wheel's position is turned over like the pointer's: 40 from the top is 960 - 40 = 920
    // from the bottom. The notches keep the sign they have in the script.
    EXPECT_EQ(seen[6].wheelAt, (engine::Vec2f{30, 920}));
    EXPECT_EQ(seen[7].wheel, (engine::Vec2f{0, 0})) << "a wheel turn lasts one frame";
}

} // namespace
