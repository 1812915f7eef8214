/*
 * Works out which line of cells a removal disturbs and closes the gaps in it. A segment is listed
 * from the end where tiles gather, so packSegment() needs no notion of direction. The live board
 * passes it a callback that moves the tile objects, while applyRules() runs the same packing on
 * the grid alone.
 */
#include "game/level/shift_rules.h"

#include "game/level/game_config.h"

namespace game {

// Edges count as inside. The direction 0 is a filler: only the corner ordering of ConstraintData
// is used here.
bool isInBound(const Vec2& POS, const Vec2& cell1, const Vec2& cell2) {
    ConstraintData r(0, cell1, cell2);
    return r.cmin() <= POS.C && POS.C <= r.cmax() && r.rmin() <= POS.R && POS.R <= r.rmax();
}

Vec2 getBoundLeft(const Vec2& POS, const Vec2& c1, const Vec2& c2) { return Vec2(POS.R, std::min(c1.C, c2.C)); }
Vec2 getBoundRight(const Vec2& POS, const Vec2& c1, const Vec2& c2) { return Vec2(POS.R, std::max(c1.C, c2.C)); }
// Rows grow upwards, so the top edge is the larger row.
Vec2 getBoundTop(const Vec2& POS, const Vec2& c1, const Vec2& c2) { return Vec2(std::max(c1.R, c2.R), POS.C); }
Vec2 getBoundBottom(const Vec2& POS, const Vec2& c1, const Vec2& c2) { return Vec2(std::min(c1.R, c2.R), POS.C); }

// For a rule over rows 2 to 5, a removal in column 3 gives rows 5, 4, 3, 2 of that column for Up
// and 2, 3, 4, 5 for Down.
std::vector<Vec2> segmentFor(const Vec2& removed, const ConstraintData& rule) {
    std::vector<Vec2> cells;
    if (!isInBound(removed, rule.cell1, rule.cell2)) return cells;
    switch (rule.direction) {
    case Const::DirectionLeft:
        for (int32_t c = rule.cmin(); c <= rule.cmax(); ++c) cells.push_back(Vec2(removed.R, c));
        break;
    case Const::DirectionRight:
        for (int32_t c = rule.cmax(); c >= rule.cmin(); --c) cells.push_back(Vec2(removed.R, c));
        break;
    case Const::DirectionUp:
        for (int32_t r = rule.rmax(); r >= rule.rmin(); --r) cells.push_back(Vec2(r, removed.C));
        break;
    case Const::DirectionDown:
        for (int32_t r = rule.rmin(); r <= rule.rmax(); ++r) cells.push_back(Vec2(r, removed.C));
        break;
    default: break;
    }
    return cells;
}

bool packSegment(BoardGrid& grid, const std::vector<Vec2>& segment,
                 const std::function<bool(const Vec2&, const Vec2&)>& move) {
    // Positions and kinds are copied first, because the loop below overwrites cells that later
    // tiles are still to be read from. A segment of empty, 7, empty, 5 becomes 7, 5, empty, empty.
    std::vector<Vec2> tiles;
    std::vector<int32_t> kinds;
    for (const Vec2& s : segment) {
        if (!grid.contains(s) || grid.isEmpty(s)) continue;
        tiles.push_back(s);
        kinds.push_back(grid.at(s));
    }
    bool moved = false;
    for (size_t k = 0; k < segment.size(); ++k) {
        const Vec2& sk = segment[k];
        if (!grid.contains(sk)) continue;
        if (k < tiles.size()) {
            // A tile already in place is still reported to `move`, which keeps a counting caller
            // in step. Without a callback, a tile counts as moved when its cell differs.
            moved |= move ? move(tiles[k], sk) : !(tiles[k] == sk);
            grid.set(sk, kinds[k]);
        } else {
            grid.set(sk, BoardGrid::Empty);
        }
    }
    return moved;
}

int applyRules(BoardGrid& grid, const std::vector<ConstraintData>& rules, const std::vector<Vec2>& removed) {
    int drops = 0;
    for (const Vec2& cell : removed)
        for (const ConstraintData& rule : rules)
            if (packSegment(grid, segmentFor(cell, rule), nullptr)) ++drops;
    return drops;
}

} // namespace game
