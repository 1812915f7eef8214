/*
 * Checks how a board gets its tiles and how it is kept playable. buildKindList makes the list of
 * kinds, and fillBoard empties it into the inner cells through a draw that favours the front of
 * the list at low levels. getNumberZorbitCanEat then lists the pairs that can go, and
 * shuffleUntilPlayable moves the tiles about until there is at least one. Random numbers come in
 * as functions, so a test can pass a seeded generator or a constant zero and know what to expect.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/random.h"
#include "game/board/board_deal.h"
#include "game/board/move_count.h"
#include "game/board_fixture.h"

using namespace game;
using testing_support::boardWith;

namespace {

TEST(LevelBiasedDraw, EachLevelBandDrawsFromItsShareOfTheList) {
    struct Case { int level; size_t n; double u; int index; };
    // Levels below 20 draw from the first 60% of the list, levels 20 to 39 from the first 80%, and
    // later ones from all of it. With 120 entries and u just under 1 that gives 71, 95 and 119,
    // the last index of each share. The result is cut down to a whole number: level 1 with 5
    // entries and u = 0.5 gives 0.5 * 3 = 1.5, so index 1.
    const Case cases[] = {
        {10, 5, 0.0, 0},     {10, 5, 0.999999, 2}, {1, 5, 0.5, 1},      {19, 120, 0.999999, 71},
        {20, 120, 0.999999, 95}, {25, 5, 0.999999, 3}, {39, 10, 0.5, 4},  {40, 120, 0.999999, 119},
        {40, 5, 0.999999, 4},  {300, 7, 0.5, 3},     {300, 1, 0.9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelBiasedIndex(c.level, c.n, c.u), c.index) << "level " << c.level << " n " << c.n << " u " << c.u;
}

TEST(LevelBiasedDraw, RandomListTakesEveryEntryOnce) {
    std::vector<int> list{1, 2, 3, 4, 5, 6};
    engine::Random rnd(5);
    std::vector<int> drawn = getRandomList(list, 50, [&] { return static_cast<double>(rnd.value()); });
    // Drawing takes entries out of the caller's list, so a caller who still needs it must pass a
    // copy.
    EXPECT_TRUE(list.empty());
    std::multiset<int> seen(drawn.begin(), drawn.end());
    EXPECT_EQ(seen, (std::multiset<int>{1, 2, 3, 4, 5, 6}));
    std::vector<int> again{7, 8, 9};
    EXPECT_EQ(getRandomList(again, 3, [] { return 0.0; }), (std::vector<int>{7, 8, 9})) << "u = 0 keeps the order";
}

TEST(Deal, StandardBoardHoldsEveryKindInItsCountWithTheRingEmpty) {
    // Two of each of the 36 kinds make 72 tiles; the other 48 go out in twos to the first 24
    // kinds. Those end with four tiles and the last 12 with two, 96 + 24 = 120. The counts stay
    // even, so every tile has a partner.
    KindList kinds = buildKindList(120, 36);
    ASSERT_TRUE(kinds.ok);
    EXPECT_EQ(kinds.missing, 0);
    ASSERT_EQ(kinds.kinds.size(), 120u);
    // One level from each band of the biased draw: the band may change where tiles land, but never
    // how many of each kind there are.
    for (int level : {1, 25, 77}) {
        std::vector<int32_t> list = kinds.kinds;
        // The 17 by 10 grid is the 15 by 8 playing field with a ring of one cell around it, which
        // dealing must leave empty.
        BoardGrid g(17, 10);
        engine::Random rnd(static_cast<uint64_t>(level));
        int placed = 0;
        fillBoard(g, list, level, [&] { return static_cast<double>(rnd.value()); },
                  [&](int32_t, int32_t r, int32_t c) {
                      ++placed;
                      EXPECT_TRUE(g.isInner(r, c));
                  },
                  nullptr);
        EXPECT_EQ(placed, 120);
        EXPECT_TRUE(list.empty());
        std::map<int, int> counts;
        for (int r = 0; r < 17; ++r)
            for (int c = 0; c < 10; ++c) {
                if (!g.isInner(r, c)) EXPECT_TRUE(g.isEmpty(r, c)) << r << "," << c;
                else counts[g.at(r, c)]++;
            }
        ASSERT_EQ(counts.size(), 36u);
        for (auto [kind, n] : counts) EXPECT_EQ(n, kind < 24 ? 4 : 2) << "kind " << kind << " level " << level;
    }
}

// Zero picks index 0 whatever share the level allows, so all three levels deal the same board. It
// shows the fill order: row 15 first, left to right, down to row 1, which gets the last eight
// entries.
TEST(Deal, ASourceThatAlwaysGivesZeroTakesTheListInOrder) {
    for (int level : {1, 30, 200}) {
        KindList kinds = buildKindList(120, 36);
        BoardGrid g(17, 10);
        std::vector<std::string> log;
        fillBoard(g, kinds.kinds, level, [] { return 0.0; }, nullptr, [&](const std::string& l) { log.push_back(l); });
        std::vector<int> top, bottom;
        for (int c = 1; c <= 8; ++c) {
            top.push_back(g.at(15, c));
            bottom.push_back(g.at(1, c));
        }
        EXPECT_EQ(top, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
        EXPECT_EQ(bottom, (std::vector<int>{32, 32, 33, 33, 34, 34, 35, 35}));
        ASSERT_EQ(log.size(), 120u);
        EXPECT_EQ(log[0], "Random Map Zorbit R : 0");
    }
}

TEST(Deal, KindListsForOtherBoardSizes) {
    KindList small = buildKindList(74, 36); // m = 1: one kind four times, 35 kinds twice
    EXPECT_TRUE(small.ok);
    EXPECT_EQ(small.kinds.size(), 74u);
    EXPECT_EQ(std::count(small.kinds.begin(), small.kinds.end(), 0), 4);
    EXPECT_EQ(std::count(small.kinds.begin(), small.kinds.end(), 1), 2);
    KindList odd = buildKindList(73, 36); // one short: odd, refused
    EXPECT_FALSE(odd.ok);
    EXPECT_EQ(odd.missing, 1);
}

// A pair rising to the left, such as 2,5 and 5,2, is listed from both ends, so `count` can be
// higher than the number of different pairs. Zero still means that no move is left.
TEST(MoveCount, ListsPairsInBoardOrderWithTheirDoubles) {
    struct Case { const char* name; BoardGrid grid; int count; std::vector<std::pair<Vec2, Vec2>> pairs; };
    const Case cases[] = {
        {"rising to the right: once", boardWith({{2, 2, 3}, {5, 5, 3}}), 1, {{Vec2(2, 2), Vec2(5, 5)}}},
        {"rising to the left: twice", boardWith({{2, 5, 3}, {5, 2, 3}}), 2,
         {{Vec2(2, 5), Vec2(5, 2)}, {Vec2(5, 2), Vec2(2, 5)}}},
        {"one row: once", boardWith({{4, 1, 0}, {4, 8, 0}}), 1, {{Vec2(4, 1), Vec2(4, 8)}}},
        {"kinds apart", boardWith({{1, 1, 0}, {1, 2, 1}, {1, 3, 0}, {2, 2, 1}}), 2,
         {{Vec2(1, 1), Vec2(1, 3)}, {Vec2(1, 2), Vec2(2, 2)}}},
        {"walled in: none", testing_support::fullBoardWith({{5, 4, 3}, {7, 4, 3}}), 0, {}},
    };
    for (const Case& c : cases) {
        PathRecord record;
        MoveCount m;
        getNumberZorbitCanEat(c.grid, record, m);
        EXPECT_EQ(m.count, c.count) << c.name;
        ASSERT_EQ(m.listZorbitCanEat1.size(), c.pairs.size()) << c.name;
        for (size_t k = 0; k < c.pairs.size(); ++k) {
            EXPECT_EQ(m.listZorbitCanEat1[k], c.pairs[k].first) << c.name << " pair " << k;
            EXPECT_EQ(m.listZorbitCanEat2[k], c.pairs[k].second) << c.name << " pair " << k;
        }
        // Counting tries out paths but must leave none in the record.
        EXPECT_TRUE(record.lPath.empty());
    }
    // The remain count and the last pair tested, playable or not.
    BoardGrid g = testing_support::fullBoardWith({{5, 4, 3}, {7, 4, 3}});
    PathRecord record;
    MoveCount m;
    getNumberZorbitCanEat(g, record, m);
    EXPECT_EQ(m.numberZorbitRemain, 120);
    // The hint positions name the last pair tested even though it is walled in. Only `count` tells
    // whether there is a move.
    EXPECT_EQ(m.HINT_POS1, Vec2(5, 4));
    EXPECT_EQ(m.HINT_POS2, Vec2(7, 4));
}

TEST(Shuffle, KeepsTheOccupiedCellsAndEndsPlayable) {
    // Two A tiles walled in by tiles of unique kinds: no move at all.
    BoardGrid g = boardWith({{5, 4, 0}, {6, 4, 1}, {7, 4, 0}, {5, 3, 2}, {5, 5, 3}, {7, 3, 4}, {7, 5, 5}});
    PathRecord record;
    MoveCount m;
    getNumberZorbitCanEat(g, record, m);
    ASSERT_EQ(m.count, 0);
    std::vector<Vec2> before = occupiedCells(g);
    std::multiset<int> kindsBefore;
    for (auto& v : before) kindsBefore.insert(g.at(v));
    engine::Random rnd(3);
    int32_t attempts = 0;
    int moved = 0;
    ShuffleHooks hooks;
    // Compared as sets, because the same cells come back in a different order once the tiles have
    // moved.
    hooks.move = [&](const std::vector<Vec2>& from, const std::vector<Vec2>& to, const std::vector<int32_t>&) {
        std::set<std::pair<int, int>> a, b;
        for (auto& v : from) a.insert({v.R, v.C});
        for (auto& v : to) b.insert({v.R, v.C});
        EXPECT_EQ(a, b) << "tiles only trade places";
        ++moved;
    };
    ShuffleEnd end = shuffleUntilPlayable(g, 60, [&] { return static_cast<double>(rnd.value()); }, attempts, record, m, hooks);
    EXPECT_EQ(end, ShuffleEnd::Playable);
    EXPECT_GT(m.count, 0);
    // The move hook runs once per attempt, the successful one included.
    EXPECT_EQ(attempts, moved);
    EXPECT_EQ(occupiedCells(g), before);
    std::multiset<int> kindsAfter;
    for (auto& v : occupiedCells(g)) kindsAfter.insert(g.at(v));
    EXPECT_EQ(kindsAfter, kindsBefore);
}

TEST(Shuffle, GivesUpAfterFiveHundredAttemptsAndNeedsTwoTiles) {
    // Four tiles of four kinds can never pair up, so every attempt fails and only the limit ends
    // the shuffle.
    BoardGrid distinct = boardWith({{1, 1, 0}, {1, 3, 1}, {2, 5, 2}, {9, 9 - 1, 3}});
    PathRecord record;
    MoveCount m;
    engine::Random rnd(1);
    auto u = [&] { return static_cast<double>(rnd.value()); };
    int32_t attempts = 0;
    int failed = 0;
    ShuffleHooks hooks;
    hooks.afterFailedAttempt = [&] { ++failed; };
    EXPECT_EQ(shuffleUntilPlayable(distinct, 1, u, attempts, record, m, hooks), ShuffleEnd::GaveUp);
    // The counter ends one above the number of hook calls: it reaches 501 and the shuffle gives up
    // without calling afterFailedAttempt again.
    EXPECT_EQ(attempts, 501);
    EXPECT_EQ(failed, 500);

    BoardGrid lonely = boardWith({{3, 3, 7}});
    // Cleared because the last call left 501 here. A single tile is turned away before the first
    // attempt, so the counter must stay at 0.
    attempts = 0;
    EXPECT_EQ(shuffleUntilPlayable(lonely, 1, u, attempts, record, m, hooks), ShuffleEnd::TooFewTiles);
    EXPECT_EQ(attempts, 0);
    EXPECT_TRUE(hasFewerThanTwoTiles(lonely));
    EXPECT_TRUE(hasFewerThanTwoTiles(BoardGrid(17, 10)));
    EXPECT_FALSE(hasFewerThanTwoTiles(distinct));
}

} // namespace
