#pragma once
// A simple player for measuring how hard the levels are. It sees what a
// player sees, the kinds on the board's tiles, looks for two tiles of a kind
// it can join, and takes one of the pairs it found. Finding one takes longer
// the fewer there are to find. Everything else is the game's own rule code:
// the path search, the level's shifting, the automatic reshuffle when no pair
// is left, and the level's clock.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/board/board_grid.h"
#include "game/level/constraint_data.h"

namespace lab {

struct PlayerEffort {
    double baseSeconds = 1.2;       // to find a pair on a board full of them
    double searchSeconds = 16.0;    // grows as k / (playable pairs)
    double jitter = 0.3;            // each search takes (1 +- jitter/2) times as long
    double removeSeconds = 0.5;     // the removal's animation, taps locked
    double reshuffleSeconds = 2.0;  // the reshuffle's animation and a fresh look
    double timeLimit = 720.0;       // the level's clock
};

struct LevelRun {
    bool won = false;
    double seconds = 0;   // until the board was clear, or the clock ran out
    int32_t pairs = 0;    // pairs removed
    int32_t reshuffles = 0;
};

// Told of each pair the player takes, with the board as it was before.
using PairTaken = std::function<void(const game::BoardGrid& before, const game::Vec2& a, const game::Vec2& b)>;

// The pairs a player can find on `grid`: two tiles of one kind that a path of
// at most two turns joins, each pair once.
std::vector<std::pair<game::Vec2, game::Vec2>> findPairs(const game::BoardGrid& grid);

// Plays `grid` until it is clear, the clock runs out or no reshuffle helps.
// `level` draws the reshuffles as the game does for it; `seed` drives the
// player's choices and the reshuffles alike.
LevelRun playBoard(game::BoardGrid grid, const std::vector<game::ConstraintData>& rules, int32_t level, uint64_t seed,
                   const PlayerEffort& effort = {}, const PairTaken& taken = nullptr);

// Deals a fresh board for `level`, as the game does, and plays it.
LevelRun playLevel(const std::vector<game::ConstraintData>& rules, int32_t level, uint64_t seed,
                   const PlayerEffort& effort = {});

// The seed of one run of one level: the same for the same numbers, on any
// machine and however the runs are spread over threads.
uint64_t runSeed(int32_t level, int32_t run);

} // namespace lab
