/*
 * Deals tiles onto a board and rearranges them until a move exists. A kind list gives the tiles to
 * place, fillBoard draws from it into the empty cells, and shuffleUntilPlayable later permutes
 * what is left, counting moves after every attempt. All scans run from 1 to size - 2, leaving the
 * outermost rows and columns untouched. Randomness comes in through the caller's uniform source,
 * and hooks let the caller follow each step.
 */
#include "game/board/board_deal.h"

namespace game {

// Low levels draw from the front part of the list. With n = 10 and u = 0.99, level 5 gives 5,
// level 30 gives 7 and level 40 gives 9. An empty list yields 0, which is no valid index, so
// callers check for emptiness first.
int32_t levelBiasedIndex(int32_t level, size_t n, double u) {
    int32_t index;
    if (level < 20) {
        index = static_cast<int32_t>((static_cast<double>(n) * 0.6) * u);
    } else if (level < 40) {
        index = static_cast<int32_t>((static_cast<double>(n) * 0.8) * u);
    } else {
        index = static_cast<int32_t>(static_cast<float>(u) * static_cast<float>(n));
    }
    // With u below 1 the index is below n; a source that broke that promise
    // still never reads past the list.
    if (index < 0) index = 0;
    // Also catches rounding: a double just below 1 can become exactly 1 as a float, which would
    // give n in the last branch.
    if (n > 0 && static_cast<size_t>(index) >= n) index = static_cast<int32_t>(n - 1);
    return index;
}

// Kinds below m appear four times, the others twice. For 80 cells and 36 kinds, m is 4: 4 * 4 + 32
// * 2 = 80, nothing missing. With 30 kinds the list holds 68, and the 12 missing tiles all become
// kind 30, one past the last.
KindList buildKindList(int32_t cells, int32_t totalKinds) {
    KindList list;
    int32_t m = (cells - 72) / 2;
    if (cells - 72 >= 2)
        for (int32_t kind = 0; kind < m; ++kind)
            for (int k = 0; k < 4; ++k) list.kinds.push_back(kind);
    if (cells - 72 <= 71)
        for (int32_t kind = m; kind < totalKinds; ++kind)
            for (int k = 0; k < 2; ++k) list.kinds.push_back(kind);
    list.missing = cells - static_cast<int32_t>(list.kinds.size());
    // Tiles are added in even numbers to keep every kind pairable; an odd gap is reported through
    // ok instead.
    if (list.missing % 2 != 0) {
        list.ok = false;
        return list;
    }
    if (list.missing > 0) {
        int32_t extra = (list.kinds.empty() ? -1 : list.kinds.back()) + 1;
        list.kinds.insert(list.kinds.end(), static_cast<size_t>(list.missing), extra);
    }
    return list;
}

void fillBoard(BoardGrid& grid, std::vector<int32_t>& kinds, int32_t level, const UniformSource& uniform,
               const std::function<void(int32_t, int32_t, int32_t)>& place,
               const std::function<void(const std::string&)>& log) {
    for (int32_t r = grid.rows() - 2; r >= 1; --r) {
        for (int32_t c = 1; c <= grid.cols() - 2; ++c) {
            // A random number is drawn just for cells that get a tile, so occupied cells do not
            // shift the sequence. Once the list runs out, the remaining cells stay empty.
            if (!grid.isEmpty(r, c) || kinds.empty()) continue;
            int32_t index = levelBiasedIndex(level, kinds.size(), uniform());
            if (log) log("Random Map Zorbit R : " + std::to_string(index));
            int32_t kind = kinds[static_cast<size_t>(index)];
            grid.set(r, c, kind);
            if (place) place(kind, r, c);
            // Erasing keeps the order of the rest, which the level bias depends on; swapping in
            // the last element would break it.
            kinds.erase(kinds.begin() + index);
        }
    }
}

std::vector<Vec2> occupiedCells(const BoardGrid& grid) {
    std::vector<Vec2> cells;
    for (int32_t r = 1; r <= grid.rows() - 2; ++r)
        for (int32_t c = 1; c <= grid.cols() - 2; ++c)
            if (!grid.isEmpty(r, c)) cells.push_back(Vec2(r, c));
    return cells;
}

} // namespace game

#include "game/board/move_count.h"

namespace game {

bool hasFewerThanTwoTiles(const BoardGrid& grid) {
    int n = 0;
    // Stops at the second tile, since the exact count does not matter.
    for (int32_t r = 1; r <= grid.rows() - 2; ++r)
        for (int32_t c = 1; c <= grid.cols() - 2; ++c)
            if (!grid.isEmpty(r, c) && ++n >= 2) return false;
    return true;
}

ShuffleEnd shuffleUntilPlayable(BoardGrid& grid, int32_t level, const UniformSource& uniform, int32_t& numberResetMap,
                                PathRecord& record, MoveCount& moves, const ShuffleHooks& hooks) {
    constexpr int32_t MaxAttempts = 500;
    while (true) {
        if (hasFewerThanTwoTiles(grid)) return ShuffleEnd::TooFewTiles;
        // The counter belongs to the caller and is not reset here, so earlier attempts use up the
        // same budget. Starting from 0, 500 attempts run and the 501st pass gives up.
        if (++numberResetMap > MaxAttempts) return ShuffleEnd::GaveUp;
        if (hooks.beforeAttempt) hooks.beforeAttempt();
        std::vector<Vec2> from = occupiedCells(grid);
        std::vector<int32_t> kinds;
        kinds.reserve(from.size());
        for (const Vec2& p : from) kinds.push_back(grid.at(p));
        // A copy is passed on, so from keeps its order and from[k] still matches kinds[k].
        std::vector<Vec2> cells = from;
        std::vector<Vec2> to = getRandomList(cells, level, uniform);
        if (hooks.move) hooks.move(from, to, kinds);
        // Old cells are not cleared first, so to must cover the same cells as from. The move hook
        // has already run and saw the grid as it was before.
        for (size_t k = 0; k < from.size(); ++k) grid.set(to[k], kinds[k]);
        getNumberZorbitCanEat(grid, record, moves);
        if (moves.count > 0) return ShuffleEnd::Playable;
        if (hooks.afterFailedAttempt) hooks.afterFailedAttempt();
    }
}

} // namespace game
