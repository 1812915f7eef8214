#include <gtest/gtest.h>

#include "app/script.h"
#include "engine/ui.h"
#include "support/engine_fixture.h"

using namespace app;
using testing_support::EngineTest;

namespace {

TEST(ScriptParsing, ReadsCommandsAndSkipsComments) {
    Script s = parseScript("# a comment\n\nwait 0.5\ntap 10 20  # trailing\npress Play Button\nkey Escape\n"
                           "focus lost\nscreenshot out dir/shot.png\nquit\n",
                           "s.txt");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 7u);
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
}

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
    };
    for (const Case& c : cases) {
        Script s = parseScript(c.text, "s.txt");
        EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << c.text << " gave: " << s.error;
        EXPECT_TRUE(s.commands.empty());
    }
    EXPECT_NE(loadScript("/nonexistent/script.txt").error.find("cannot read"), std::string::npos);
}

class ScriptRunnerTest : public EngineTest {};

TEST_F(ScriptRunnerTest, WaitsInFramesAndPressesButtonsByName) {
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
        if (clicks == 1 && frames <= 30) FAIL() << "pressed before its wait was over";
        if (runner.quitRequested()) break;
    }
    EXPECT_EQ(clicks, 2) << "the press just before quit still happens";
    EXPECT_EQ(frames, 30 + 15 + 1);

    ScriptRunner missing(parseScript("press Nope\n", "s"));
    EXPECT_FALSE(missing.beforeFrame(engine, Frame));
    EXPECT_NE(missing.error().find("script line 1: no active button on an object named \"Nope\""), std::string::npos);
}

} // namespace
