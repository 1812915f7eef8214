// The edges of a turn and of Replay, played through the built program by
// scripts of taps and focus changes at 540 x 960, with the program quit and
// started again on the same data directory.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "support/app_run.h"

using namespace testing_support;

namespace {

// Where buttons and cells are at 540 x 960.
constexpr const char* TapPause = "tap 270 922\n";
constexpr const char* TapResume = "tap 270 465\n";
constexpr const char* TapReplayLevel = "tap 270 535\n";
constexpr const char* TapWinMenu = "tap 270 644\n";

std::string tapOnCell(int r, int c) {
    return "tap " + std::to_string(81 + 54 * (c - 1)) + " " + std::to_string(102 + 54 * (15 - r)) + "\n";
}

class TurnEdgesWalk : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        adsWithoutFill();
    }
    // A game saved on level 1: the board seed 3 deals, or only its pair of
    // kind 34 in the bottom row's first two cells; with `seconds` left.
    void saveGame(bool onlyOnePair, int seconds) {
        nlohmann::json board = labJson("deal --level 1 --seed 3");
        ASSERT_TRUE(board.is_object());
        ASSERT_EQ(board["map_data"]["1"]["1"], "34");
        ASSERT_EQ(board["map_data"]["1"]["2"], "34");
        if (onlyOnePair)
            for (auto& [r, row] : board["map_data"].items())
                for (auto& [c, kind] : row.items())
                    if (!(r == "1" && (c == "1" || c == "2"))) kind = "-1";
        board["current_time"] = std::to_string(seconds);
        std::unique_ptr<engine::Prefs> store = engine::Prefs::open((dir / "data" / engine::Prefs::FileName).string());
        store->setInt("how_to_play_seen", 1);
        store->setInt("current_level", 1);
        store->setInt("current_score", 0);
        store->setInt("can_continue", 1);
        store->setString("map_data", board.dump());
        ASSERT_TRUE(store->commit());
    }
    nlohmann::json store() { return storeOf(dir / "data"); }
    nlohmann::json savedBoard() {
        return nlohmann::json::parse(store()["map_data"].get<std::string>(), nullptr, false);
    }
    void play(const std::string& name, const std::string& script) {
        RunResult r = runApp("--headless --seed 3 --continue --script \"" + file(name, script + "quit\n") + "\" " + dataDir());
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
};

// The last pair, the window left while it goes and come back to, then a tap
// where the pause card's Resume would be: the win stands, although the clock
// had 30 s left and 35 s go by.
TEST_F(TurnEdgesWalk, FocusLostDuringTheLastPairThenResumeEndsWon) {
    saveGame(true, 30);
    play("resume.txt", "wait 0.5\n" + tapOnCell(1, 1) + tapOnCell(1, 2) + "focus lost\nwait 0.6\nfocus gained\nwait 0.5\n" +
                           TapResume + "wait 35\nscreenshot " + path("won.png") + "\n");
    nlohmann::json kept = store();
    ASSERT_TRUE(kept.is_object());
    nlohmann::json log = nlohmann::json::parse(kept["log_level_data"].get<std::string>(), nullptr, false);
    ASSERT_EQ(log.size(), 1u) << log.dump();
    EXPECT_EQ(log[0]["status_name"], "Pass");
    EXPECT_EQ(kept["current_level"], 2);
    EXPECT_EQ(kept["map_data"], "");
    EXPECT_GE(kept["level_lock"], 3);
}

// A stored level log nested far past any log once crashed every level end:
// the last pair goes, the win stands, the old log is let go with one line and
// the result is kept.
TEST_F(TurnEdgesWalk, ALevelLogNestedDeepIsLetGoAtTheLevelsEndAndTheWinKept) {
    saveGame(true, 300);
    {
        std::unique_ptr<engine::Prefs> store = engine::Prefs::open((dir / "data" / engine::Prefs::FileName).string());
        store->setString("log_level_data", "[ {\"level\":" + std::string(100000, '[') + std::string(100000, ']') + "} ]");
        ASSERT_TRUE(store->commit());
    }
    RunResult r = runApp("--headless --seed 3 --continue --script \"" +
                         file("win.txt", "wait 0.5\n" + tapOnCell(1, 1) + tapOnCell(1, 2) + "wait 3\nscreenshot " +
                                                path("won.png") + "\nquit\n") + "\" " +
                         dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    size_t told = r.output.find("the level log does not read");
    EXPECT_NE(told, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("level log", r.output.find('\n', told)), std::string::npos) << "one line:\n" << r.output;
    nlohmann::json kept = store();
    ASSERT_TRUE(kept.is_object());
    nlohmann::json log = nlohmann::json::parse(kept["log_level_data"].get<std::string>(), nullptr, false);
    ASSERT_EQ(log.size(), 1u) << log.dump();
    EXPECT_EQ(log[0]["status_name"], "Pass");
    EXPECT_EQ(kept["current_level"], 2);
}

// The same win, then the win popup's Menu and, after a restart, Continue: the
// next level on a full board.
TEST_F(TurnEdgesWalk, FocusLostDuringTheLastPairThenMenuAndContinueOpensTheNextLevel) {
    saveGame(true, 300);
    play("menu.txt", "wait 0.5\n" + tapOnCell(1, 1) + tapOnCell(1, 2) + "focus lost\nwait 0.6\nfocus gained\nwait 1\n" +
                         TapWinMenu + "wait 1\n");
    ASSERT_EQ(store()["current_level"], 2);
    // Continue on the menu, where it stands over Play.
    RunResult r = runApp("--headless --seed 3 --script \"" +
                             file("continue.txt", "wait 0.5\ntap 270 780\nwait 2.5\nscreenshot " + path("next.png") +
                                                      "\nquit\n") +
                             "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json board = savedBoard();
    ASSERT_TRUE(board.is_object()) << store().dump();
    int tiles = 0;
    for (auto& [r, row] : board["map_data"].items())
        for (auto& [c, kind] : row.items()) tiles += kind != "-1";
    EXPECT_EQ(tiles, 120) << "level 2 on a full board";
    EXPECT_EQ(store()["current_level"], 2);
}

TEST_F(TurnEdgesWalk, ReplayAfterContinueStartsAtTwelveMinutesAndComesBackAfterAQuit) {
    saveGame(false, 615);
    nlohmann::json before = savedBoard();
    play("replay.txt", std::string("wait 0.5\n") + TapPause + "wait 0.6\n" + TapReplayLevel + "wait 0.6\nscreenshot " +
                           path("replayed.png") + "\n");
    nlohmann::json dealt = savedBoard();
    ASSERT_TRUE(dealt.is_object());
    EXPECT_NE(dealt["map_data"], before["map_data"]) << "the new deal is kept at once";
    EXPECT_GE(std::stoi(dealt["current_time"].get<std::string>()), 719) << "Replay starts at 12:00";

    play("again.txt", "wait 4\n"); // a periodic time save too
    nlohmann::json continued = savedBoard();
    EXPECT_EQ(continued["map_data"], dealt["map_data"]) << "Continue brings back the new deal";
}

} // namespace
