// The saved-board reader on the numbers a damaged or hand-edited store may hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/outside_input.h"
#include "game/level/game_config.h"
#include "game/progress/saved_board.h"

using namespace game;

namespace {

SavedBoardParse read(const std::string& text) {
    return parseSavedBoard(text, GameConfig::MapStartRow, GameConfig::MapStartCol, GameConfig::TotalZorbitKind);
}

TEST(SavedBoardReader, AKindIsReadOnlyWhenItIsAWholeNumberInRange) {
    struct Case { const char* cell; int kind; }; // -2: the board is refused
    const Case cases[] = {
        {"5", 5},
        {"\"5\"", 5},
        {"5.0", 5},
        {"-1", BoardGrid::Empty},
        {"35", 35},
        {"36", -2},
        {"5.5", -2},
        {"1e19", -2},
        {"-1e19", -2},
        {"1e300", -2},
        {"18446744073709551615", -2}, // past the signed 64-bit range: once read as -1, an empty cell
        {"18446744073709551613", -2},
        {"9223372036854775807", -2},
        {"-9223372036854775808", -2},
        {"\"99999999999999999999\"", -2},
        {"\"5x\"", -2},
        {"true", -2},
    };
    for (const Case& c : cases) {
        SavedBoardParse p = read(std::string(R"({"map_data":{"12":{"4":)") + c.cell + "}}}");
        if (c.kind == -2) {
            EXPECT_FALSE(p.board) << c.cell;
            EXPECT_NE(p.error.find("cell (12, 4) holds"), std::string::npos) << c.cell << ": " << p.error;
        } else {
            ASSERT_TRUE(p.board) << c.cell << ": " << p.error;
            EXPECT_EQ(p.board->grid.at(12, 4), c.kind) << c.cell;
        }
    }
}

// A time that is not one a level can have counts as the whole level; it never
// costs the board, and it never starts the level out of time.
TEST(SavedBoardReader, ATimeOutsideTheLevelCountsAsTheWholeLevel) {
    struct Case { const char* time; float seconds; };
    const Case cases[] = {
        {"\"412\"", 412},   {"412", 412},       {"\"412.5\"", 412.5f}, {"0", 0},         {"\"720\"", 720},
        {"\"3e9\"", 720},   {"3e9", 720},       {"1e300", 720},        {"-1e300", 720},  {"\"-5\"", 720},
        {"-0.5", 720},      {"720.5", 720},     {"\"inf\"", 720},      {"\"nan\"", 720}, {"\"-inf\"", 720},
        {"\"soon\"", 720},  {"\"\"", 720},      {"null", 720},         {"[412]", 720},   {"18446744073709551615", 720},
    };
    for (const Case& c : cases) {
        std::string text = std::string(R"({"map_data":{}, "current_time":)") + c.time + "}";
        EXPECT_FLOAT_EQ(savedTimeLeft(nlohmann::json::parse(text)), c.seconds) << c.time;
        SavedBoardParse p = read(text);
        ASSERT_TRUE(p.board) << c.time << ": " << p.error;
        EXPECT_EQ(p.board->currentTime, static_cast<int32_t>(c.seconds)) << c.time;
    }
    EXPECT_FLOAT_EQ(savedTimeLeft(nlohmann::json::parse(R"({"map_data":{}})")), 720.f);
    EXPECT_FALSE(read(R"({"map_data":{}})").board->currentTime) << "absent stays absent";
}

// The reader behind the time refresh and the lab: a text nested past any
// board, too large to be one, or quoting a long value in its reason is refused
// with a short, one-line reason.
TEST(SavedBoardReader, ATextPastTheBoundsOrWithALongValueGetsAShortReason) {
    const std::string x(100000, 'x');
    struct Case { std::string text, reason; };
    const Case cases[] = {
        {R"({"map_data":{"12":{"4":)" + std::string(100000, '[') + std::string(100000, ']') + "}}}",
         "nested deeper than " + std::to_string(SavedBoardMaxDepth)},
        {R"({"map_data":{}})" + std::string(SavedBoardMaxBytes, ' '), "larger than 1 MB"},
        {R"({"map_data":{"12":{"4":")" + x + R"("}}})", "cell (12, 4) holds \"xxx"},
        {R"({"map_data":{")" + x + R"(":{}}})", "row \"xxx"},
        {R"({"map_data":{"12":{"a\nb":1}}})", "column \"a\\nb\" of row 12"},
    };
    for (const Case& c : cases) {
        SavedBoardParse p = read(c.text);
        EXPECT_FALSE(p.board) << c.reason;
        EXPECT_NE(p.error.find(c.reason), std::string::npos) << p.error.substr(0, 200);
        EXPECT_EQ(p.error.find(std::string(engine::QuoteCharacters + 1, 'x')), std::string::npos) << p.error.substr(0, 200);
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

} // namespace
