// Level 1 won from the keyboard alone: the built program, headless, plays a
// script of arrow keys and Enter (no taps, no button presses) planned from
// the board it deals, and the store shows the win.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/board/board_grid.h"
#include "game/board/cursor_step.h"
#include "game/board/move_count.h"
#include "support/app_run.h"

using namespace game;
using namespace testing_support;

namespace {

// A saved board ("map_data" rows 1 to 15, columns 1 to 8, kinds as text) as a grid.
BoardGrid gridOf(const nlohmann::json& saved) {
    BoardGrid grid(17, 10);
    const nlohmann::json& rows = saved["map_data"];
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c) {
            const nlohmann::json& v = rows[std::to_string(r)][std::to_string(c)];
            grid.set(r, c, v.is_string() ? std::stoi(v.get<std::string>()) : v.get<int>());
        }
    return grid;
}

// The fewest arrow keys that take the cursor from one tile to another, by the
// game's own rule of where a step lands; none when the target cannot be reached.
std::optional<std::vector<const char*>> keysBetween(const BoardGrid& grid, const Vec2& from, const Vec2& to) {
    struct Step {
        CursorStep step;
        const char* key;
    };
    static const Step steps[] = {{CursorStep::Up, "Up"}, {CursorStep::Down, "Down"}, {CursorStep::Left, "Left"},
                                 {CursorStep::Right, "Right"}};
    auto id = [&](const Vec2& v) { return v.R * grid.cols() + v.C; };
    std::map<int, std::pair<Vec2, const char*>> cameFrom; // cell -> (previous cell, key)
    std::deque<Vec2> queue{from};
    cameFrom.emplace(id(from), std::make_pair(from, nullptr));
    while (!queue.empty()) {
        Vec2 at = queue.front();
        queue.pop_front();
        if (at == to) break;
        for (const Step& s : steps) {
            Vec2 next = nextCursorCell(grid, at, s.step);
            if (cameFrom.count(id(next))) continue;
            cameFrom.emplace(id(next), std::make_pair(at, s.key));
            queue.push_back(next);
        }
    }
    if (!cameFrom.count(id(to))) return std::nullopt;
    std::vector<const char*> keys;
    for (Vec2 v = to; !(v == from);) {
        const auto& [previous, key] = cameFrom.at(id(v));
        keys.insert(keys.begin(), key);
        v = previous;
    }
    return keys;
}

struct Plan {
    std::string script;
    int pairs = 0;
};

// Keys that take pairs off `grid` until it has no playable pair left: the
// first key shows the cursor, then for each pair, the nearest one first, the
// arrows to one tile, Enter, the arrows to its twin, Enter, and the wait
// while the pair goes. The cursor keeps to the nearest tile after each pair.
Plan planPairs(BoardGrid grid, bool gamepad = false) {
    Plan plan;
    std::ostringstream out;
    // The same moves from a gamepad: its D-pad and A.
    auto press = [&](const char* key) {
        std::string k = key;
        if (gamepad) out << "button " << (k == "Return" ? "A" : k) << "\n";
        else out << "key " << k << "\n";
    };
    out << "wait 0.5\n";
    press("Right");
    Cell cursor = firstCursorCell(grid);
    while (cursor) {
        PathRecord record;
        MoveCount moves;
        getNumberZorbitCanEat(grid, record, moves);
        std::optional<std::vector<const char*>> best;
        Vec2 picked = *cursor, twin = *cursor;
        for (size_t i = 0; i < moves.listZorbitCanEat1.size(); ++i) {
            const Vec2 a = moves.listZorbitCanEat1[i], b = moves.listZorbitCanEat2[i];
            for (auto [first, second] : {std::make_pair(a, b), std::make_pair(b, a)}) {
                auto toFirst = keysBetween(grid, *cursor, first), toSecond = keysBetween(grid, first, second);
                if (!toFirst || !toSecond) continue;
                std::vector<const char*> keys = *toFirst;
                keys.push_back("Return");
                keys.insert(keys.end(), toSecond->begin(), toSecond->end());
                keys.push_back("Return");
                if (!best || keys.size() < best->size()) {
                    best = keys;
                    picked = first;
                    twin = second;
                }
            }
        }
        if (!best) break;
        for (const char* k : *best) press(k);
        out << "wait 0.6\n";
        grid.set(picked, BoardGrid::Empty);
        grid.set(twin, BoardGrid::Empty);
        ++plan.pairs;
        cursor = settledCursorCell(grid, twin);
    }
    // A board left without a pair shuffles itself; the next run goes on from it.
    out << "wait 1\nquit\n";
    plan.script = out.str();
    return plan;
}

class CursorRun : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        adsWithoutFill();
    }
};

TEST_F(CursorRun, ArrowKeysAndEnterAloneWinLevelOne) {
    // The board seed 6 deals for level 1, as the lab deals it.
    nlohmann::json dealt = labJson("deal --level 1 --seed 6");
    ASSERT_TRUE(dealt.is_object());
    BoardGrid grid = gridOf(dealt);
    int pairs = 0;
    nlohmann::json store;
    for (int run = 0; run < 8 && pairs < 60; ++run) {
        Plan plan = planPairs(grid);
        ASSERT_GT(plan.pairs, 0) << "run " << run << ": a board with a pair to take";
        std::string script = file("keys" + std::to_string(run) + ".txt", plan.script);
        RunResult r = runApp(std::string(run == 0 ? "--new-game --seed 6" : "--continue") +
                             " --headless --size 360x640 --script \"" + script + "\" " + dataDir());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        pairs += plan.pairs;
        store = storeOf(dir / "data");
        ASSERT_TRUE(store.is_object());
        if (pairs < 60) {
            // Stuck: the game shuffled the rest and saved it.
            nlohmann::json saved = nlohmann::json::parse(store["map_data"].get<std::string>(), nullptr, false);
            ASSERT_TRUE(saved.is_object()) << "run " << run << " left no board after " << pairs << " pairs";
            grid = gridOf(saved);
            int tiles = 0;
            for (int r = 1; r <= 15; ++r)
                for (int c = 1; c <= 8; ++c) tiles += !grid.isEmpty(r, c);
            ASSERT_EQ(tiles, 120 - 2 * pairs) << "run " << run << ": every planned pair went";
        }
    }
    ASSERT_EQ(pairs, 60) << "all 120 tiles";
    EXPECT_GE(store.value("number_star_level1", 0), 1) << "level 1's stars";
    EXPECT_GT(store.value("best_score1", 0), 600) << "sixty pairs and the time bonus";
    EXPECT_EQ(store["level_lock"], 3) << "level 2 is open";
    EXPECT_EQ(store["current_level"], 2) << "Continue takes up level 2";
    EXPECT_EQ(store["map_data"], "") << "dealt afresh";
}

// From a fresh start on the menu to level 1 won, all by keys or all by
// gamepad buttons: the first start's card, level 1's popup, Play, and every
// pair. The seed is the first whose deal the plan clears without the board
// ever running out of pairs, so no shuffle comes in between.
class MenuToWin : public CursorRun, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuToWin, LevelOneIsWonFromTheMenuWithoutAPointer) {
    const bool gamepad = GetParam();
    std::optional<Plan> plan;
    int seed = 0;
    for (int s = 1; s <= 40 && !plan; ++s) {
        nlohmann::json dealt = labJson("deal --level 1 --seed " + std::to_string(s));
        ASSERT_TRUE(dealt.is_object());
        Plan p = planPairs(gridOf(dealt), gamepad);
        if (p.pairs == 60) {
            plan = p;
            seed = s;
        }
    }
    ASSERT_TRUE(plan) << "no seed up to 40 deals a board the plan clears in one go";
    const std::string confirm = gamepad ? "button A\n" : "key Return\n";
    // The card's focus shown, the card closed, level 1's popup, Play; then the board.
    std::string script = "wait 0.5\n" + confirm + confirm + "wait 0.5\n" + confirm + "wait 0.5\n" + confirm + "wait 3\n" +
                         plan->script;
    ASSERT_EQ(script.find("tap "), std::string::npos);
    ASSERT_EQ(script.find("press "), std::string::npos);
    ASSERT_EQ(script.find(gamepad ? "key " : "button "), std::string::npos);
    RunResult r = runApp("--headless --seed " + std::to_string(seed) + " --script \"" +
                         file("menu-to-win.txt", script) + "\" " + dataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json store = storeOf(dir / "data");
    ASSERT_TRUE(store.is_object());
    EXPECT_GE(store.value("number_star_level1", 0), 1) << "level 1's stars";
    EXPECT_GT(store.value("best_score1", 0), 600) << "sixty pairs and the time bonus";
    EXPECT_EQ(store["level_lock"], 3) << "level 2 is open";
    EXPECT_EQ(store["current_level"], 2);
    EXPECT_EQ(store["how_to_play_seen"], 1) << "the card was closed by a key";
}

INSTANTIATE_TEST_SUITE_P(KeyboardAndGamepad, MenuToWin, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Gamepad" : "Keyboard"); });

} // namespace
