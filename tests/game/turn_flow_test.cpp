// A level on the board scene from the first tap to the result: items, the
// HUD and the popups, driven the way a player drives them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/event_log.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/hud.h"
#include "game/ui/toast.h"
#include "support/board_scene.h"

using namespace engine;
using namespace game;

namespace {

// Units that come to zero are left out, except the seconds, which are printed even when nothing
// else is: 90061 = 86400 + 3600 + 60 + 1 gives four parts, while 600 gives "10m 0sec" and 0 gives
// "0sec".
TEST(DurationText, WholeSecondsAsDaysHoursMinutesSeconds) {
    struct Case { int64_t t; const char* text; };
    for (Case c : {Case{45, "45sec"}, Case{3725, "1h 2m 5sec"}, Case{86400, "1d 0sec"}, Case{0, "0sec"},
                   Case{90061, "1d 1h 1m 1sec"}, Case{600, "10m 0sec"}})
        EXPECT_EQ(CommonFunction::getTimeFromSecond(c.t), c.text) << c.t;
}

// Opens a fresh board before a test and closes it afterwards. The tests act on it through the
// HUD's buttons with press() and through the tiles with map->Select(), then run simulated time so
// that removals, popups and timers can finish.
class TurnFlowTest : public testing_support::BoardScene<> {
protected:
    void SetUp() override { openBoard(); }
    void TearDown() override { closeBoard(); }
    // The object must already be in the scene under this name. A failed assertion returns from
    // press() only, so the calling test carries on. The step after the click gives the scene one
    // frame to react.
    void press(const std::string& name) {
        Button* b = engine.find(name)->getComponent<Button>();
        ASSERT_NE(b, nullptr) << name;
        b->click();
        step();
    }
    // Relies on a popup's container not being found by name while it is closed, which is how the
    // tests tell a closed popup from an open one.
    bool shown(const std::string& container) { return engine.find(container) != nullptr; }
    // Leaves exactly the given tiles of one kind on the board.
    void onlyTiles(std::initializer_list<Vec2> cells, int kind) {
        // Rows 1 to 15 and columns 1 to 8 are the whole board, 120 cells. Each one is emptied
        // first, so no tile dealt by openBoard() is left to make an extra pair.
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c) map->RemoveZorbit(Vec2(r, c));
        // AddZorbit takes the kind first, then row and column.
        for (const Vec2& v : cells) map->AddZorbit(kind, v.R, v.C);
        map->getNumberZorbitCanEat();
        step();
    }
};

TEST_F(TurnFlowTest, TheHudShowsLevelScoreAndMoves) {
    ScoreBar* bar = ScoreBar::_instance;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->levelTxt->text, "Level : 1");
    EXPECT_EQ(bar->scoreTxt->text, "Score : 0");
    EXPECT_EQ(bar->zorbitTxt->text, std::to_string(map->getNumberZorbitCanEat()));
    // The two ways of setting the count treat zero differently: SetZorbit blanks the text, the
    // static setNumberZorbitCanEat writes "0".
    bar->SetZorbit(0);
    EXPECT_EQ(bar->zorbitTxt->text, "");
    ScoreBar::setNumberZorbitCanEat(0);
    EXPECT_EQ(bar->zorbitTxt->text, "0");
    map->logicLevel->SetScore(1230);
    EXPECT_EQ(bar->scoreTxt->text, "Score : 1230");
}

TEST_F(TurnFlowTest, ClearingALevelShowsTheWinPopupAndRecordsIt) {
    map->logicLevel->setLevel(5);
    // Two neighbours of one kind are the whole board, so a single pair clears the level.
    onlyTiles({Vec2(1, 1), Vec2(1, 2)}, 3);
    store->setInt("level_lock", 3);
    map->Select(Vec2(1, 1));
    map->Select(Vec2(1, 2));
    // The result only comes once the removal has played out, so time has to pass after the second
    // selection.
    run(0.5);
    EXPECT_EQ(map->mapState, MapState::result);
    EXPECT_TRUE(shown("Win"));
    EXPECT_TRUE(engine.find("NextButton")) << "not the last level";
    // A win opens the lock up to the level plus two: 5 + 2 = 7, above the 3 stored before.
    EXPECT_EQ(store->getInt("level_lock"), 7);
    EXPECT_EQ(store->getInt("number_star_level5"), 3);
    EXPECT_EQ(Save::getCurrentLevel(), 6) << "the next level waits, on a fresh board";
    EXPECT_EQ(Save::getMapData(), "");
    EXPECT_FALSE(map->timeBar->isRunning());
    int score = GameStatic::CurrentScore;
    // The bound works out as 10 + 4 * 399 = 1606. It is a lower bound, taken at 719 of the 720
    // seconds, because some of the clock is spent while the pair is being removed.
    EXPECT_GE(score, 10 + 4 * (719 - 320)) << "ten points and the time bonus";

    press("NextButton");
    run(0.3);
    EXPECT_FALSE(shown("Win"));
    EXPECT_EQ(map->logicLevel->getLevel(), 6);
    EXPECT_EQ(map->mapState, MapState::playing);
    // A full board again: 15 rows of 8 tiles.
    EXPECT_EQ(map->numberZorbitRemain, 120);
}

TEST_F(TurnFlowTest, TheLastLevelAddsTheVictoryBonusAndEndsTheGame) {
    onlyTiles({Vec2(1, 1), Vec2(1, 2)}, 3);
    // Level 300 is the last one, so the win pays the victory bonus and leads to no next level.
    GameStatic::CurrentLevel = 300;
    map->timeBar->startBar(720, 100); // no time bonus
    // The running total and the level's own score are set together, so that the final sum starts
    // from zero in both.
    GameStatic::CurrentScore = 0;
    map->logicLevel->SetScore(0);
    map->Select(Vec2(1, 1));
    map->Select(Vec2(1, 2));
    run(0.5);
    EXPECT_EQ(GameStatic::CurrentScore, 10 + 5000);
    EXPECT_FALSE(engine.find("NextButton")) << "nothing after the last level";
    // Winning the last level ends the game for good: there is nothing to continue, and the total
    // of 5010 goes to the high score.
    EXPECT_FALSE(Save::canContinue());
    EXPECT_EQ(Save::getHighScore(), 5010);
}

// Points past the largest 32-bit score are not counted: the score stops there
// and is saved as it stands, never wrapped to a negative one.
TEST_F(TurnFlowTest, TheScoreStopsAtTheLargest32BitValue) {
    // remain is the time left on a 720-second bar, clears tells whether the one pair played
    // empties the board, and key is where the score must end up in the store.
    struct Case { const char* name; int32_t score; int32_t level; float remain; bool clears; const char* key; };
    // Each case passes the limit at a different addition. The first adds 10 to the limit itself.
    // The second reaches INT32_MAX - 5 with the pair and goes over with the time bonus. The third
    // reaches INT32_MAX - 4980, so the 5000 bonus would land 20 too high.
    const Case cases[] = {
        {"a pair, then the board is saved", INT32_MAX, 5, 500, false, "current_score"},
        {"a pair and the time bonus", INT32_MAX - 15, 5, 720, true, "current_score"},
        {"the victory bonus", INT32_MAX - 4990, 300, 100, true, "high_score"},
    };
    for (const Case& c : cases) {
        // SetUp has already opened a board, so it is closed first. Every case then starts on a new
        // one, free of the result popup or the score of the case before.
        closeBoard();
        openBoard();
        map->logicLevel->setLevel(c.level);
        GameStatic::CurrentScore = c.score;
        map->logicLevel->SetScore(c.score);
        map->timeBar->startBar(720, c.remain);
        // With four tiles a pair is left after the first one goes, so the level plays on and the
        // score is saved along with the board instead of by a result.
        if (c.clears) onlyTiles({Vec2(1, 1), Vec2(1, 2)}, 3);
        else onlyTiles({Vec2(1, 1), Vec2(1, 2), Vec2(1, 3), Vec2(1, 4)}, 3);
        map->Select(Vec2(1, 1));
        map->Select(Vec2(1, 2));
        run(0.7);
        EXPECT_EQ(map->mapState, c.clears ? MapState::result : MapState::playing) << c.name;
        EXPECT_EQ(GameStatic::CurrentScore, INT32_MAX) << c.name;
        EXPECT_EQ(store->getInt(c.key), INT32_MAX) << c.name;
    }
}

TEST_F(TurnFlowTest, RunningOutOfTimeShowsTheFailPopupAndEndsTheGame) {
    EventLog events;
    // The log is a local object that the API only points to. It is taken out again right after the
    // run, ahead of the first ASSERT, because an early return would otherwise leave the API
    // pointing at a destroyed log.
    API::setAnalytics(&events);
    GameStatic::CurrentScore = 70;
    // Half a second is left on the clock, so the one-second run takes it past zero.
    map->timeBar->startBar(720, 0.5f);
    run(1.0);
    API::setAnalytics(nullptr);
    // A lost game is reported as two events of the same name, the score first and the level
    // second.
    ASSERT_EQ(events.recorded().size(), 2u);
    EXPECT_EQ(events.recorded()[0].dump(), R"({"event":"GameOver","params":{"Score":70},"types":{"Score":"int32"}})");
    EXPECT_EQ(events.recorded()[1].dump(), R"({"event":"GameOver","params":{"Level":1},"types":{"Level":"int32"}})");
    EXPECT_TRUE(shown("Fail"));
    EXPECT_EQ(map->mapState, MapState::result);
    EXPECT_TRUE(map->_isGameOver);
    EXPECT_FALSE(Save::canContinue());
    nlohmann::json log = GameStatic::GetLogLevelData();
    // Must hold before back() is called, which is undefined on an empty array.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back()["status_name"], "Fail");
    press("TryAgainButton");
    run(0.3);
    EXPECT_FALSE(shown("Fail"));
    EXPECT_FALSE(map->_isGameOver);
    EXPECT_TRUE(map->timeBar->isRunning());
}

TEST_F(TurnFlowTest, HintsSpendItemsAndPointOutAPair) {
    ItemController::setHintItem(3);
    press("HintButton");
    EXPECT_EQ(ItemController::getNumHintItem(), 2);
    EXPECT_TRUE(map->_isHinting);
    // Both positions are optional and are set only while a hint shows, so they are checked before
    // being dereferenced below.
    ASSERT_TRUE(map->HINT_POS1 && map->HINT_POS2);
    EXPECT_TRUE(map->getZorbitClass(map->HINT_POS1->R, map->HINT_POS1->C)->isHint());
    press("HintButton"); // one hint at a time
    EXPECT_EQ(ItemController::getNumHintItem(), 2);
    press("ShuffleButton"); // and no shuffle while it shows
    // The refused shuffle costs nothing: the count is still the 5 the player starts with.
    EXPECT_EQ(ItemController::getNumRandomItem(), 5);

    map->Select(*map->HINT_POS1); // a selection ends the hint
    EXPECT_FALSE(map->_isHinting);
    // Drops the tile just selected, so the next part starts with neither a hint nor a selection on
    // the board.
    map->DeSelect();

    // With no hints left the same button opens the offer instead of spending an item.
    ItemController::setHintItem(0);
    press("HintButton");
    EXPECT_TRUE(shown("RecoverLife")) << "out of hints: the offer of more";
    ASSERT_TRUE(ToastManager::instance);
    EXPECT_EQ(ToastManager::instance->infoText, "You don't have enough item! Please wait or using reward video.");
    // Ads that are not active yet: the reward comes at once, with no video.
    ASSERT_NE(API::instance(), nullptr);
    API::instance()->adsActiveTime = "2099-12-31";
    press("WatchButton");
    run(0.3);
    EXPECT_FALSE(shown("RecoverLife"));
    // The count was zero, so the reward is two hints.
    EXPECT_EQ(ItemController::getNumHintItem(), 2);
}

TEST_F(TurnFlowTest, InDebugModeTheHintPlaysThePairItself) {
    ASSERT_NE(API::instance(), nullptr);
    API::instance()->isDebugMode = true;
    ItemController::setHintItem(3);
    int remain = map->numberZorbitRemain;
    press("HintButton");
    // The flag sits on the shared API instance, so it is cleared as soon as the press is over. The
    // removal that has already begun finishes without it.
    API::instance()->isDebugMode = false;
    EXPECT_EQ(ItemController::getNumHintItem(), 3) << "no item used";
    EXPECT_FALSE(map->_isHinting);
    EXPECT_EQ(map->mapState, MapState::eating) << "the pair is being removed";
    run(0.7);
    EXPECT_EQ(map->numberZorbitRemain, remain - 2);
}

TEST_F(TurnFlowTest, TheShuffleItemIsRefusedDuringARemoval) {
    // Two separate pairs: one to be removed, and one that keeps the level going so that the second
    // shuffle press has a board to work on.
    onlyTiles({Vec2(1, 1), Vec2(1, 2), Vec2(5, 5), Vec2(5, 6)}, 3);
    map->Select(Vec2(1, 1));
    map->Select(Vec2(1, 2));
    ASSERT_EQ(map->mapState, MapState::eating);
    // The same button is pressed twice. During the removal it is refused and the count stays at 5;
    // after 0.7 s the removal is over and the press takes one item.
    press("ShuffleButton");
    EXPECT_EQ(ItemController::getNumRandomItem(), 5);
    run(0.7);
    press("ShuffleButton");
    EXPECT_EQ(ItemController::getNumRandomItem(), 4);
}

TEST_F(TurnFlowTest, ATurnThatLeavesNoPairSchedulesOneShuffle) {
    boardThatJamsAfterOnePair();
    // A failed ASSERT in the helper returns from the helper alone. Without this check the test
    // would go on with a board that was never set up.
    if (HasFatalFailure()) return;
    int shuffles = map->shufflesRun;
    map->Select(Vec2(1, 1));
    map->Select(Vec2(1, 2));
    run(0.6);
    // Exactly one more: noticing the lack of pairs over several frames must not start a second
    // shuffle.
    EXPECT_EQ(map->shufflesRun, shuffles + 1);
    EXPECT_GT(map->getNumberZorbitCanEat(), 0);
    EXPECT_FALSE(map->_isResetting);
}

TEST_F(TurnFlowTest, PausingStopsTheClockUntilResumed) {
    press("PauseButton");
    EXPECT_EQ(map->mapState, MapState::pause);
    EXPECT_TRUE(map->checking_paire);
    float t = map->timeBar->currentTime();
    float played = map->currentTime;
    // Both clocks are compared for exact equality, since during the pause not even one frame may
    // be counted.
    run(2);
    EXPECT_EQ(map->timeBar->currentTime(), t);
    EXPECT_EQ(map->currentTime, played);
    press("ResumeButton");
    run(0.5);
    EXPECT_FALSE(shown("Pause"));
    EXPECT_EQ(map->mapState, MapState::playing);
    // The bar counts down, so a smaller value shows that it is running again.
    EXPECT_LT(map->timeBar->currentTime(), t);
}

TEST_F(TurnFlowTest, ResultsRaiseTheLevelLock) {
    struct Case { int lock; int star; int level; int after; };
    // The lock moves to level + 2 only for a result with a star, and never downwards: one star on
    // level 5 lifts 3 to 7, no star leaves 3, and a lock of 9 stays because 7 is lower.
    for (Case c : {Case{3, 1, 5, 7}, Case{3, 0, 5, 3}, Case{9, 3, 5, 9}}) {
        store->setInt("level_lock", c.lock);
        map->resultBar->showResult(c.star, 100, c.level, false);
        EXPECT_EQ(store->getInt("level_lock"), c.after) << c.lock << " " << c.star << " " << c.level;
        map->resultBar->hideResult();
        // Lets the popup finish closing before the next case opens it again.
        run(0.3);
    }
}

TEST_F(TurnFlowTest, TimersAndTheClockOverACell) {
    GameObject* canvas = engine.find("Canvas");
    // The real-time countdown runs on while the game's clock stands still.
    GameObject* cdObj = engine.createObject("Countdown", canvas);
    cdObj->addComponent<RectTransform>();
    Text* cdText = cdObj->addComponent<Text>();
    TimeCountDown* cd = cdObj->addComponent<TimeCountDown>();
    cd->text = cdText;
    cd->isTimeFormat = true;
    cd->prefixTxt = "Next in ";
    step(); // started (with no time of its own set, it waits)
    bool ended = false;
    cd->StartRun(65, [&](bool) { ended = true; });
    EXPECT_EQ(cdText->text, "Next in 1m 5sec");
    // Stops the game's clock while frames go on. After 3 s the countdown reads 65 - 3 = 62, or 1m
    // 2sec, and another 63 s take it past its end.
    engine.time().setTimeScale(0);
    run(3);
    EXPECT_EQ(cdText->text, "Next in 1m 2sec");
    run(63);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(cd->isRunning());
    engine.time().setTimeScale(1);

    // The radial clock fills over its time, turns its hand, and ends off screen.
    GameObject* clockObj = engine.createObject("Clock", canvas);
    auto* place = clockObj->addComponent<RectTransform>();
    Image* fill = clockObj->addComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    GameObject* hand = engine.createObject("Hand", clockObj);
    ClockCountDown* clock = clockObj->addComponent<ClockCountDown>();
    clock->position = place;
    clock->time = fill;
    clock->direction = hand;
    bool clockEnded = false;
    // The callback is given false when the time simply runs out, hence the negation.
    clock->start(2.f, Vec2(7, 4), [&](bool timeUp) { clockEnded = !timeUp; });
    EXPECT_EQ(place->anchoredPosition, map->getUIPosition(Vec2(7, 4)));
    // The board's 180 units of width spread over the canvas's 1080, so a canvas x is six times the
    // board's x.
    EXPECT_NEAR(map->getUIPosition(Vec2(7, 4)).x, (map->POS(7, 4).x / 180.f) * 1080.f, 0.5f);
    run(1);
    // Halfway through the 2 s the picture is half full and the hand has done half of its -360
    // degrees. A frame moves them by about 0.008 and 3 degrees, so the tolerances allow for two
    // frames.
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.02f);
    EXPECT_NEAR(hand->localRotation(), -180.f, 8.f);
    run(1.2);
    EXPECT_TRUE(clockEnded);
    // The finished clock is not destroyed but parked far outside the view.
    EXPECT_EQ(clockObj->position(), (Vec3{-999, -999, 0}));

    GameObject* elapsedObj = engine.createObject("Elapsed", canvas);
    elapsedObj->addComponent<RectTransform>();
    TimeTextBar* elapsed = elapsedObj->addComponent<TimeTextBar>();
    elapsed->_text = elapsedObj->addComponent<Text>();
    run(2.5);
    // Only whole seconds count, so 2.5 s still reads 2.
    EXPECT_EQ(elapsed->GetTime(), 2);
    EXPECT_EQ(elapsed->_text->text, "2");
}

TEST(Widgets, CountingNumberAndInfoPanel) {
    Engine engine;
    GameObject* o = engine.createObject("n");
    o->addComponent<RectTransform>();
    Text* text = o->addComponent<Text>();
    text->text = "0";
    NumberIncrease* n = o->addComponent<NumberIncrease>();
    n->text = text;
    std::vector<std::string> seen;
    int done = 0;
    n->changeTo(100, [&] { ++done; });
    // Five seconds of frames, noting the text only when it differs from the last one noted. What
    // is left is the series of numbers a player sees.
    for (int i = 0; i < 60 * 5; ++i) {
        engine.frame(1.0 / 60.0);
        if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
    }
    EXPECT_EQ(seen.front(), "0");
    EXPECT_EQ(seen[1], "5");
    EXPECT_EQ(seen.back(), "100");
    // From 0 to 100 in steps of 5: 20 changes plus the starting value.
    EXPECT_EQ(seen.size(), 21u);
    EXPECT_EQ(done, 1);

    InfoBar* info = o->addComponent<InfoBar>();
    info->_text = text;
    info->SetLevel(12);
    info->SetScore(3400);
    // Setting the score writes the whole text anew and keeps the level given before.
    EXPECT_EQ(text->text, "Level\n12 \n\nScore\n3400");
}

} // namespace
