// The level rules on the board scene: setting up a level, the score, the
// timer, and a removal shifting the board through the tile views.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/progress/saved_board.h"
#include "game/scenes/gameplay_scene.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;

namespace {

// Loads the gameplay scene on level 1 with a store in memory. TearDown calls stopGame while engine
// and store still exist, as members are destroyed only after it.
class LevelRulesTest : public testing_support::GameFixture<> {
protected:
    Engine engine{EngineConfig{TWINPATH_ASSET_DIR, 5}};
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    // These three are taken from the loaded scene in SetUp; the fixture does not own or delete
    // them.
    Map* map = nullptr;
    LogicLevel* logic = nullptr;
    TimeBar* timer = nullptr;

    void SetUp() override {
        startGame(engine, store.get());
        // The ceiling that setLevel clamps to in the first test.
        GameStatic::MaxLevel = 300;
        registerGamePlayScene(engine);
        engine.scenes().loadScene(GamePlaySceneName);
        step(2);
        map = Map::ins;
        ASSERT_NE(map, nullptr);
        logic = map->logicLevel;
        timer = map->timeBar;
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use the pointers
        // without checking them again.
        ASSERT_TRUE(logic && timer);
    }
    void TearDown() override { stopGame(); }
};

TEST_F(LevelRulesTest, StartingALevelClampsItAndStartsTheTimer) {
    EXPECT_EQ(logic->getLevel(), 1);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_FLOAT_EQ(timer->totalTime(), 720.f);
    GameStatic::CurrentScore = 1230;
    logic->setLevel(301);
    EXPECT_EQ(logic->getLevel(), 300);
    EXPECT_EQ(GameStatic::CurrentLevel, 300);
    EXPECT_EQ(logic->getScore(), 1230) << "the score runs on from level to level";
    // Reads the expected rules by a second route, straight from the pack, to show that the clamped
    // level brought level 300's rules with it and not only its number.
    auto pack = engine.resources().loadText(LevelData::PackPath);
    ASSERT_TRUE(pack);
    auto text = LevelData::packedText(*pack, "Level/Data/300");
    ASSERT_TRUE(text);
    EXPECT_EQ(logic->levelData().ListConstraint, LevelData::parse(*text, "")) << "level 300's rules";

    // With MapData set, setLevel continues a saved game: 412 seconds remain, while the total stays
    // 720.
    GameStatic::MapData = nlohmann::json::parse(R"({"map_data": {}, "current_time": "412"})");
    logic->setLevel(17);
    EXPECT_EQ(timer->getTimeRemain(), 412);
    EXPECT_FLOAT_EQ(timer->totalTime(), 720.f);
}

// Continuing reads a saved time as the time refresh does: one outside the
// level counts as the whole level, the board is kept and the level goes on.
TEST_F(LevelRulesTest, AContinuedBoardReadsItsTimeAsTheTimeRefreshDoes) {
    // The time is JSON text, so the quotes inside it matter: most cases are strings, 1e300 is a
    // bare number.
    struct Case { const char* time; float seconds; };
    const Case cases[] = {{"\"412\"", 412}, {"\"3e9\"", 720}, {"\"-5\"", 720}, {"1e300", 720}, {"\"soon\"", 720}};
    for (const Case& c : cases) {
        // Starts from a well-formed save and replaces only the time, so that nothing but the time
        // can upset the reading.
        nlohmann::json board = nlohmann::json::parse(writeSavedBoard(map->MAP, 0));
        board["current_time"] = nlohmann::json::parse(c.time);
        Save::saveMapData(board.dump());
        // The order counts: the save must be in the store before it is loaded into MapData, and
        // setLevel then takes the time from there.
        GameStatic::LoadOldGameRegular();
        ASSERT_TRUE(GameStatic::MapData) << c.time;
        logic->setLevel(GameStatic::CurrentLevel);
        EXPECT_FLOAT_EQ(timer->currentTime(), c.seconds) << c.time;
        // One frame is enough to end a level whose timer was started at -5 or at zero.
        step();
        EXPECT_TRUE(timer->isRunning()) << c.time << ": not lost at once";
        LogCapture capture;
        GameStatic::SaveGameTime();
        EXPECT_FALSE(capture.contains("unreadable")) << c.time;
        // SaveGameTime must write the time back as a string of whole seconds, whatever form it was
        // read in.
        EXPECT_EQ(nlohmann::json::parse(Save::getMapData())["current_time"], std::to_string(timer->getTimeRemain()))
            << c.time;
    }
}

TEST_F(LevelRulesTest, TheBonusCountsTheSecondsAbove320) {
    struct Case { float remain; int bonus; };
    // Four points for each whole second above 320: 500 gives 180 * 4 = 720, and 720 gives 400 * 4
    // = 1600. The fraction is cut first, so 320.9 counts as 320 and earns nothing.
    for (Case c : {Case{500, 720}, Case{320, 0}, Case{319, 0}, Case{720, 1600}, Case{320.9f, 0}, Case{0, 0}}) {
        timer->startBar(720, c.remain);
        EXPECT_EQ(logic->GetScoreBonus(), c.bonus) << c.remain;
    }
    logic->SetScore(40);
    logic->updateScore(10);
    EXPECT_EQ(logic->getScore(), 50);
    EXPECT_EQ(GameStatic::CurrentScore, 50);
    EXPECT_EQ(GameConfig::ItemBonusStart(), 5);
    EXPECT_EQ(GameConfig::ItemBonusReward(), 2);
}

// The timer's whole seconds truncate towards zero and stop at the 32-bit
// limits, whatever time it was started with.
TEST_F(LevelRulesTest, TheTimersWholeSecondsStayInside32Bits) {
    struct Case { float current; int32_t remain, run; };
    const float inf = std::numeric_limits<float>::infinity();
    // The time run is the total less the time left, cut after the subtraction: 720 - 412.7 = 307.3
    // gives 307, and 720 + 0.9 gives 720. At 3e9 left the difference is near -3e9 and stops at
    // INT32_MIN. NaN gives 0 for both. A bare cast of such floats to int would be undefined
    // behaviour.
    const Case cases[] = {
        {412.7f, 412, 307},          {0.9f, 0, 719},          {-0.9f, 0, 720},
        {3e9f, INT32_MAX, INT32_MIN}, {-3e9f, INT32_MIN, INT32_MAX}, {inf, INT32_MAX, INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        timer->startBar(720, c.current);
        EXPECT_EQ(timer->getTimeRemain(), c.remain) << c.current;
        EXPECT_EQ(timer->getTimeRun(), c.run) << c.current;
    }
}

TEST_F(LevelRulesTest, TheTimerWarnsOnceUnderAMinuteAndEndsTheLevelAtZero) {
    // One frame of 1/60 second above the limit, so the first step lands on 60 and the second goes
    // below it; the warning needs less than 60.
    timer->startBar(720, 60.f + 1.f / 60.f);
    step(); // exactly 60.0 left: not yet
    EXPECT_NEAR(timer->currentTime(), 60.f, 1e-4f);
    EXPECT_FALSE(timer->warned());
    step();
    EXPECT_TRUE(timer->warned());
    timer->pause();
    float held = timer->currentTime();
    run(1.0);
    EXPECT_EQ(timer->currentTime(), held) << "paused: no time passes";
    timer->continueRun();
    step();
    EXPECT_TRUE(timer->warned()) << "still the one warning";

    // Starting the bar again clears the warning, so it can come once more.
    timer->startBar(720, 45);
    EXPECT_FALSE(timer->warned());
    step();
    EXPECT_TRUE(timer->warned()) << "a continued game under a minute warns on its first frame";

    // The stars do not follow the truncated seconds: with 0.9 left the whole seconds are already 0
    // but three stars stand, and they fall to 0 once the time has run out.
    timer->startBar(720, 0.9f);
    EXPECT_EQ(timer->getTimeRemain(), 0);
    EXPECT_EQ(timer->getNumStar(), 3);
    run(1.0);
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(timer->getNumStar(), 0);
    EXPECT_TRUE(map->_isGameOver);
    EXPECT_EQ(map->mapState, MapState::result);
}

TEST_F(LevelRulesTest, ReplayAndNextLevelDealAgainOnTheSameBoard) {
    // A hole and a game-over flag stand in for a played board; Replay has to undo both.
    map->RemoveZorbit(Vec2(4, 4));
    map->_isGameOver = true;
    map->Replay();
    EXPECT_EQ(logic->getLevel(), 1);
    EXPECT_FALSE(map->_isGameOver);
    EXPECT_FALSE(map->MAP.isEmpty(4, 4)) << "a full new deal";
    // A full deal covers 15 rows of 8 columns, 120 tiles.
    EXPECT_EQ(map->numberZorbitRemain, 120);
    map->nextLevel();
    EXPECT_EQ(logic->getLevel(), 2);
    EXPECT_EQ(GameStatic::CurrentLevel, 2);
    EXPECT_EQ(map->mapState, MapState::playing);
    EXPECT_TRUE(timer->isRunning());
}

TEST_F(LevelRulesTest, AMatchedPairShiftsTheBoardThroughTheTileViews) {
    // The top row packs to the left after each removal in it.
    LevelData rules;
    // The rule covers row 15 alone, over its whole width, and replaces the rules of the level in
    // play.
    rules.ListConstraint = {ConstraintData(Const::DirectionLeft, Vec2(15, 1), Vec2(15, 8))};
    logic->setLevelData(rules);
    Zorbit* a = map->getZorbitClass(15, 2);
    Zorbit* b = map->getZorbitClass(15, 3);
    // Gives the neighbour of (15,2) the same id, so the two touching tiles are a pair whatever was
    // dealt.
    map->changeZorbit(b, a->id, Vec2(15, 3));
    int first = map->MAP.at(15, 1);
    int dropsBefore = logic->dropSoundsStarted();
    map->Select(Vec2(15, 2));
    map->Select(Vec2(15, 3));
    EXPECT_EQ(map->mapState, MapState::eating);
    EXPECT_EQ(logic->getScore(), 10) << "ten points at once";
    run(0.7);
    EXPECT_EQ(map->mapState, MapState::playing);
    EXPECT_EQ(map->MAP.at(15, 1), first);
    // Eight tiles less the pair leave six, which fill columns 1 to 6. The tile in column 1 has
    // nowhere to go and stays.
    EXPECT_NE(map->MAP.at(15, 6), BoardGrid::Empty);
    EXPECT_EQ(map->MAP.at(15, 7), BoardGrid::Empty);
    EXPECT_EQ(map->MAP.at(15, 8), BoardGrid::Empty);
    // Each of the two emptied cells gets its own pass, but only a pass that moves tiles starts the
    // sound.
    EXPECT_EQ(logic->dropSoundsStarted() - dropsBefore, 1) << "the second cell's pass finds the row packed";
    EXPECT_TRUE(logic->ListPosNeedUpdate.empty());
    for (int c = 1; c <= 6; ++c) {
        // Grid and views are separate records of the board, so each view must carry the grid's id,
        // know its new cell and stand at that cell's place on screen.
        Zorbit* z = map->getZorbitClass(15, c);
        ASSERT_NE(z, nullptr) << c;
        EXPECT_EQ(z->id, map->MAP.at(15, c));
        EXPECT_EQ(z->POS, Vec2(15, c));
        EXPECT_NEAR(z->gameObject()->position().x, map->POS(15, c).x, 1e-3f) << "slid into place";
    }
}

} // namespace
