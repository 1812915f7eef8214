#pragma once
// Dealing and shuffling: the kind list of a new board and the level-biased
// draw that takes entries from a sorted list.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/board/board_grid.h"

namespace game {

// A uniform random number in [0, 1) from the game's random source.
using UniformSource = std::function<double()>;

// The index drawn from a list of n entries with u in [0, 1): the front 60%
// of the list below level 20, the front 80% below level 40, all of it after.
int32_t levelBiasedIndex(int32_t level, size_t n, double u);

// Takes every entry of `listBefore` in drawn order, leaving it empty.
template <class T>
std::vector<T> getRandomList(std::vector<T>& listBefore, int32_t level, const UniformSource& uniform) {
    std::vector<T> result;
    result.reserve(listBefore.size());
    while (!listBefore.empty()) {
        auto k = static_cast<size_t>(levelBiasedIndex(level, listBefore.size(), uniform()));
        result.push_back(listBefore[k]);
        listBefore.erase(listBefore.begin() + static_cast<long>(k));
    }
    return result;
}

struct KindList {
    std::vector<int32_t> kinds; // sorted by kind, copies side by side
    int32_t missing = 0;        // entries that had to be added (r)
    bool ok = true;             // false when an odd number was missing
};

// The kind list for `cells` inner cells and `totalKinds` kinds: the first
// kinds four times each, the rest twice, padded to an even count.
KindList buildKindList(int32_t cells, int32_t totalKinds);

// Fills every empty inner cell, top row first, left to right, drawing kinds
// from `kinds` (which it empties as it goes). `place` is told of each tile.
// Writes the generation's log lines through `log`.
void fillBoard(BoardGrid& grid, std::vector<int32_t>& kinds, int32_t level, const UniformSource& uniform,
               const std::function<void(int32_t kind, int32_t row, int32_t col)>& place,
               const std::function<void(const std::string&)>& log);

// The occupied inner cells, bottom row first, left to right: the order a
// shuffle collects its tiles in.
std::vector<Vec2> occupiedCells(const BoardGrid& grid);

} // namespace game

namespace game {

struct MoveCount;
struct PathRecord;

enum class ShuffleEnd { Playable, TooFewTiles, GaveUp };

struct ShuffleHooks {
    // Before each attempt (the board takes its hint away and logs).
    std::function<void()> beforeAttempt;
    // The tile on from[k] (of kind kinds[k]) goes to to[k], all at once;
    // called before the grid changes.
    std::function<void(const std::vector<Vec2>& from, const std::vector<Vec2>& to, const std::vector<int32_t>& kinds)>
        move;
    // After a failed attempt.
    std::function<void()> afterFailedAttempt;
};

// Shuffles until a move exists: at most 500 attempts in a row, counted in
// `numberResetMap`, and none with fewer than two tiles. The tiles only trade
// places. `moves` holds the last move count.
ShuffleEnd shuffleUntilPlayable(BoardGrid& grid, int32_t level, const UniformSource& uniform, int32_t& numberResetMap,
                                PathRecord& record, MoveCount& moves, const ShuffleHooks& hooks);

// Fewer than two tiles on the inner cells.
bool hasFewerThanTwoTiles(const BoardGrid& grid);

} // namespace game
