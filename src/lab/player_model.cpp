/*
 * Plays whole levels without a scene, charging a simulated player's clock for searching, removing
 * and reshuffling. A level is dealt from its seed, reshuffled if it opens without a move, and then
 * played pair by pair under its shifting rules until the board is clear, time runs out or a
 * reshuffle gives up. The random draws all come from the seed passed in, and the deal and the play
 * use separate sources.
 */
#include "lab/player_model.h"

#include "engine/random.h"
#include "game/board/board_deal.h"
#include "game/board/move_count.h"
#include "game/board/path_search.h"
#include "game/level/game_config.h"
#include "game/level/shift_rules.h"

namespace lab {

using game::BoardGrid;
using game::Vec2;

std::vector<std::pair<Vec2, Vec2>> findPairs(const BoardGrid& grid) {
    // The tiles of each kind, as the eye groups them.
    std::vector<std::vector<Vec2>> byKind;
    for (int32_t r = 1; r < grid.rows() - 1; ++r)
        for (int32_t c = 1; c < grid.cols() - 1; ++c) {
            int32_t k = grid.at(r, c);
            if (k == BoardGrid::Empty) continue;
            // A negative kind cannot serve as an index, so such cells are never offered as pairs.
            if (k < 0) continue;
            if (static_cast<size_t>(k) >= byKind.size()) byKind.resize(static_cast<size_t>(k) + 1);
            byKind[static_cast<size_t>(k)].push_back(Vec2(r, c));
        }
    // Starting j after i tries each pair of equal tiles once.
    std::vector<std::pair<Vec2, Vec2>> found;
    game::PathRecord record;
    game::PathSearch search(grid, record);
    for (const auto& tiles : byKind)
        for (size_t i = 0; i < tiles.size(); ++i)
            for (size_t j = i + 1; j < tiles.size(); ++j)
                if (search.checkPaired(tiles[i], tiles[j], false)) found.emplace_back(tiles[i], tiles[j]);
    return found;
}

namespace {

bool isClear(const BoardGrid& grid) {
    for (int32_t r = 1; r < grid.rows() - 1; ++r)
        for (int32_t c = 1; c < grid.cols() - 1; ++c)
            if (!grid.isEmpty(r, c)) return false;
    return true;
}

// The game's automatic reshuffle: false when it gave up (the level is lost).
bool reshuffle(BoardGrid& grid, int32_t level, const game::UniformSource& uniform) {
    int32_t attempts = 0;
    game::PathRecord record;
    game::MoveCount moves;
    return game::shuffleUntilPlayable(grid, level, uniform, attempts, record, moves, {}) == game::ShuffleEnd::Playable;
}

} // namespace

LevelRun playBoard(BoardGrid grid, const std::vector<game::ConstraintData>& rules, int32_t level, uint64_t seed,
                   const PlayerEffort& effort, const PairTaken& taken) {
    engine::Random random(seed);
    game::UniformSource uniform = [&random] { return static_cast<double>(random.value()); };
    LevelRun run;
    while (!isClear(grid)) {
        auto pairs = findPairs(grid);
        if (pairs.empty()) {
            // The reshuffle is charged and counted even if it then fails. The loop goes on to
            // search the new board, and the clock is next checked there.
            run.seconds += effort.reshuffleSeconds;
            ++run.reshuffles;
            if (!reshuffle(grid, level, uniform)) break;
            continue;
        }
        // More open pairs mean a shorter search: with 4 of them, a quarter of searchSeconds is
        // added to the base.
        double search = effort.baseSeconds + effort.searchSeconds / static_cast<double>(pairs.size());
        // A jitter of 0.4 and a draw of 0.75 give a factor of 1 + 0.4 * 0.25 = 1.1.
        search *= 1.0 + effort.jitter * (uniform() - 0.5);
        run.seconds += search;
        // Time can run out during the search, in which case the pair is not removed.
        if (run.seconds > effort.timeLimit) break;
        auto pick = static_cast<size_t>(random.range(0, static_cast<int>(pairs.size())));
        auto [a, b] = pairs[pick];
        // The taps go through the game's own check, as on the board.
        game::PathRecord record;
        if (grid.at(a) != grid.at(b) || !game::PathSearch(grid, record).checkPaired(a, b, false)) break;
        // Called while both tiles are still on the board, so the callback can read them.
        if (taken) taken(grid, a, b);
        grid.set(a, BoardGrid::Empty);
        grid.set(b, BoardGrid::Empty);
        game::applyRules(grid, rules, {a, b});
        ++run.pairs;
        run.seconds += effort.removeSeconds;
    }
    // The time is tested again because the last removal may itself pass the limit, which makes
    // even a cleared board a loss.
    run.won = isClear(grid) && run.seconds <= effort.timeLimit;
    if (!run.won && run.seconds > effort.timeLimit) run.seconds = effort.timeLimit;
    return run;
}

LevelRun playLevel(const std::vector<game::ConstraintData>& rules, int32_t level, uint64_t seed,
                   const PlayerEffort& effort) {
    // The deal draws from a source of its own, so the board of a seed does
    // not change when the player's habits do.
    engine::Random random(seed ^ 0x9e3779b97f4a7c15ull);
    game::UniformSource uniform = [&random] { return static_cast<double>(random.value()); };
    BoardGrid grid(game::GameConfig::MapStartRow, game::GameConfig::MapStartCol);
    // The outer ring of cells stays out of the count, hence the 2 off each side.
    game::KindList kinds = game::buildKindList((grid.rows() - 2) * (grid.cols() - 2), game::GameConfig::TotalZorbitKind);
    game::fillBoard(grid, kinds.kinds, level, uniform, nullptr, nullptr);
    int32_t dealShuffles = 0;
    if (findPairs(grid).empty()) {
        ++dealShuffles;
        // A deal that cannot be made playable counts as a loss of the whole clock with no pairs
        // removed.
        if (!reshuffle(grid, level, uniform)) return LevelRun{false, effort.timeLimit, 0, dealShuffles};
    }
    LevelRun run = playBoard(grid, rules, level, seed, effort);
    // Reshuffles during the deal are added to the count but cost the player no time.
    run.reshuffles += dealShuffles;
    return run;
}

// The level fills the upper 32 bits and the run the lower: level 3, run 2 starts as 0x300000002.
// Each step can be undone, so different pairs never share a seed.
uint64_t runSeed(int32_t level, int32_t run) {
    // splitmix64 over the two numbers
    uint64_t z = (static_cast<uint64_t>(static_cast<uint32_t>(level)) << 32 | static_cast<uint32_t>(run)) +
                 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace lab
