// Kills a headless game right after each of its commits, one run per commit,
// and checks that the store it leaves always continues a consistent game.
#include <gtest/gtest.h>

#if defined(TWINPATH_APP_PATH) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "engine/prefs.h"
#include "support/app_run.h"
#include "game/progress/game_static.h"

namespace fs = std::filesystem;

namespace {

// Runs the game; returns true when it was killed by a signal.
bool runGame(const std::vector<std::string>& args, long killAfterCommit, int& exitCode) {
    // The child turns into the game and the parent waits for it to end, so a caller reads the
    // store after the writer is gone.
    pid_t pid = fork();
    if (pid == 0) {
        // Set in the child, so the test process and later runs keep a clean environment. A zero
        // leaves the variable out, which is how a run without a kill is asked for.
        if (killAfterCommit > 0) setenv("TWINPATH_KILL_AFTER_COMMIT", std::to_string(killAfterCommit).c_str(), 1);
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<char*> argv{const_cast<char*>(TWINPATH_APP_PATH)};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails. The parent then sees a normal exit with 127, which fails the
        // exit code check instead of passing for a kill. _exit skips the exit handlers and
        // buffered output copied from the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A killed child has no exit code and gives -1, so the return value has to be looked at first.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return WIFSIGNALED(status);
}

struct Stored {
    bool canContinue = false;
    int level = 0, score = 0;
    std::string mapData;
};

// The defaults describe a store with nothing saved: no game to continue, level 1, score 0 and no
// board.
Stored readStore(const fs::path& dir) {
    auto prefs = engine::Prefs::open((dir / engine::Prefs::FileName).string());
    Stored s;
    s.canContinue = prefs->getInt("can_continue", 0) > 0;
    s.level = prefs->getInt("current_level", 1);
    s.score = prefs->getInt("current_score", 0);
    s.mapData = prefs->getString("map_data", "");
    return s;
}

// A saved board that reads whole, with an even number of every kind.
void expectWholeBoard(const std::string& text, const std::string& where) {
    // With exceptions turned off, a torn or empty text comes back as discarded and fails here with
    // the kill point named.
    auto data = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(data.is_discarded()) << where;
    EXPECT_EQ(game::GameStatic::savedBoardFault(data), "") << where;
    std::map<std::string, int> kinds;
    // The playing area is 15 rows of 8, or 120 cells.
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c) kinds[data["map_data"][std::to_string(r)][std::to_string(c)]]++;
    // "-1" marks an empty cell. Tiles leave in pairs of one kind, so an odd count means that half
    // a pair was saved.
    for (auto& [k, n] : kinds)
        if (k != "-1") {
            EXPECT_EQ(n % 2, 0) << where << ": kind " << k;
        }
    // The time is stored as text and must lie between 0 and 720.
    int t = std::stoi(data["current_time"].get<std::string>());
    EXPECT_GE(t, 0) << where;
    EXPECT_LE(t, 720) << where;
}

class CrashTest : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        // The process id and test name keep tests that run side by side out of each other's
        // stores.
        root = fs::temp_directory_path() / ("twinpath-crash-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
};

// A first start writes its defaults (the card seen, the energy and its time)
// in one commit: a kill right after it leaves all of them, and there is no
// second commit to be killed after.
TEST_F(CrashTest, AFirstStartSavesItsDefaultsInOneCommit) {
    const std::vector<std::string> args{"--headless", "--frames", "30", "--data-dir", (root / "once").string()};
    int exitCode = -1;
    EXPECT_FALSE(runGame(args, 2, exitCode)) << "a first start made a second commit";
    EXPECT_EQ(exitCode, 0);

    const fs::path killed = root / "killed";
    ASSERT_TRUE(runGame({"--headless", "--frames", "30", "--data-dir", killed.string()}, 1, exitCode));
    auto prefs = engine::Prefs::open((killed / engine::Prefs::FileName).string());
    EXPECT_EQ(prefs->getInt("how_to_play_seen", 0), 1);
    EXPECT_EQ(prefs->getInt("num_item_type_2", -1), 10);
    EXPECT_TRUE(prefs->hasKey("time_energy"));
}

TEST_F(CrashTest, ANewGameKilledAfterAnyCommitContinuesConsistently) {
    int killed = 0;
    // Run k starts from an empty directory and dies after its k-th commit. The first run that ends
    // by itself had fewer than k commits, so the loop can stop.
    for (long k = 1; k < 40; ++k) {
        fs::path dir = root / ("k" + std::to_string(k));
        int code = 0;
        bool died = runGame({"--headless", "--new-game", "--seed", "5", "--frames", "700", "--data-dir", dir.string()}, k, code);
        if (!died) {
            EXPECT_EQ(code, 0);
            break; // every commit of the run has had its turn
        }
        ++killed;
        Stored s = readStore(dir);
        std::string where = "killed after commit " + std::to_string(k);
        if (s.canContinue) {
            EXPECT_EQ(s.level, 1) << where;
            EXPECT_EQ(s.score, 0) << where;
            expectWholeBoard(s.mapData, where);
            int cont = 0;
            // The second start has no kill set and must get through three frames on the store that
            // the killed run left.
            EXPECT_FALSE(runGame({"--headless", "--continue", "--frames", "3", "--data-dir", dir.string()}, 0, cont));
            EXPECT_EQ(cont, 0) << where;
            EXPECT_EQ(nlohmann::json::parse(readStore(dir).mapData)["map_data"],
                      nlohmann::json::parse(s.mapData)["map_data"])
                << where << ": the continued board is the saved one";
        } else {
            // A kill before the game became continuable must not leave a board behind.
            EXPECT_EQ(s.mapData, "") << where;
        }
    }
    // Without this count, a game that ignored the kill setting would end normally at k = 1 and the
    // test would pass unproven.
    EXPECT_GE(killed, 5) << "the first save and the periodic time saves were all reached";
}

TEST_F(CrashTest, AClearedLevelKilledAfterAnyCommitIsEitherSideOfTheClear) {
    // Level 7 with only two tiles of kind 3 left, side by side in row 1.
    std::string board = testing_support::boardWithItsLastPairInRowOne();
    fs::path script = root / "clear.txt";
    {
        std::ofstream out(script);
        out << "wait 0.1\ntap 81 858\ntap 135 858\nwait 1.0\nquit\n";
    }
    int killed = 0;
    bool sawCleared = false;
    for (long k = 1; k < 30; ++k) {
        fs::path dir = root / ("k" + std::to_string(k));
        {
            auto prefs = engine::Prefs::open((fs::create_directories(dir), dir / engine::Prefs::FileName).string());
            prefs->setInt("current_level", 7);
            prefs->setInt("current_score", 300);
            prefs->setInt("can_continue", 1);
            prefs->setInt("ItemTheme", 10);
            prefs->setString("map_data", board);
            ASSERT_TRUE(prefs->commit());
        }
        int code = 0;
        bool died = runGame({"--headless", "--continue", "--script", script.string(), "--data-dir", dir.string()}, k, code);
        Stored s = readStore(dir);
        std::string where = "killed after commit " + std::to_string(k);
        if (s.mapData.empty()) {
            // After the clear: the next level, with the points of the last pair and the bonus.
            sawCleared = true;
            EXPECT_EQ(s.level, 8) << where;
            EXPECT_GE(s.score, 310) << where;
        } else {
            EXPECT_EQ(s.level, 7) << where;
            EXPECT_EQ(s.score, 300) << where;
            expectWholeBoard(s.mapData, where);
        }
        EXPECT_TRUE(s.canContinue) << where;
        if (!died) {
            EXPECT_EQ(code, 0);
            break;
        }
        ++killed;
    }
    EXPECT_GE(killed, 3);
    EXPECT_TRUE(sawCleared);
}

// The lab's answer to a command, read whole.
std::string labOutput(const std::string& args) {
    // The program path is quoted for the shell here; callers quote the paths inside args
    // themselves.
    std::string cmd = std::string("\"") + TWINPATH_LAB_PATH + "\" " + args;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST_F(CrashTest, KillsDuringTurnsAndShufflesLeaveScoreAndBoardInStep) {
    // The same deal as the game's with this seed: take pairs that share no tile.
    fs::path deal = root / "deal.json";
    {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the next command reads it.
        std::ofstream(deal) << labOutput("deal --level 1 --seed 5");
    }
    auto moves = nlohmann::json::parse(labOutput("moves \"" + deal.string() + "\""));
    std::set<std::pair<int, int>> used;
    std::string taps = "wait 0.2\n";
    int pairs = 0;
    for (auto& p : moves["pairs"]) {
        std::pair<int, int> a{p[0][0], p[0][1]}, b{p[1][0], p[1][1]};
        // A tile used by an earlier pair would already be gone when tapped. Five pairs are enough.
        if (used.count(a) || used.count(b) || pairs == 5) continue;
        used.insert(a);
        used.insert(b);
        for (auto cell : {a, b}) {
            // The centre of a cell's tile on a 540 x 960 screen: 3 pixels a unit.
            int x = 270 + 3 * (18 * cell.second - 81), y = 480 - 3 * (18 * cell.first - 144);
            // Row 1 is at the foot of the screen: row 1, column 1 is tapped at 81, 858 and row 15,
            // column 8 at 459, 102.
            taps += "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        }
        taps += "wait 0.7\n";
        // The later taps were planned on the unshuffled deal and may no longer match, so the
        // checks below count the tiles left instead of expecting a set number of pairs.
        if (++pairs == 2) taps += "press ShuffleButton\nwait 0.2\n";
    }
    ASSERT_GE(pairs, 3);
    taps += "wait 0.5\nquit\n";
    fs::path script = root / "turns.txt";
    std::ofstream(script) << taps;

    int killed = 0, withProgress = 0;
    for (long k = 1; k < 60; ++k) {
        fs::path dir = root / ("k" + std::to_string(k));
        int code = 0;
        bool died = runGame({"--headless", "--new-game", "--seed", "5", "--script", script.string(), "--data-dir", dir.string()},
                            k, code);
        Stored s = readStore(dir);
        std::string where = "killed after commit " + std::to_string(k);
        if (s.canContinue) {
            expectWholeBoard(s.mapData, where);
            // Ten points a pair: the score and the board come from one save.
            auto data = nlohmann::json::parse(s.mapData);
            int tiles = 0;
            for (int r = 1; r <= 15; ++r)
                for (int c = 1; c <= 8; ++c) tiles += data["map_data"][std::to_string(r)][std::to_string(c)] != "-1";
            // With 116 tiles left, 4 are gone, which is 2 pairs and 20 points. A score saved apart
            // from its board would break this at some k.
            EXPECT_EQ(s.score, (120 - tiles) / 2 * 10) << where;
            EXPECT_EQ(s.level, 1) << where;
            // Adds one for a store whose board has already lost tiles.
            withProgress += tiles < 120;
        }
        if (!died) {
            EXPECT_EQ(code, 0);
            break;
        }
        ++killed;
    }
    EXPECT_GE(killed, 6);
    EXPECT_GE(withProgress, 3) << "kills after removed pairs were reached";
}

} // namespace

#endif
