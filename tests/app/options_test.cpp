#include <gtest/gtest.h>

#include "app/options.h"

using app::parseOptions;

namespace {

TEST(Options, ReadEveryOption) {
    auto r = parseOptions({"--data-dir", "/tmp/x", "--seed", "42", "--size", "720x1280", "--fullscreen", "--headless",
                           "--frames", "5", "--screenshot", "shot.png", "--script", "s.txt", "--scene", "Main",
                           "--lang", "vi"});
    ASSERT_EQ(r.error, "");
    const app::AppOptions& o = r.options;
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.scene, "Main");
    EXPECT_EQ(o.language, "vi");
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"--version"}).options.version);
}

TEST(Options, RejectBadInputWithAReason) {
    struct Case { std::vector<std::string> args; std::string fragment; };
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--seed"}, "needs a value"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--frames", "0"}, "--frames"},
        {{"--size", "540"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--data-dir", ""}, "needs a value"},
        {{"game.txt"}, "unknown option"},
    };
    for (const Case& c : cases) {
        auto r = parseOptions(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << r.error;
    }
}

} // namespace
