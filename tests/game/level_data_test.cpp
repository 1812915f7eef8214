/*
 * Checks how level rules are read, from JSON text and from the lines of a pack, and that the
 * levels loaded from the asset directory agree with the design tables. The first three tests are
 * tables of cases: each case goes through LevelData::parse or LevelData::packRules, and both the
 * returned rules and the log captured for that case are compared. The last test builds LevelData
 * from an engine's resources, level after level. It raises the shared GameStatic::MaxLevel for the
 * loop and puts the old value back afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/level/level_data.h"
#include "game/progress/game_static.h"
#include "level_design.h"

using namespace game;

namespace {

TEST(LevelLoader, ReadsRulesAndSurvivesBadText) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<ConstraintData> rules;
        const char* log; // a fragment the log must hold, or ""
    };
    // Arguments run direction first, then row and column of one corner, then row and column of the
    // other.
    auto r = [](int d, int r1, int c1, int r2, int c2) { return ConstraintData(d, Vec2(r1, c1), Vec2(r2, c2)); };
    // Corners are cut to the tile area: (0,0)-(16,9) becomes (1,1)-(15,8). A rule lying wholly
    // outside, such as rows -40 to -30, is dropped and not squeezed onto row 1. Direction 7 passes
    // without a log line, so parse sets no range on directions; the range 1 to 4 is checked on the
    // shipped levels in the last test.
    const Case cases[] = {
        {"numbers", R"({"info":[{"direction":1,"cell1":{"row":1,"col":1},"cell2":{"row":15,"col":8}}]})", {r(1, 1, 1, 15, 8)}, ""},
        {"digit strings", R"({"info":[{"direction":"4","cell1":{"row":"2","col":"3"},"cell2":{"row":"9","col":"5"}}]})",
         {r(4, 2, 3, 9, 5)}, ""},
        {"empty info", R"({"info":[]})", {}, ""},
        {"no info", R"({"other": 1})", {}, ""},
        {"not JSON", "level seven", {}, "do not read"},
        {"a bad rule after a good one",
         R"({"info":[{"direction":2,"cell1":{"row":1,"col":1},"cell2":{"row":3,"col":3}},{"direction":"two"}]})",
         {r(2, 1, 1, 3, 3)}, "do not read"},
        {"clipped to the tiles", R"({"info":[{"direction":3,"cell1":{"row":0,"col":0},"cell2":{"row":16,"col":9}}]})",
         {r(3, 1, 1, 15, 8)}, "clipped to rows 1-15, columns 1-8"},
        {"nothing inside: dropped", R"({"info":[{"direction":3,"cell1":{"row":0,"col":2},"cell2":{"row":0,"col":6}}]})", {},
         "dropped"},
        {"far outside: dropped", R"({"info":[{"direction":1,"cell1":{"row":-40,"col":2},"cell2":{"row":-30,"col":99}}]})", {},
         "dropped"},
        {"another direction is kept", R"({"info":[{"direction":7,"cell1":{"row":2,"col":2},"cell2":{"row":4,"col":4}}]})",
         {r(7, 2, 2, 4, 4)}, ""},
    };
    for (const Case& c : cases) {
        // Made anew for each case and before the call, so it holds the lines of this case alone.
        engine::LogCapture capture;
        EXPECT_EQ(LevelData::parse(c.text, "test"), c.rules) << c.name;
        // An empty fragment begins with its terminating null, so this is false for "" and the case
        // then demands a silent log.
        if (*c.log) {
            EXPECT_TRUE(capture.contains(c.log)) << c.name;
        } else {
            EXPECT_TRUE(capture.lines().empty()) << c.name;
        }
    }
}

// Whole numbers written with a point read as integers; a rule that does not
// read is dropped on its own, and the rules after it are kept.
TEST(LevelLoader, WholeNumbersWithAPointReadAndABadRuleCostsOnlyItself) {
    struct Case {
        const char* name;
        std::string rules; // the elements of "info"
        std::vector<ConstraintData> read;
        const char* log; // a fragment the log must hold, or ""
    };
    auto r = [](int d, int r1, int c1, int r2, int c2) { return ConstraintData(d, Vec2(r1, c1), Vec2(r2, c2)); };
    // Placed before or after the bad rule in the cases below, to show that reading goes on past
    // the damage.
    const std::string good = R"({"direction":1,"cell1":{"row":5,"col":1},"cell2":{"row":6,"col":8}})";
    const ConstraintData g = r(1, 5, 1, 6, 8);
    // The value decides, not the spelling: 1e0 reads as 1 and 1.5e1 as 15, while 3.5 and 0.5 are
    // refused and not rounded. Digit strings are stricter: "4" reads in the test above, "3.0" does
    // not. 18446744073709551615 is 2^64 - 1, and 1e19 also lies beyond the signed 64-bit maximum
    // of about 9.2e18. The log counts rules from 1.
    const Case cases[] = {
        {"whole numbers with a point", R"({"direction":3.0,"cell1":{"row":2.0,"col":1e0},"cell2":{"row":1.5e1,"col":8.00}})",
         {r(3, 2, 1, 15, 8)}, ""},
        {"a fraction between good rules", good + R"(,{"direction":3.5,"cell1":{"row":1,"col":1},"cell2":{"row":4,"col":4}},)" + good,
         {g, g}, "do not read at rule 2: \"direction\" is not an integer; that rule is dropped"},
        {"a fraction in a corner", R"({"direction":2,"cell1":{"row":1,"col":0.5},"cell2":{"row":4,"col":4}},)" + good, {g},
         "at rule 1: \"col\" is not an integer"},
        {"a digit string with a point", R"({"direction":"3.0","cell1":{"row":1,"col":1},"cell2":{"row":4,"col":4}},)" + good,
         {g}, "at rule 1: \"direction\" is not an integer"},
        {"a corner missing", good + R"(,{"direction":4,"cell1":{"row":1,"col":1}},)" + good, {g, g},
         "at rule 2: no \"cell2\""},
        {"a rule that is not an object", "7," + good, {g}, "at rule 1: no \"direction\""},
        {"a number past the 64-bit range", R"({"direction":18446744073709551615,"cell1":{"row":1,"col":1},"cell2":{"row":4,"col":4}},)" + good,
         {g}, "at rule 1: \"direction\" is not an integer"},
        {"a number past any integer", R"({"direction":1,"cell1":{"row":1e19,"col":1},"cell2":{"row":4,"col":4}},)" + good,
         {g}, "at rule 1: \"row\" is not an integer"},
    };
    for (const Case& c : cases) {
        engine::LogCapture capture;
        // The commas between rules come from the case texts; only the surrounding object and array
        // are added here.
        EXPECT_EQ(LevelData::parse(R"({"info":[)" + c.rules + "]}", "test"), c.read) << c.name;
        if (*c.log) {
            EXPECT_TRUE(capture.contains(c.log)) << c.name;
            // One bad rule must cost exactly one log line, so the good rules around it are read
            // without complaint.
            EXPECT_EQ(capture.lines().size(), 1u) << c.name;
        } else {
            EXPECT_TRUE(capture.lines().empty()) << c.name;
        }
    }
}

// The pack's line for a level: found by its whole key, each rule read, checked
// and clipped as in a level file, a bad rule costing only itself.
TEST(LevelLoader, APackLineReadsItsLevelsRulesAndSurvivesBadOnes) {
    struct Case {
        const char* name;
        const char* key;
        // An empty optional means the pack has no line for the key; an empty vector means the line
        // is there but yields no rules.
        std::optional<std::vector<ConstraintData>> rules;
        const char* log; // a fragment the log must hold, or ""
    };
    auto r = [](int d, int r1, int c1, int r2, int c2) { return ConstraintData(d, Vec2(r1, c1), Vec2(r2, c2)); };
    // The order of the lines matters. A plain search for "1:" would stop in the comment on top,
    // and one for "2:" inside "12:", which stands before level 2. Two lines end in a carriage
    // return, and the last has no line end at all.
    const std::string pack = "# 1: 2 1 1 15 8\n"
                             "1:\n"
                             "12: 3 1 1 7 8, 4 8 1 15 8\n"
                             "2:   \r\n"
                             "3: 2 1 1 3 3, two 1 1 4 4, 1 5 1 6 8\r\n"
                             "4: 3 0 0 16 9\n"
                             "5: 3 0 2 0 6, 1 2 2 4\n"
                             "6: 1 2 2 4 4 4, 2 -1 +1 3 3, 2 1 1 3 99999999999\n"
                             "7: 7 2 2 4 4,\n"
                             "max: 1 1 1 15 8";
    // Level 6 loses all its rules for different reasons: six numbers, a plus sign, and
    // 99999999999, which does not fit 32 bits. In level 7 the trailing comma opens a second, empty
    // rule, which is dropped while the first stays.
    const Case cases[] = {
        {"no rules", "1", std::vector<ConstraintData>{}, ""},
        {"the whole key: 1 is not 12", "12", std::vector<ConstraintData>{r(3, 1, 1, 7, 8), r(4, 8, 1, 15, 8)}, ""},
        {"blanks and a carriage return", "2", std::vector<ConstraintData>{}, ""},
        {"a bad rule between good ones", "3", std::vector<ConstraintData>{r(2, 1, 1, 3, 3), r(1, 5, 1, 6, 8)},
         "level rules \"Level/Data/3\" do not read at rule 2: \"two\" is not an integer; that rule is dropped"},
        {"clipped to the tiles", "4", std::vector<ConstraintData>{r(3, 1, 1, 15, 8)}, "clipped to rows 1-15, columns 1-8"},
        {"nothing inside, and too few numbers", "5", std::vector<ConstraintData>{}, "fewer than five numbers"},
        {"too many numbers, a plus sign, past 32 bits", "6", std::vector<ConstraintData>{}, "more than five numbers"},
        {"an empty rule after the last", "7", std::vector<ConstraintData>{r(7, 2, 2, 4, 4)}, "at rule 2: fewer than five"},
        {"the last line, without an end", "max", std::vector<ConstraintData>{r(1, 1, 1, 15, 8)}, ""},
        {"a level the pack has not", "8", std::nullopt, ""},
        {"a comment is no level", "#", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        engine::LogCapture capture;
        // The last argument is the name the log gives the rules, as the case for level 3 spells
        // out. The number of lines is not checked here, since levels 5 and 6 hold several bad
        // rules.
        EXPECT_EQ(LevelData::packRules(pack, c.key, "Level/Data/" + std::string(c.key)), c.rules) << c.name;
        if (*c.log) {
            EXPECT_TRUE(capture.contains(c.log)) << c.name << ": " << (capture.lines().empty() ? "" : capture.lines()[0]);
        } else {
            EXPECT_TRUE(capture.lines().empty()) << c.name;
        }
    }
}

// Every level file the game ships loads cleanly and says what the design says.
TEST(LevelContent, EveryLevelFileMatchesTheDesign) {
    engine::Engine engine(engine::EngineConfig{TWINPATH_ASSET_DIR, 1});
    int saved = GameStatic::MaxLevel;
    GameStatic::MaxLevel = 300;
    std::set<int> directions;
    int withRules = 0, maxRules = 0;
    // Runs one past MaxLevel, so level 301 must load as cleanly as the rest and agree with
    // levelRules(301).
    for (int level = 1; level <= 301; ++level) {
        engine::LogCapture capture;
        LevelData data(engine.resources(), level);
        EXPECT_EQ(capture.count("Resources"), 0) << "level " << level;
        EXPECT_EQ(capture.count("GameLevel: level ::"), 1) << "level " << level;
        // The level's own announcement is the only line allowed, so a shipped rule that had to be
        // clipped or dropped fails here.
        EXPECT_EQ(capture.lines().size(), 1u) << "level " << level << ": " << capture.lines().back();
        std::vector<ConstraintData> design;
        // The design's numbers are turned into ConstraintData so that the vectors compare whole,
        // the order of the rules included.
        for (const auto& r : level_design::levelRules(level))
            design.emplace_back(r.direction, Vec2(r.row1, r.col1), Vec2(r.row2, r.col2));
        EXPECT_EQ(data.ListConstraint, design) << "level " << level;
        // Tested apart from the design, because a wrong number standing in both places would pass
        // the comparison above.
        for (const auto& r : data.ListConstraint) {
            EXPECT_GE(r.rmin(), 1);
            EXPECT_LE(r.rmax(), 15);
            EXPECT_GE(r.cmin(), 1);
            EXPECT_LE(r.cmax(), 8);
            EXPECT_GE(r.direction, 1);
            EXPECT_LE(r.direction, 4);
            directions.insert(r.direction);
        }
        withRules += !data.ListConstraint.empty();
        maxRules = std::max(maxRules, static_cast<int>(data.ListConstraint.size()));
        if (level <= 5) {
            EXPECT_TRUE(data.ListConstraint.empty()) << "the first levels do not shift";
        }
    }
    // The value is static and outlives this test. The loop uses EXPECT throughout, since a failing
    // ASSERT would return early and skip this line.
    GameStatic::MaxLevel = saved;
    // Directions outside 1 to 4 have already failed above, so four distinct values mean that each
    // direction is used.
    EXPECT_EQ(directions.size(), 4u);
    // The first five levels must be empty, which leaves at most 296 of the 301 with rules. The
    // floor catches levels that come out empty in both the files and the design.
    EXPECT_GT(withRules, 280);
    EXPECT_GE(maxRules, 8);
}

} // namespace
