// The board's cursor on the board scene, driven by keys and gamepad buttons
// as a player drives it, and held against the taps and clicks it stands for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/board/board_cursor.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/ui/toast.h"
#include "platform/headless/recording_audio_device.h"
#include "support/board_scene.h"

using namespace engine;
using namespace game;

namespace {

// Stands where a gtest fixture would go as the base of BoardScene. That leaves Level an ordinary
// object, which one test can build afresh for each case or each way of pressing.
struct Plain {};
// The audio device outlives the engine that plays on it.
struct WithAudio {
    // Bases are built in the order listed and destroyed in reverse. WithAudio comes before
    // BoardScene in Level, so the device exists before the engine and goes after it; as a member
    // of Level it would be destroyed first.
    platform::RecordingAudioDevice audio;
};

// A fresh board of level 1 (seed 9: every level deals the same tiles), with
// the ways a player reaches it: keys, gamepad buttons, taps and clicks.
class Level : WithAudio, public testing_support::BoardScene<Plain> {
public:
    Level() {
        // The device is attached before the board opens, so sounds played while opening are
        // recorded too. Tests that compare sounds clear the record first.
        engine.setAudioDevice(&audio);
        audio.clock = [this] { return engine.time().realtimeSinceStartup(); };
        openBoard();
    }
    // The destructor body runs before the bases are destroyed, so the board closes while both the
    // engine and the audio device still exist.
    ~Level() { closeBoard(); }
    using BoardScene::engine;
    using BoardScene::map;
    using BoardScene::run;
    using BoardScene::step;
    using WithAudio::audio;

    BoardCursor* cursor() { return map->gameObject()->getComponent<BoardCursor>(); }
    GameObject* ring() { return cursor()->ring; }
    // The press and the release each get a step of their own. The engine sees the key go down in
    // one frame and up in the next, so calling this twice with one name makes two separate
    // presses.
    void key(const std::string& name) {
        engine.input().keyDown(name);
        step();
        engine.input().keyUp(name);
        step();
    }
    void pad(const std::string& name) {
        engine.input().buttonDown(name);
        step();
        engine.input().buttonUp(name);
        step();
    }
    // Goes from cell to world point, shifts it by the board's vertical offset and projects it
    // through the main camera, so the pointer lands where the tile is drawn. Down and up arrive in
    // the same frame; the two steps after them match the cost of key().
    void tap(const Vec2& cell) {
        Vec3 p = map->POS(cell.R, cell.C);
        p.y += GameConfig::ValuePositionYBottom;
        Vec3 s = engine.mainCamera()->worldToScreenPoint(p);
        engine.input().pointerDown({s.x, s.y});
        engine.input().pointerUp({s.x, s.y});
        step(2);
    }
    // Calls the button directly and sends no pointer event, so unlike tap() it doesn't hide the
    // cursor. The ASSERT leaves only this helper; the calling test carries on.
    void click(const std::string& name) {
        GameObject* o = engine.find(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<Button>()->click();
        step(2);
    }
    bool shown(const std::string& container) { return engine.find(container) != nullptr; }
    // Arrow keys, up or down first, until the cursor stands on `cell` (a full row and column on the way).
    void moveCursorTo(const Vec2& cell) {
        // On a full board the longest walk is 14 rows plus 7 columns, 21 presses, so 30 is enough
        // and still ends the loop when the cursor is stuck. The cursor must already have a cell,
        // since the body dereferences it.
        for (int i = 0; i < 30 && cursor()->cell() != Cell(cell); ++i) {
            const Vec2 at = *cursor()->cell();
            key(at.R < cell.R ? "Up" : at.R > cell.R ? "Down" : at.C < cell.C ? "Right" : "Left");
        }
        ASSERT_EQ(cursor()->cell(), Cell(cell));
    }
    // Keeps the clip names in the order played and drops everything else, so runs that take
    // different numbers of frames can be compared.
    std::vector<std::string> oneShots() const {
        std::vector<std::string> out;
        for (const auto& e : audio.events())
            if (e.kind == platform::RecordingAudioDevice::Event::Kind::OneShot) out.push_back(e.clip);
        return out;
    }
    // Flattens the inner cells row by row from row 1, so cell r,c sits at index (r - 1) * 8 + (c -
    // 1).
    std::vector<int32_t> board() const {
        std::vector<int32_t> out;
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c) out.push_back(map->MAP.at(r, c));
        return out;
    }
    // Sets the tile at `cell` to `kind`.
    void setKind(const Vec2& cell, int32_t kind) {
        map->changeZorbit(map->getZorbitClass(cell.R, cell.C), kind, cell);
        // The kinds have changed, so the possible moves are counted again; otherwise the map would
        // keep the count made for the old tiles.
        map->getNumberZorbitCanEat();
    }
};

std::string text(const Cell& c) { return c ? c->key() : "none"; }

// The world point the ring stands on equals where the cell's tile is drawn.
void expectRingOn(Level& level, const Vec2& cell) {
    GameObject* ring = level.ring();
    ASSERT_TRUE(ring->activeSelf());
    Vec3 tile = level.map->getZorbit(cell.R, cell.C)->position();
    EXPECT_FLOAT_EQ(ring->position().x, tile.x) << cell.key();
    EXPECT_FLOAT_EQ(ring->position().y, tile.y) << cell.key();
}

TEST(BoardCursor, TheFirstPressOnlyShowsTheCursorOnTheTopLeftTile) {
    struct Case {
        const char* name;
        bool gamepad;
        const char* first;
    };
    for (Case c : {Case{"an arrow", false, "Down"}, Case{"Enter", false, "Return"}, Case{"Space", false, "Space"},
                   Case{"the D-pad", true, "Right"}, Case{"A", true, "A"}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a new level, because only the press that shows a hidden cursor is
        // swallowed.
        Level level;
        EXPECT_FALSE(level.cursor()->shown());
        EXPECT_FALSE(level.ring()->activeSelf()) << "hidden until a key or button";
        level.step(10);
        c.gamepad ? level.pad(c.first) : level.key(c.first);
        EXPECT_TRUE(level.cursor()->shown());
        EXPECT_EQ(level.cursor()->cell(), Cell(Vec2(15, 1))) << "the top row on screen, its leftmost tile";
        EXPECT_FALSE(level.map->POS1) << "nothing selected by the press that showed it";
        expectRingOn(level, Vec2(15, 1));
        // From 15,1 two presses down reach row 13 and two to the right reach column 3. Arrow,
        // letter and gamepad button are mixed to show that they all drive the same cursor.
        level.key("Down");
        level.key("S");
        level.pad("Right");
        level.key("D");
        EXPECT_EQ(level.cursor()->cell(), Cell(Vec2(13, 3)));
        expectRingOn(level, Vec2(13, 3));
    }
}

TEST(BoardCursor, EnterOnTheCursorsCellIsATapThere) {
    struct Trace {
        std::vector<std::string> selections, sounds;
        std::vector<int32_t> board;
        int32_t score = 0, pairs = 0;
        Cell cursor;
    };
    // Two of a kind at 15,1 and 15,2 and another kind at 15,3: pick and drop
    // one, pick it again, a mismatch, then the pair.
    const Vec2 p(15, 1), q(15, 2), other(15, 3);
    // Plays the same six presses on a fresh level, by keys or by taps, and returns what they left
    // behind. The level is local, so the first run is torn down before the second begins.
    auto play = [&](bool byKeys) {
        Trace t;
        Level level;
        level.setKind(q, level.map->MAP.at(p));
        // If the deal put the pair's kind at 15,3 as well, it moves on by one, modulo 36, so that
        // the fourth press is sure to be a mismatch.
        if (level.map->MAP.at(other) == level.map->MAP.at(p)) level.setKind(other, (level.map->MAP.at(p) + 1) % 36);
        level.audio.clear();
        // This press only shows the cursor, on 15,1. Without it moveCursorTo() would have no cell
        // to start from.
        if (byKeys) level.key("Right");
        const Vec2 presses[] = {p, p, p, other, p, q};
        for (const Vec2& cell : presses) {
            if (byKeys) {
                level.moveCursorTo(cell);
                // Compares addresses to find the last press, so that Space gets a turn as well as
                // Return. It works because the loop variable is a reference into the array; a copy
                // would never match.
                level.key(&cell == &presses[5] ? "Space" : "Return");
            } else {
                level.tap(cell);
            }
            // Read right after the press, before time runs on, so the last entry can still catch
            // both tiles chosen.
            t.selections.push_back(text(level.map->POS1) + " " + text(level.map->POS2));
            level.run(0.3);
        }
        // Gives the removal time to finish before the board, score and sounds are read.
        level.run(0.6);
        t.sounds = level.oneShots();
        t.board = level.board();
        // CurrentScore is static and shared by all levels, so it is copied into the trace before
        // another level can write to it.
        t.score = GameStatic::CurrentScore;
        t.pairs = level.map->pairsRemoved;
        t.cursor = level.cursor()->cell();
        if (byKeys) expectRingOn(level, Vec2(15, 3));
        return t;
    };
    Trace taps = play(false), keys = play(true);
    EXPECT_EQ(keys.selections, taps.selections);
    EXPECT_EQ(keys.sounds, taps.sounds);
    EXPECT_EQ(keys.board, taps.board);
    EXPECT_EQ(keys.score, taps.score);
    EXPECT_EQ(keys.pairs, taps.pairs);
    // What the taps did, so the two agree on a real turn.
    EXPECT_EQ(taps.selections, (std::vector<std::string>{"15_1 none", "none none", "15_1 none", "none none",
                                                         "15_1 none", "15_1 15_2"}));
    // Six presses give seven sounds: the mismatch plays its own sound instead of "select", and the
    // matching press plays "eat" and then "eat_1".
    EXPECT_EQ(taps.sounds, (std::vector<std::string>{"select", "deSelect", "select", "sound_cant_move", "select",
                                                     "eat", "eat_1"}));
    EXPECT_EQ(taps.pairs, 1);
    EXPECT_EQ(taps.board[(15 - 1) * 8], BoardGrid::Empty) << "15,1";
    EXPECT_EQ(taps.board[(15 - 1) * 8 + 1], BoardGrid::Empty) << "15,2";
    // The cursor stood on 15,2 when that tile went. 15,3 and 14,2 are both one cell away, and the
    // higher row wins the tie.
    EXPECT_EQ(keys.cursor, Cell(Vec2(15, 3))) << "off the removed tile, onto the nearest one";
}

// What a press of hint, shuffle or pause leaves behind.
struct Outcome {
    int32_t hints = 0, shuffles = 0;
    bool hinting = false, paused = false, offered = false;
    std::vector<int32_t> board;
    std::vector<std::string> sounds;
    std::string toast;
    // The defaulted comparison takes in every field, new ones included. The printer below is
    // written by hand and leaves out the board, so a failure in the board alone prints two
    // outcomes that look alike.
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Outcome& x) {
    o << "hints " << x.hints << ", shuffles " << x.shuffles << (x.hinting ? ", hinting" : "") << (x.paused ? ", paused" : "")
      << (x.offered ? ", offered" : "") << ", toast \"" << x.toast << "\", sounds";
    for (const auto& s : x.sounds) o << " " << s;
    return o;
}

Outcome outcomeOf(Level& level) {
    Outcome o;
    o.hints = ItemController::getNumHintItem();
    o.shuffles = ItemController::getNumRandomItem();
    o.hinting = level.map->_isHinting;
    // Paused means both the popup and the map's own state; either one alone does not count.
    o.paused = level.shown("Pause") && level.map->mapState == MapState::pause;
    o.offered = level.shown("RecoverLife");
    o.board = level.board();
    o.sounds = level.oneShots();
    o.toast = ToastManager::instance ? ToastManager::instance->infoText : "";
    return o;
}

TEST(BoardCursor, HintShuffleAndPauseKeysAndTheWayBackAreClicksOfTheirButtons) {
    struct Case {
        const char* name;
        const char* key;
        const char* pad;
        const char* button;
        int hints, shuffles; // the items to start with
    };
    const Case cases[] = {
        {"hint", "H", "X", "HintButton", 5, 5},
        {"hint, none left: the video offer", "H", "X", "HintButton", 0, 5},
        {"shuffle", "R", "Y", "ShuffleButton", 5, 5},
        {"shuffle, none left: the video offer", "R", "Y", "ShuffleButton", 5, 0},
        {"pause", "P", "Start", "PauseButton", 5, 5},
        {"the way back pauses", "Escape", "B", "PauseButton", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Way 0 is the button click, 1 the key and 2 the gamepad. Each starts from a fresh level
        // with the same items, takes two steps for the press and then runs 0.5 s, so the outcomes
        // can be compared field by field.
        auto press = [&](int way) {
            Level level;
            ItemController::setHintItem(c.hints);
            ItemController::setRandomItem(c.shuffles);
            level.step();
            level.audio.clear();
            Outcome before = outcomeOf(level);
            if (way == 0) level.click(c.button);
            if (way == 1) level.key(c.key);
            if (way == 2) level.pad(c.pad);
            level.run(0.5);
            Outcome after = outcomeOf(level);
            // Only the click has to prove that it changed something. The other two are held equal
            // to it, so they cannot pass by doing nothing.
            if (way == 0) {
                EXPECT_FALSE(after == before) << "the click did something: " << after;
            }
            return after;
        };
        Outcome clicked = press(0);
        EXPECT_EQ(press(1), clicked) << "key " << c.key;
        EXPECT_EQ(press(2), clicked) << "gamepad " << c.pad;
    }
}

TEST(BoardCursor, NothingMovesOrActsWhileAPopupIsOpen) {
    struct Case {
        const char* name;
        const char* container;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*open)(Level&);
    };
    const Case cases[] = {
        {"pause", "Pause", [](Level& l) { l.key("P"); }},
        {"the settings drawer", "Settings",
         [](Level& l) {
             l.click("PauseButton");
             l.click("SettingsButton");
         }},
        {"the item offer", "RecoverLife",
         [](Level& l) {
             ItemController::setHintItem(0);
             l.key("H");
         }},
        {"the win popup", "Win",
         [](Level& l) {
             // Clears everything but 15,1 and 15,2 and makes those two a pair. The cursor already
             // stands on 15,2, so Return picks it, Left moves to 15,1 and the second Return
             // removes the last pair, which wins the level.
             for (int r = 1; r <= 15; ++r)
                 for (int c = 1; c <= 8; ++c)
                     if (!(r == 15 && c <= 2)) l.map->RemoveZorbit(Vec2(r, c));
             l.setKind(Vec2(15, 2), l.map->MAP.at(15, 1));
             l.key("Return");
             l.key("Left");
             l.key("Return");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.key("Right");
        level.key("Right"); // on 15,2
        c.open(level);
        level.run(0.5);
        ASSERT_TRUE(level.shown(c.container));
        const Cell at = level.cursor()->cell();
        // Some cases have these popups open already, so their state is remembered and compared
        // rather than expected to be closed. That catches P closing the pause as well as a key
        // opening a second popup.
        const bool wasPaused = level.shown("Pause"), wasOffered = level.shown("RecoverLife");
        const auto board = level.board();
        const int32_t hints = ItemController::getNumHintItem(), shuffles = ItemController::getNumRandomItem();
        // Arrows move the popup's focus and Enter would press its button: the
        // board's own keys, and moves, must not reach the board.
        for (const char* k : {"Right", "Down", "Left", "Up", "H", "R", "P"}) level.key(k);
        for (const char* b : {"Down", "X", "Y", "Start"}) level.pad(b);
        level.run(0.5);
        EXPECT_TRUE(level.shown(c.container)) << "still open";
        EXPECT_FALSE(level.ring()->activeSelf()) << "no ring over a popup";
        EXPECT_EQ(level.cursor()->cell(), at);
        EXPECT_FALSE(level.map->POS1);
        EXPECT_EQ(level.board(), board);
        EXPECT_EQ(ItemController::getNumHintItem(), hints);
        EXPECT_EQ(ItemController::getNumRandomItem(), shuffles);
        EXPECT_EQ(level.shown("Pause"), wasPaused);
        EXPECT_EQ(level.shown("RecoverLife"), wasOffered);
    }
    // Closed again, the keys reach the board.
    Level level;
    // The first Right only shows the cursor on 15,1, and the one pressed during the pause must be
    // lost. After resuming, one Right reaches 15,2, which also shows that the popup had not put
    // the cursor back to its hidden state.
    level.key("Right");
    level.key("P");
    level.key("Right");
    level.click("ResumeButton");
    level.run(0.5);
    ASSERT_FALSE(level.shown("Pause"));
    EXPECT_EQ(level.cursor()->cell(), Cell(Vec2(15, 1)));
    level.key("Right");
    EXPECT_EQ(level.cursor()->cell(), Cell(Vec2(15, 2)));
    EXPECT_TRUE(level.ring()->activeSelf());
}

TEST(BoardCursor, APointerPressHidesItAndTheNextKeyShowsItWhereItWas) {
    Level level;
    level.key("Right");
    level.key("Right");
    level.key("Right");
    ASSERT_EQ(level.cursor()->cell(), Cell(Vec2(15, 3)));
    // The tap lands far from the cursor, so the test can tell the cell the cursor remembers from
    // the cell that was tapped.
    level.tap(Vec2(10, 4));
    EXPECT_FALSE(level.cursor()->shown());
    EXPECT_FALSE(level.ring()->activeSelf());
    EXPECT_EQ(level.map->POS1, Vec2(10, 4)) << "the tap itself selects";
    level.pad("Right");
    EXPECT_TRUE(level.cursor()->shown());
    EXPECT_EQ(level.cursor()->cell(), Cell(Vec2(15, 3))) << "shown again, not moved";
    expectRingOn(level, Vec2(15, 3));
    level.key("Right");
    EXPECT_EQ(level.cursor()->cell(), Cell(Vec2(15, 4)));
    // A wheel turn counts as the pointer too.
    level.engine.input().wheel({270, 480}, {0, 1});
    level.step();
    EXPECT_FALSE(level.ring()->activeSelf());
}

} // namespace
