/*
 * Feeds argument lists to parseOptions and checks the options or the error text that come back,
 * without starting the program. An empty error means the list was accepted, so the tables of good
 * input assert that before they compare values. Bad input is held against the wording of the
 * error, and good numbers are tried right up to the ends of their ranges. The last test hands the
 * parsed options on to playerLanguageFor with a made-up environment, so the machine's own locale
 * has no say.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/options.h"

using app::parseOptions;

namespace {

TEST(Options, ReadEveryOption) {
    // The size differs from the 540 x 960 that stands when none is given, so a --size that was
    // read but not stored would show.
    auto r = parseOptions({"--data-dir", "/tmp/x", "--seed", "42", "--size", "720x1280", "--fullscreen", "--headless",
                           "--frames", "5", "--screenshot", "shot.png", "--script", "s.txt", "--scene", "Main",
                           "--lang", "vi", "--assets", "/opt/twinpath/share/twinpath"});
    ASSERT_EQ(r.error, "");
    const app::AppOptions& o = r.options;
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    // Three states: true, false, or unset when neither switch is given. Comparing with true fails
    // on unset as well.
    EXPECT_EQ(o.fullscreen, true);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.scene, "Main");
    EXPECT_EQ(o.language, "vi");
    EXPECT_EQ(o.assets, "/opt/twinpath/share/twinpath");
    EXPECT_EQ(parseOptions({}).options.fullscreen, std::nullopt) << "as the player last left it";
    EXPECT_EQ(parseOptions({"--fullscreen", "--windowed"}).options.fullscreen, false) << "the last one counts";
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"--version"}).options.version);
}

TEST(Options, RejectBadInputWithAReason) {
    struct Case { std::vector<std::string> args; std::string fragment; };
    // Some rows sit one step past a limit: 18446744073709551616 is 2^64, one more than a 64-bit
    // seed holds, and 8193 is one more than the widest size taken below. 10x10 is well formed and
    // is refused for its size alone.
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
        // Sizes and counts are plain decimal digits: no blanks, signs or hex.
        {{"--seed", " 5"}, "--seed"},
        {{"--seed", "+5"}, "--seed"},
        {{"--seed", "-0"}, "--seed"},
        {{"--seed", "0x10"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--frames", "+3"}, "--frames"},
        {{"--frames", " 3"}, "--frames"},
        {{"--frames", "3 "}, "--frames"},
        {{"--frames", "1e3"}, "--frames"},
        {{"--size", " 540x960"}, "--size"},
        {{"--size", "+540x960"}, "--size"},
        {{"--size", "540x+960"}, "--size"},
        {{"--size", "540x 960"}, "--size"},
        {{"--size", "540x0x3c0"}, "--size"},
        {{"--size", "8193x960"}, "--size"},
        // What the message quotes cannot reach the terminal as control bytes.
        {{"--\x1b[2Jx\n"}, "unknown option \"--\\x1b[2Jx\\n\""},
    };
    for (const Case& c : cases) {
        auto r = parseOptions(c.args);
        // An input wrongly accepted fails here too, since no fragment is found in an empty error.
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << r.error;
    }
}

TEST(Options, TakeEveryWholeNumberInRange) {
    struct Case { std::vector<std::string> args; uint64_t seed; int64_t frames; int width, height; };
    const Case cases[] = {
        {{"--seed", "0"}, 0, 0, 540, 960},
        {{"--seed", "007"}, 7, 0, 540, 960},
        {{"--seed", "18446744073709551615"}, UINT64_MAX, 0, 540, 960},
        {{"--frames", "9223372036854775807"}, 1, INT64_MAX, 540, 960},
        {{"--size", "8192X64"}, 1, 0, 8192, 64},
    };
    for (const Case& c : cases) {
        auto r = parseOptions(c.args);
        ASSERT_EQ(r.error, "") << c.args[1];
        // A row that gives no seed expects the fallback 1, and one that gives no frames expects 0.
        // No row passes --seed 1 or --frames 0, so a given value that got lost cannot pass for the
        // fallback.
        EXPECT_EQ(r.options.seed.value_or(1), c.seed) << c.args[1];
        EXPECT_EQ(r.options.frames.value_or(0), c.frames) << c.args[1];
        EXPECT_EQ(r.options.width, c.width) << c.args[1];
        EXPECT_EQ(r.options.height, c.height) << c.args[1];
    }
}

TEST(Options, ThePlayersLanguageComesFromLangThenTheListThenTheDesktop) {
    using Env = std::map<std::string, std::string>;
    struct Case { std::vector<std::string> args; Env env; std::string language; };
    // An unknown --lang falls through ("xx" with LANG=de_DE gives "de"), but a --ui-lang list
    // settles the matter: "nl" alone gives "en", not the desktop's "de". Within a list the first
    // entry that matches wins, so "sv,pt-PT,en" skips "sv" and takes "pt-BR" for "pt-PT". LANGUAGE
    // goes before LANG.
    const Case cases[] = {
        {{}, {}, "en"},
        {{}, {{"LANG", "de_DE.UTF-8"}}, "de"},
        {{}, {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}, "ja"},
        {{"--lang", "vi"}, {{"LANG", "de_DE.UTF-8"}}, "vi"},
        {{"--lang", "xx"}, {{"LANG", "de_DE.UTF-8"}}, "de"},
        {{"--ui-lang", "ja-JP,en"}, {{"LANG", "de_DE.UTF-8"}}, "ja"},
        {{"--ui-lang", "sv,pt-PT,en"}, {}, "pt-BR"},
        {{"--ui-lang", "nl"}, {{"LANG", "de_DE.UTF-8"}}, "en"},
        {{"--lang", "ko", "--ui-lang", "ja"}, {}, "ko"},
        {{"--lang", "zh-CN", "--ui-lang", "ja"}, {}, "zh-Hans"},
    };
    for (const Case& c : cases) {
        auto r = parseOptions(c.args);
        ASSERT_EQ(r.error, "");
        // Answers as getenv does, with null for a name that is not set. The pointer leads into the
        // row's own map, which outlives the call.
        auto env = [&vars = c.env](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
        // The failure message spells out the whole row, because args may be empty here and args[0]
        // could not name it.
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(app::playerLanguageFor(r.options, env), c.language) << shown;
    }
    // The list is for the texts only: the system's language stays unset.
    auto r = parseOptions({"--ui-lang", "vi"});
    EXPECT_EQ(r.options.uiLanguages, "vi");
    EXPECT_EQ(r.options.language, "");
    EXPECT_NE(parseOptions({"--ui-lang"}).error, "");
}

} // namespace
