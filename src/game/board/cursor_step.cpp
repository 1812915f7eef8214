/*
 * Chooses cursor cells by scanning the whole grid through eachTile and keeping the best tile met
 * so far. The three searches differ in how they measure best, and readsBefore settles ties, so the
 * scan order doesn't affect the result. An unset Cell marks that no tile has been found yet.
 */
#include "game/board/cursor_step.h"

#include <cstdlib>
#include <tuple>

namespace game {

namespace {

// Reading order on screen: the top row first, then left to right.
bool readsBefore(const Vec2& a, const Vec2& b) { return a.R != b.R ? a.R > b.R : a.C < b.C; }

template <class Visit>
void eachTile(const BoardGrid& grid, Visit visit) {
    for (int32_t r = 0; r < grid.rows(); ++r)
        for (int32_t c = 0; c < grid.cols(); ++c)
            if (!grid.isEmpty(r, c)) visit(Vec2(r, c));
}

} // namespace

Cell firstCursorCell(const BoardGrid& grid) {
    Cell best;
    eachTile(grid, [&](const Vec2& v) {
        if (!best || readsBefore(v, *best)) best = v;
    });
    return best;
}

Vec2 nextCursorCell(const BoardGrid& grid, const Vec2& from, CursorStep step) {
    const bool vertical = step == CursorStep::Up || step == CursorStep::Down;
    const int32_t sign = step == CursorStep::Up || step == CursorStep::Right ? 1 : -1;
    Cell best;
    std::tuple<bool, int32_t, int32_t> bestKey;
    eachTile(grid, [&](const Vec2& v) {
        int32_t along = sign * (vertical ? v.R - from.R : v.C - from.C);
        if (along <= 0) return;
        int32_t side = std::abs(vertical ? v.C - from.C : v.R - from.R);
        // Its own line first, then the nearest along, then the nearest sideways.
        std::tuple<bool, int32_t, int32_t> key{side != 0, along, side};
        if (!best || key < bestKey || (key == bestKey && readsBefore(v, *best))) {
            best = v;
            bestKey = key;
        }
    });
    return best ? *best : from;
}

Cell settledCursorCell(const BoardGrid& grid, const Vec2& at) {
    // contains must come first, because isEmpty indexes without a range check.
    if (grid.contains(at) && !grid.isEmpty(at)) return at;
    Cell best;
    int64_t bestDistance = 0;
    eachTile(grid, [&](const Vec2& v) {
        int64_t dr = v.R - at.R, dc = v.C - at.C;
        int64_t d = dr * dr + dc * dc;
        if (!best || d < bestDistance || (d == bestDistance && readsBefore(v, *best))) {
            best = v;
            bestDistance = d;
        }
    });
    return best;
}

} // namespace game
