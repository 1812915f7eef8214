#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <vector>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/progress/energy.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/progress/saved_board.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/toast.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

// A fresh store for each test, and the shared state as at program start.
class ProgressTest : public testing_support::GameFixture<> {
protected:
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    void SetUp() override { startGame(store.get()); }
    void TearDown() override { stopGame(); }
};

TEST_F(ProgressTest, AFreshStoreGivesTheDefaults) {
    EXPECT_EQ(Save::getCurrentLevel(), 1);
    EXPECT_EQ(Save::getCurrentScore(), 0);
    EXPECT_EQ(Save::getMapData(), "");
    EXPECT_FALSE(Save::canContinue());
    EXPECT_EQ(Save::getHighScore(), 0);
    EXPECT_TRUE(Save::getSound());
    // The second argument is what comes back when the level has no stored best score.
    EXPECT_EQ(Save::GetBestScore(4, 77), 77);
    EXPECT_EQ(ItemController::getNumHintItem(), 5);
    EXPECT_EQ(ItemController::getNumRandomItem(), 5);
    EXPECT_EQ(ItemController::getNumEnergyItem(), 10);
    EXPECT_TRUE(store->hasKey("num_item_type_0")) << "counts are written on first read";
    // A missing flag and a flag of 0 both mean there is nothing to continue; the checks above
    // cover the missing one.
    Save::setContinueStatus(0);
    EXPECT_FALSE(Save::canContinue()) << "present but 0";
}

TEST_F(ProgressTest, ResultsKeepTheirMaximaAndSomeWritesWaitForACommit) {
    // Two results for level 12. The score and the stars each keep their higher value, 800 and 3,
    // while the count goes up with both calls. Nothing is pending afterwards, so saveScore commits
    // by itself.
    Save::saveScore(800, 3, 12);
    Save::saveScore(500, 0, 12);
    EXPECT_EQ(store->getInt("best_score12"), 800);
    EXPECT_EQ(store->getInt("number_star_level12"), 3);
    EXPECT_EQ(store->getInt("count12"), 2);
    EXPECT_FALSE(store->hasPendingChanges());

    Save::saveHighScore(900);
    // These two writes leave the store with pending changes on purpose: if the lower high score
    // below committed anyway, the pending mark would vanish and the check would fail.
    Save::turnSound(false); // no commit
    Save::countLevelPass(); // no commit
    EXPECT_TRUE(store->hasPendingChanges());
    Save::saveHighScore(100); // lower: neither written nor committed
    EXPECT_TRUE(store->hasPendingChanges());
    EXPECT_EQ(Save::getHighScore(), 900);
    EXPECT_FALSE(Save::getSound());
    EXPECT_FALSE(Save::canShowRate());
    // One pass is not enough for the rate question; these two bring the count to three, and then
    // it may show.
    Save::countLevelPass();
    Save::countLevelPass();
    EXPECT_TRUE(Save::canShowRate());

    // The version is noted first because only its rise matters, not its value. A count of -4 is
    // held to 0 in the store as well as in what is read back.
    int labels = Save::keyLabelVersion;
    Save::setEnergyItem(-4);
    EXPECT_EQ(ItemController::getNumEnergyItem(), 0);
    EXPECT_EQ(store->getInt("num_item_type_2"), 0);
    EXPECT_GT(Save::keyLabelVersion, labels);
}

TEST_F(ProgressTest, ALevelEndLogsTheWholeLevelLogOnlyWhenDebugLinesAreWanted) {
    LogCapture capture;
    LogLevel old = Log::setThreshold(LogLevel::Info);
    GameStatic::LOGLevel(5, 4, 1, 1, 1350, false);
    EXPECT_EQ(capture.count("logLevel ::"), 0);
    Log::setThreshold(LogLevel::Debug);
    GameStatic::LOGLevel(5, 4, 2, 0, 1500, false);
    Log::setThreshold(old);
    EXPECT_EQ(capture.count("logLevel ::"), 1);
    EXPECT_TRUE(capture.contains("logLevel :: " + Save::getLogLevelData())) << "the line holds the log as stored";
    EXPECT_EQ(GameStatic::GetLogLevelData().size(), 2u);
}

TEST_F(ProgressTest, TheLevelLogIsWrittenInItsOwnFormAndKeepsTheNewest) {
    // The arguments are hints left, randoms left, level, status and score, in that order. The text
    // is compared character by character, so the spacing, the order of the keys and the quotes
    // around the numbers are all part of the stored form.
    GameStatic::LOGLevel(5, 4, 1, 1, 1350, false);
    GameStatic::LOGLevel(5, 4, 2, 0, 1500, false);
    EXPECT_EQ(Save::getLogLevelData(),
              "[ {\"current_score\":\"1350\", \"hint_remain\":\"5\", \"random_remain\":\"4\", \"level\":\"1\", "
              "\"status\":\"1\", \"status_name\":\"Pass\"}, {\"current_score\":\"1500\", \"hint_remain\":\"5\", "
              "\"random_remain\":\"4\", \"level\":\"2\", \"status\":\"0\", \"status_name\":\"Fail\"} ]");
    // A log already at its limit keeps its newest entries.
    nlohmann::json full = nlohmann::json::array();
    // Fills the log with levels 1 to 1000, which is the limit. Adding 1001 and 1002 must push out
    // 1 and 2, so the log then runs from 3 to 1002.
    for (int i = 1; i <= 1000; ++i) full.push_back({{"level", std::to_string(i)}});
    Save::saveLogLevelData(full.dump());
    GameStatic::LOGLevel(1, 1, 1001, 1, 0, false);
    GameStatic::LOGLevel(1, 1, 1002, 1, 0, false);
    nlohmann::json log = GameStatic::GetLogLevelData();
    ASSERT_EQ(log.size(), GameStatic::LogLevelLimit);
    EXPECT_EQ(log.back()["level"], "1002");
    EXPECT_EQ(log.front()["level"], "3") << "the oldest entries go first";
    // Text that cannot be parsed must not block logging: the log starts again with just the new
    // entry.
    store->setString("log_level_data", "not json");
    GameStatic::LOGLevel(1, 1, 9, 1, 9, false);
    EXPECT_EQ(GameStatic::GetLogLevelData().size(), 1u);
}

// One entry as the level log writes it.
std::string logEntry(int level, const char* status = "Pass") {
    return "{\"current_score\":\"0\", \"hint_remain\":\"1\", \"random_remain\":\"1\", \"level\":\"" +
           std::to_string(level) + "\", \"status\":\"" + (std::string(status) == "Pass" ? "1" : "0") +
           "\", \"status_name\":\"" + status + "\"}";
}

std::string logText(int from, int to) {
    std::string s = "[ ";
    for (int i = from; i <= to; ++i) s += (i > from ? ", " : "") + logEntry(i);
    return s + " ]";
}

TEST_F(ProgressTest, AFullLevelLogKeepsItsNewestInItsOwnFormAndIsReadAgainWhenTheStoreChanges) {
    // A full log gains results one by one: the oldest go, the text stays in the log's form.
    store->setString("log_level_data", logText(1, 1000));
    GameStatic::LOGLevel(1, 1, 1001, 1, 0, false);
    EXPECT_EQ(Save::getLogLevelData(), logText(2, 1001));
    GameStatic::LOGLevel(1, 1, 1002, 1, 0, false);
    EXPECT_EQ(Save::getLogLevelData(), logText(3, 1002));

    // Whatever changes the store's log between two results is what the next one adds to.
    struct Case {
        const char* what;
        std::function<void(Prefs&)> change;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the key written by someone else",
         [](Prefs& s) { s.setString("log_level_data", logText(7, 8)); }, logText(7, 9)},
        {"the key written with the same entries in another form",
         [](Prefs& s) { s.setString("log_level_data", nlohmann::json::parse(logText(7, 8)).dump()); },
         logText(7, 9)},
        {"the store emptied", [](Prefs& s) { s.deleteAll(); }, logText(9, 9)},
        {"the key deleted", [](Prefs& s) { s.deleteKey("log_level_data"); }, logText(9, 9)},
        {"the key holding a number", [](Prefs& s) { s.setInt("log_level_data", 5); }, logText(9, 9)},
        {"the key holding no list", [](Prefs& s) { s.setString("log_level_data", "{\"level\":\"4\"}"); },
         logText(9, 9)},
        {"the key holding no JSON", [](Prefs& s) { s.setString("log_level_data", "[ {\"level\""); }, logText(9, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->setString("log_level_data", logText(1, 5));
        GameStatic::LOGLevel(1, 1, 6, 1, 0, false);
        ASSERT_EQ(Save::getLogLevelData(), logText(1, 6));
        c.change(*store);
        GameStatic::LOGLevel(1, 1, 9, 1, 0, false);
        EXPECT_EQ(Save::getLogLevelData(), c.expected);
    }

    // Another store, with its own log, then the first one again.
    std::unique_ptr<Prefs> other = Prefs::openInMemory();
    other->setString("log_level_data", logText(40, 41));
    store->setString("log_level_data", logText(1, 2));
    GameStatic::LOGLevel(1, 1, 3, 1, 0, false);
    Save::setStore(other.get());
    GameStatic::LOGLevel(1, 1, 42, 1, 0, false);
    EXPECT_EQ(other->getString("log_level_data"), logText(40, 42));
    Save::setStore(store.get());
    GameStatic::LOGLevel(1, 1, 4, 1, 0, false);
    EXPECT_EQ(store->getString("log_level_data"), logText(1, 4));
    // No store at all: nothing is kept, and the store that follows is read afresh.
    Save::setStore(nullptr);
    GameStatic::LOGLevel(1, 1, 50, 1, 0, false);
    Save::setStore(store.get());
    GameStatic::LOGLevel(1, 1, 5, 1, 0, false);
    EXPECT_EQ(store->getString("log_level_data"), logText(1, 5));
}

// A stored log that is nested too deep or too large to read is let go at the
// next result, with one warning, and the results from then on are kept.
TEST_F(ProgressTest, ALevelLogPastItsDepthOrSizeIsLetGoOnceAndTheResultsAfterKept) {
    const int deep = 100000;
    std::string padded = logText(1, 5);
    padded.insert(2, GameStatic::LogLevelMaxBytes, ' ');
    struct Case { const char* what; std::string log, reason; };
    const Case cases[] = {
        {"a value nested 100,000 deep",
         "[ {\"level\":" + std::string(deep, '[') + std::string(deep, ']') + "} ]",
         "nested deeper than " + std::to_string(GameStatic::LogLevelMaxDepth)},
        {"a list nested 100,000 deep", std::string(deep, '[') + std::string(deep, ']'),
         "nested deeper than " + std::to_string(GameStatic::LogLevelMaxDepth)},
        {"a log past its size", padded, "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->setString("log_level_data", c.log);
        LogCapture capture;
        GameStatic::LOGLevel(1, 1, 8, 0, 0, false);
        GameStatic::LOGLevel(1, 1, 9, 1, 0, false);
        EXPECT_EQ(Save::getLogLevelData(), "[ " + logEntry(8, "Fail") + ", " + logEntry(9) + " ]");
        EXPECT_EQ(capture.count("the level log does not read"), 1);
        EXPECT_TRUE(capture.contains("the level log does not read (" + c.reason + ")")) << c.reason;
    }
}

// The level log written afresh, in its own form, from entries given as members.
std::string freshLog(const std::deque<std::vector<std::string>>& entries) {
    const char* keys[] = {"current_score", "hint_remain", "random_remain", "level", "status", "status_name"};
    std::string s = "[ ";
    for (size_t i = 0; i < entries.size(); ++i) {
        s += i ? ", {" : "{";
        for (size_t k = 0; k < 6; ++k)
            s += std::string(k ? ", " : "") + "\"" + keys[k] + "\":\"" + entries[i][k] + "\"";
        s += "}";
    }
    return s + " ]";
}

TEST_F(ProgressTest, TheLevelLogStoredAfterEachResultIsTheWholeLogWrittenAfresh) {
    std::deque<std::vector<std::string>> entries;
    auto result = [&](int i) {
        int32_t score = i % 4 == 0 ? std::numeric_limits<int32_t>::max() - i : i * 37;
        int32_t status = i % 3 == 0 ? 0 : 1;
        GameStatic::LOGLevel(i % 7, i % 5, i, status, score, false);
        entries.push_back({std::to_string(score), std::to_string(i % 7), std::to_string(i % 5), std::to_string(i),
                           std::to_string(status), status ? "Pass" : "Fail"});
        if (entries.size() > GameStatic::LogLevelLimit) entries.pop_front();
    };
    // From an empty log past a full one: every text stored is the log written afresh.
    for (int i = 1; i <= 1003; ++i) {
        result(i);
        ASSERT_EQ(Save::getLogLevelData(), freshLog(entries)) << "after result " << i;
    }
    EXPECT_EQ(entries.front()[3], "4");

    // A full log read back from the store in another form, as another writer
    // left it, goes on in the log's own form, losing its oldest.
    store->setString("log_level_data", nlohmann::json::parse(Save::getLogLevelData()).dump(2));
    for (int i = 1004; i <= 1006; ++i) {
        result(i);
        ASSERT_EQ(Save::getLogLevelData(), freshLog(entries)) << "after result " << i;
    }
    // A short log read back from a store opened afresh goes on from its own entries.
    std::unique_ptr<Prefs> reopened = Prefs::openInMemory();
    entries.erase(entries.begin(), entries.end() - 2);
    reopened->setString("log_level_data", freshLog(entries));
    Save::setStore(reopened.get());
    result(1007);
    EXPECT_EQ(reopened->getString("log_level_data"), freshLog(entries));
    ASSERT_EQ(entries.size(), 3u);
}

TEST_F(ProgressTest, NewAndContinuedGames) {
    // Twelve differs from the starting count, so the 5 read below shows that a new game resets the
    // items.
    ItemController::setHintItem(12);
    GameStatic::LoadNewGameRegular();
    EXPECT_EQ(ItemController::getNumHintItem(), 5);
    EXPECT_EQ(ItemController::getNumRandomItem(), 5);
    EXPECT_EQ(GameStatic::MaxLevel, 300);
    EXPECT_EQ(Save::getCurrentLevel(), 1);

    // Level 4 cleared with 1234 points, then the player leaves.
    GameStatic::CurrentLevel = 4;
    GameStatic::CurrentScore = 1234;
    GameStatic::SaveGameWithoutMap();
    // Clears the static values, so the level and score checked below can only have come from the
    // store.
    GameStatic::CurrentLevel = GameStatic::CurrentScore = 0;
    GameStatic::LoadOldGameRegular();
    EXPECT_EQ(GameStatic::CurrentLevel, 5);
    EXPECT_EQ(GameStatic::CurrentScore, 1234);
    EXPECT_FALSE(GameStatic::MapData) << "level 5 starts on a fresh board";

    // A lost game: nothing to continue, and a new record.
    Save::setContinueStatus(1);
    GameStatic::CurrentScore = 5000;
    // The stored high score is still 0 here, so 5000 is a new record. Ending the game also empties
    // the saved board and clears the continue flag.
    GameStatic::EndGame();
    EXPECT_FALSE(Save::canContinue());
    EXPECT_EQ(Save::getHighScore(), 5000);
    EXPECT_EQ(Save::getMapData(), "");
}

TEST_F(ProgressTest, AStoredLevelOutsideTheGameIsHeldToItsFirstOrLastLevel) {
    struct Case { int32_t stored, level; };
    // The range is 1 to 300 with both ends allowed: 0 and -5 become 1, and 301 becomes 300. SetUp
    // left MaxLevel at 0 and no new game was started, so the upper bound does not depend on one.
    for (Case c : {Case{7, 7}, Case{1, 1}, Case{300, 300}, Case{0, 1}, Case{-5, 1}, Case{INT32_MIN, 1}, Case{301, 300},
                   Case{INT32_MAX, 300}}) {
        store->setInt("current_level", c.stored);
        GameStatic::LoadOldGameRegular();
        EXPECT_EQ(GameStatic::CurrentLevel, c.level) << c.stored;
    }
}

TEST_F(ProgressTest, ASavedBoardThatDoesNotReadIsLetGoWhole) {
    struct Case { std::string text; std::string fault; };
    std::string good = "{\"map_data\":{";
    for (int r = 1; r <= 16; ++r) {
        good += (r > 1 ? ", " : "") + ("\"" + std::to_string(r) + "\":{");
        for (int c = 1; c <= 9; ++c) good += (c > 1 ? ", " : "") + ("\"" + std::to_string(c) + "\":\"" + (r < 16 && c < 9 ? "3" : "-1") + "\"");
        good += "}";
    }
    good += "}, \"current_time\":\"412\"}";
    std::string missing = good;
    missing.replace(missing.find("\"5\":{\"1\":\"3\""), 12, "\"5\":{\"0\":\"3\"");
    std::string outOfRange = good;
    outOfRange.replace(outOfRange.find("\"2\":{\"1\":\"3\""), 12, "\"2\":{\"1\":\"99\"");
    std::string outsized = good; // past the signed 64-bit range
    outsized.replace(outsized.find("\"12\":{\"1\":\"3\""), 13, "\"12\":{\"1\":18446744073709551615");
    std::string onTheRing = good; // a board the time refresh would refuse
    onTheRing.replace(onTheRing.find("\"16\":{\"1\":\"-1\""), 14, "\"16\":{\"1\":\"4\"");
    std::string deep = good; // a cell nested far past any board
    deep.replace(deep.find("\"3\":{\"1\":\"3\""), 12, "\"3\":{\"1\":" + std::string(100000, '[') + std::string(100000, ']'));
    std::string padded = good; // a whole board, but past the size a saved board may have
    padded.insert(1, SavedBoardMaxBytes, ' ');
    const Case cases[] = {{good, ""}, {"{broken", "not JSON"}, {missing, "cell (5, 1) is missing"},
                          {outOfRange, "cell (2, 1) holds"}, {"{\"map_data\": 3}", "no \"map_data\""},
                          {outsized, "cell (12, 1) holds 18446744073709551615"}, {onTheRing, "cell (16, 1) is on the empty ring"},
                          {deep, "nested deeper than " + std::to_string(SavedBoardMaxDepth)}, {padded, "larger than 1 MB"}};
    for (const Case& c : cases) {
        Save::saveMapData(c.text);
        Save::saveLevel(7);
        Save::saveScore(320);
        GameStatic::MapData.reset();
        LogCapture capture;
        GameStatic::LoadOldGameRegular();
        EXPECT_EQ(GameStatic::CurrentLevel, 7);
        EXPECT_EQ(GameStatic::CurrentScore, 320);
        if (c.fault.empty()) {
            EXPECT_TRUE(GameStatic::MapData) << c.text.substr(0, 30);
        } else {
            EXPECT_FALSE(GameStatic::MapData) << c.fault;
            EXPECT_TRUE(capture.contains("discarded (" + c.fault)) << c.fault;
        }
    }
}

TEST(EnergyRecovery, OnePointAPeriodUpToThreeAndNeverLowered) {
    // energy and elapsed go in; the rest is expected back: the energy, whether it should be
    // written, how far the reference time moves, and the seconds already spent in the current
    // period.
    struct Case { int energy; int64_t elapsed; int stored; bool store; int64_t advance; int64_t into; };
    // A period is 900 s. From 0 energy, 2000 s hold two periods: energy 2, reference 1800 s on,
    // 200 s into the next. From 1, 10000 s hold eleven, but energy stops at 3 and the reference
    // still moves 9900 s. A count of 7 is not lowered and not written. At -500 s the clock went
    // back, so the reference simply becomes the present time.
    const Case cases[] = {
        {0, 2000, 2, true, 1800, 200},   {1, 10000, 3, true, 9900, 100}, {7, 5000, 7, false, 4500, 500},
        {2, 899, 2, true, 0, 899},       {3, 1800, 3, false, 1800, 0},   {0, -500, 0, false, -500, 0},
    };
    const int64_t last = 1'800'000'000;
    for (const Case& c : cases) {
        auto r = EnergyRecovery::recover(c.energy, last + c.elapsed, last);
        EXPECT_EQ(r.energy, c.stored) << c.energy << " after " << c.elapsed;
        EXPECT_EQ(r.store, c.store) << c.energy << " after " << c.elapsed;
        EXPECT_EQ(r.newLast, last + c.advance) << c.energy << " after " << c.elapsed;
        EXPECT_EQ(r.intoPeriod, c.into) << c.energy << " after " << c.elapsed;
    }
    EXPECT_EQ(EnergyRecovery::offlineTimeOver(1000, 100), 0);
    // -0 is the plain integer 0, so swapping the two arguments must not change the result.
    EXPECT_EQ(EnergyRecovery::offlineTimeOver(100, 1000), -0);
}

// The clock behind the stored "time_energy" (moved back, or the stored float
// rounded up): the countdown starts from one whole period, never more.
TEST_F(ProgressTest, TheEnergyCountdownNeverReadsLongerThanItsPeriod) {
    FixedServices services;
    // Multiples of 128 s, which the stored float holds exactly at this time.
    for (int64_t behind : {128, 1024, 100'096}) {
        // A new engine for each offset. It is declared after the services, so it is destroyed
        // before them.
        Engine engine(EngineConfig{TWINPATH_ASSET_DIR, 3});
        engine.setServices(&services);
        // One point is below the limit of three, so the bar has a countdown to show.
        ItemController::setEnergyItem(1);
        store->setFloat("time_energy", static_cast<float>(services.utc + static_cast<double>(behind)));
        GameObject* barObj = engine.createObject("EnergyBar");
        barObj->addComponent<RectTransform>();
        GameObject* timeObj = engine.createObject("Time", barObj);
        timeObj->addComponent<RectTransform>();
        Text* countdown = timeObj->addComponent<Text>();
        barObj->addComponent<EnergyBar>()->txtTime = countdown;
        // Three frames take 0.05 s, so the countdown can have dropped by no more than one whole
        // second, which is why 899 is accepted below.
        for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60.0);
        int minutes = -1, seconds = -1;
        // sscanf returns how many numbers it read. Both are needed, or the sum below would be made
        // from the -1 values.
        ASSERT_EQ(std::sscanf(countdown->text.c_str(), "%dm %dsec", &minutes, &seconds), 2)
            << behind << " s behind: \"" << countdown->text << "\"";
        EXPECT_LE(minutes * 60 + seconds, 900) << behind << " s behind: \"" << countdown->text << "\"";
        EXPECT_GE(minutes * 60 + seconds, 899) << behind << " s behind: \"" << countdown->text << "\"";
    }
}

// A stored reference time that is no time at all counts as absent: recovery
// starts from now, and no energy comes of it.
TEST_F(ProgressTest, AStoredEnergyTimeThatIsNoTimeCountsFromNow) {
    FixedServices services;
    const float inf = std::numeric_limits<float>::infinity();
    // Values too large for a time, both infinities and negative numbers, down to a plain -1.
    for (float stored : {1e30f, inf, -inf, std::numeric_limits<float>::max(), 1e13f, -1e15f, -1.f}) {
        Engine engine(EngineConfig{TWINPATH_ASSET_DIR, 3});
        engine.setServices(&services);
        // Below the limit of three, so energy wrongly granted for a huge gap would show in the
        // count.
        ItemController::setEnergyItem(1);
        store->setFloat("time_energy", stored);
        // Capturing starts before the bar exists, so a message from its very first frame is caught
        // too.
        LogCapture capture;
        EnergyBar* bar = engine.createObject("EnergyBar")->addComponent<EnergyBar>();
        engine.frame(1.0 / 60.0);
        EXPECT_EQ(bar->updateItemOffline(), 0.f) << stored;
        EXPECT_EQ(ItemController::getNumEnergyItem(), 1) << stored;
        // The time is kept as a float, which at this size moves in steps of 128 s, hence the
        // tolerance.
        EXPECT_NEAR(store->getFloat("time_energy"), static_cast<float>(services.utc), 128.f) << stored;
        EXPECT_LE(bar->getTimeRun(), 900) << stored;
        EXPECT_TRUE(capture.contains("recovery counts from now")) << stored;
    }
}

// A first start has no reference time yet: it counts from now, with nothing to
// warn about, whatever float the time of day would round to.
TEST_F(ProgressTest, AFirstStartsEnergyCountsFromNowWithoutAWarning) {
    FixedServices services;
    for (double now : {1'767'225'600.0 + 100, 1'767'225'600.0 + 27}) { // rounding up, and down, to a float
        services.utc = now;
        store->deleteAll();
        Engine engine(EngineConfig{TWINPATH_ASSET_DIR, 3});
        engine.setServices(&services);
        ItemController::setEnergyItem(1);
        LogCapture capture;
        EnergyBar* bar = engine.createObject("EnergyBar")->addComponent<EnergyBar>();
        engine.frame(1.0 / 60.0);
        float into = bar->updateItemOffline();
        EXPECT_GE(into, 0.f) << now;
        EXPECT_LT(into, 128.f) << now << ": at most the stored float's step";
        EXPECT_FALSE(capture.contains("Energy")) << now;
        EXPECT_LE(store->getFloat("time_energy"), static_cast<float>(now)) << now;
    }
}

// Energy over a hundred periods on a correct clock: the menu open for a while,
// the game closed and opened again, three levels lost by time whenever energy
// is full. It starts half a minute after an earlier version stored the time,
// rounded to the nearest float and so a little after it. Every 900 s of low
// energy gives its point (never later, and never more than two of the stored
// float's steps sooner), and nothing says the clock went back.
TEST_F(ProgressTest, AnEnergySoakOnACorrectClockGivesEveryPeriodsPoint) {
    FixedServices services;
    const int64_t begin = 1'800'000'070; // 70 s past a multiple of 128: the nearest float is 58 s on
    ItemController::setEnergyItem(0);
    store->setFloat("time_energy", static_cast<float>(begin));
    services.utc = static_cast<double>(begin + 30);
    ASSERT_GT(static_cast<double>(store->getFloat("time_energy")), services.utc) << "stored after the time";
    const float stored = store->getFloat("time_energy");
    const int64_t step = static_cast<int64_t>(std::nextafter(stored, INFINITY) - stored); // the float's step here
    const int64_t period = EnergyRecovery::Period, cap = GameConfig::MaxEnergyOffline;
    int64_t reference = begin; // where the rule counts from
    int64_t atReference = 0;   // the energy then
    auto due = [&](int64_t t) { return std::min<int64_t>(cap, atReference + (t - reference) / period); };
    LogCapture log;
    const double stays[] = {700, 2500, 4000, 1300}, aways[] = {0, 333, 1800, 5, 2711};
    int sessions = 0, refills = 0;
    while (services.utc < static_cast<double>(begin + 100 * period)) {
        // The menu, with its energy bar, for a while or until energy is full.
        {
            Engine engine(EngineConfig{TWINPATH_ASSET_DIR, 3});
            engine.setServices(&services);
            engine.createObject("EnergyBar")->addComponent<EnergyBar>();
            const double until = services.utc + stays[sessions % 4];
            while (services.utc < until) {
                engine.frame(0.25);
                int64_t now = static_cast<int64_t>(services.utc);
                int64_t energy = ItemController::getNumEnergyItem();
                ASSERT_GE(energy, due(now)) << "a point late, " << now - begin << " s into the soak";
                ASSERT_LE(energy, std::min<int64_t>(cap, due(now + 2 * step))) << now - begin << " s into the soak";
                if (energy == cap) break;
                services.utc += 0.25;
            }
        }
        ++sessions;
        // Full: three levels lost by time; the first point spent starts the count again.
        if (ItemController::getNumEnergyItem() == cap) {
            ++refills;
            reference = static_cast<int64_t>(services.utc);
            atReference = 0;
            for (int i = 0; i < cap; ++i) ItemController::spendEnergyOnLoss(services.utc);
            ASSERT_EQ(ItemController::getNumEnergyItem(), 0);
        }
        services.utc += aways[sessions % 5];
    }
    EXPECT_GE(refills, 25) << "energy filled up again and again";
    EXPECT_FALSE(log.contains("clock went back")) << log.count("clock went back") << " times";
    EXPECT_FALSE(log.contains("Energy")) << "no warning about energy at all";
}

// The board scene with a store: the game's save and continue, end to end in-process.
class SavedGameTest : public ProgressTest {
protected:
    std::unique_ptr<Engine> engine;
    FixedServices services;
    void start() {
        engine = std::make_unique<Engine>(EngineConfig{TWINPATH_ASSET_DIR, 3});
        setRunning(engine.get());
        engine->setServices(&services);
        registerGamePlayScene(*engine);
        engine->scenes().loadScene(GamePlaySceneName);
        step(2);
    }
    // The program quits; a next start finds the store as this run left it.
    void stop() {
        stopGame();
        engine.reset();
        startGame(store.get());
    }
    void TearDown() override {
        if (engine) stop();
        ProgressTest::TearDown();
    }
};

TEST_F(SavedGameTest, QuittingMidLevelAndContinuingRestoresTheBoardAndTheTime) {
    GameStatic::LoadNewGameRegular();
    // Set after the new game is loaded, because that call starts at level 1.
    GameStatic::CurrentLevel = 7;
    GameStatic::CurrentScore = 640;
    start();
    Map* map = Map::ins;
    ASSERT_TRUE(map && map->timeBar);
    EXPECT_TRUE(Save::canContinue()) << "the first frame saves the board";
    // Two cells are emptied so that the saved board can be told from a freshly dealt one.
    map->RemoveZorbit(Vec2(3, 3));
    map->RemoveZorbit(Vec2(9, 6));
    // 400.5 s are left of 720. The save keeps whole seconds, so 400 comes back; the half second is
    // well outside the 0.1 allowed below.
    map->timeBar->startBar(720, 400.5f);
    GameStatic::SaveGame();
    // A copy, because the map itself is gone after stop().
    BoardGrid saved = map->MAP;
    stop();

    GameStatic::CurrentLevel = 1;
    GameStatic::CurrentScore = 0;
    GameStatic::LoadOldGameRegular();
    ASSERT_TRUE(GameStatic::MapData);
    // An hour passes on the services' clock while the game is closed, and none of it may be taken
    // from the level's time.
    services.utc += 3600;
    start();
    map = Map::ins;
    EXPECT_EQ(map->MAP, saved);
    EXPECT_NEAR(map->timeBar->currentTime(), 400.f, 0.1f) << "400 s left, less the frames since";
    EXPECT_EQ(map->logicLevel->getLevel(), 7);
    EXPECT_EQ(GameStatic::CurrentScore, 640);
    // The grid alone is not enough: each filled cell also needs its tile object, with the id the
    // grid gives.
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c)
            if (!saved.isEmpty(r, c)) {
                ASSERT_NE(map->getZorbitClass(r, c), nullptr);
                EXPECT_EQ(map->getZorbitClass(r, c)->id, saved.at(r, c));
            }
}

TEST_F(SavedGameTest, ItemsLabelsAndToasts) {
    start();
    GameObject* canvas = engine->find("Canvas");
    ASSERT_NE(canvas, nullptr);
    GameObject* labelObj = engine->createObject("HintLabel", canvas);
    labelObj->addComponent<RectTransform>();
    Text* text = labelObj->addComponent<Text>();
    ItemController* hints = labelObj->addComponent<ItemController>();
    hints->itemType = ItemController::ItemType::hint;
    // One hint only: the first use below succeeds and turns the label to \"Ads\", and the second
    // is refused and brings up the toast.
    ItemController::setHintItem(1);
    step();
    EXPECT_EQ(text->text, "1");
    EXPECT_TRUE(hints->useHintItem());
    step();
    EXPECT_EQ(text->text, "Ads");
    EXPECT_FALSE(hints->useHintItem());
    Toast* toast = ToastManager::instance.get();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->infoText, "You don't have enough item! Please wait or using reward video.");
    EXPECT_EQ(toast->_rect->anchoredPosition, (Vec2f{0, -243}));
    // One second in, the toast has moved up but is still there. The 120 frames after that bring it
    // to 3 s, past its 2.5 s, and it then waits in the pool as the one idle toast.
    step(60);
    EXPECT_GT(toast->_rect->anchoredPosition.y, -243.f);
    step(120);
    EXPECT_FALSE(toast->gameObject()->activeSelf()) << "gone after its 2.5 s";
    EXPECT_EQ(ToastManager::pool.listAvai.size(), 1u);

    // Ads that are not active yet: the items come with no video.
    ASSERT_NE(API::instance(), nullptr);
    // A date far ahead means ads have not started, so the reward is given at once. The hints go
    // from 0 to 2 and the randoms from their default 5 to 7.
    API::instance()->adsActiveTime = "2099-12-31";
    RewardedVideo* reward = labelObj->addComponent<RewardedVideo>();
    reward->RewardGetHintAndRandom();
    EXPECT_EQ(ItemController::getNumHintItem(), 2);
    EXPECT_EQ(ItemController::getNumRandomItem(), 7);
    EXPECT_EQ(ToastManager::instance->infoText, "You received: 2 hints and 2 randoms");
    EXPECT_EQ(ToastManager::instance.get(), toast) << "the idle toast is reused";
}

// Counts kept in the store stop at the largest 32-bit value; none wraps to a negative one.
TEST_F(SavedGameTest, StoredCountsStopAtTheLargest32BitValue) {
    start();
    const char* keys[] = {"num_item_type_0", "num_item_type_1", "num_item_type_2", "count12", "number_level_pass"};
    // Each count starts at its largest value, so a single unchecked addition in any of the calls
    // below would turn it negative.
    for (const char* key : keys) store->setInt(key, INT32_MAX);
    RewardedVideo::reward(*engine);
    ItemController::addHintItem(1);
    ItemController::addRandomItem(1);
    ItemController::addEnergyItem(1);
    Save::saveScore(100, 3, 12);
    Save::countLevelPass();
    for (const char* key : keys) EXPECT_EQ(store->getInt(key), INT32_MAX) << key;
    // A pass count that had wrapped to a negative number would fail this check.
    EXPECT_TRUE(Save::canShowRate());
}

TEST_F(SavedGameTest, EnergyRecoversWhileAwayAndOnFocus) {
    start();
    ItemController::setEnergyItem(0);
    store->setFloat("time_energy", static_cast<float>(services.utc));
    GameObject* barObj = engine->createObject("EnergyBar");
    EnergyBar* bar = barObj->addComponent<EnergyBar>();
    step();
    // 2000 s are two periods of 900 s with 200 s over. Losing and regaining the focus makes the
    // bar catch up: energy goes from 0 to 2, and the reference time lands 200 s before now.
    services.utc += 2000;
    engine->setApplicationFocus(false);
    engine->setApplicationFocus(true);
    step();
    EXPECT_EQ(ItemController::getNumEnergyItem(), 2);
    EXPECT_NEAR(store->getFloat("time_energy"), static_cast<float>(services.utc - 200), 128.f);
    // The clock moved back: nothing is lost.
    services.utc -= 10000;
    // With the clock 10000 s behind, no recovery is counted and the two points stay. The reference
    // moves back to the new present, so the next period does not have to wait for the old time to
    // come round.
    EXPECT_EQ(bar->updateItemOffline(), 0.f);
    EXPECT_EQ(ItemController::getNumEnergyItem(), 2);
    EXPECT_NEAR(store->getFloat("time_energy"), static_cast<float>(services.utc), 128.f);
}

} // namespace
