/*
 * Tries connection shapes from the simplest up and stops at the first that fits. checkPaired
 * chooses them by position: a straight run for cells in one row or column, L and then Z for the
 * others, and U last in both cases. The shapes are built from straight-run tests that look only
 * between two ends, so corner cells have to be proved empty separately. Recording appends to the
 * shared record without clearing it, so an old path must be cleared before a new one is recorded.
 */
#include "game/board/path_search.h"

#include <algorithm>

namespace game {

// Neither end is tested: getting B.R back means only that the cells between are empty, and B
// itself may hold a tile. From row 2 to row 6 with a tile in row 4 the result is 4; with nothing
// between it is 6.
int32_t PathSearch::get_pos_between_vertical(const Vec2& A, const Vec2& B) const {
    // Equal or neighbouring rows have nothing between them. For equal rows the step below would be
    // -1 and the loop would walk away from B, so this return must come first.
    if (B.R - A.R <= 1 && A.R - B.R <= 1) return B.R;
    int32_t step = B.R > A.R ? 1 : -1;
    for (int32_t r = A.R + step; r != B.R; r += step)
        if (!_grid.isEmpty(r, A.C)) return r;
    return B.R;
}

int32_t PathSearch::get_pos_between_horizontal(const Vec2& A, const Vec2& B) const {
    if (B.C - A.C <= 1 && A.C - B.C <= 1) return B.C;
    int32_t step = B.C > A.C ? 1 : -1;
    for (int32_t c = A.C + step; c != B.C; c += step)
        if (!_grid.isEmpty(A.R, c)) return c;
    return B.C;
}

// Consecutive segments share a corner, and the key check keeps it from being stored twice. An L
// from (1,1) through (1,3) to (3,3) offers six cells and records five. Both lists grow together,
// so their indexes match.
void PathSearch::addCell(const Vec2& cell) {
    std::string key = cell.key();
    if (std::find(_record.keyLPath.begin(), _record.keyLPath.end(), key) != _record.keyLPath.end()) return;
    _record.lPath.push_back(cell);
    _record.keyLPath.push_back(std::move(key));
}

void PathSearch::add_path_vertical(const Vec2& A, const Vec2& B) {
    int32_t step = A.R < B.R ? 1 : -1;
    // The exit test follows the add, so B is included and a run that starts on B records just that
    // cell.
    for (int32_t r = A.R;; r += step) {
        addCell(Vec2(r, A.C));
        if (r == B.R) break;
    }
}

void PathSearch::add_path_horizontal(const Vec2& A, const Vec2& B) {
    int32_t step = A.C < B.C ? 1 : -1;
    for (int32_t c = A.C;; c += step) {
        addCell(Vec2(A.R, c));
        if (c == B.C) break;
    }
}

bool PathSearch::columnClear(int32_t column, int32_t rowFrom, int32_t rowTo) const {
    return get_pos_between_vertical(Vec2(rowFrom, column), Vec2(rowTo, column)) == rowTo;
}

bool PathSearch::rowClear(int32_t row, int32_t colFrom, int32_t colTo) const {
    return get_pos_between_horizontal(Vec2(row, colFrom), Vec2(row, colTo)) == colTo;
}

// The segments are added from P1 to P2 to keep walking order. For (2,3) and (5,4) with k = 1 the
// path goes left to (2,1), up to (5,1) and right to (5,4): nine cells, each corner once.
void PathSearch::recordThroughColumn(const Vec2& P1, const Vec2& P2, int32_t k) {
    Vec2 t1(P1.R, k), t2(P2.R, k);
    add_path_horizontal(P1, t1);
    add_path_vertical(t1, t2);
    add_path_horizontal(t2, P2);
}

void PathSearch::recordThroughRow(const Vec2& P1, const Vec2& P2, int32_t k) {
    Vec2 t1(k, P1.C), t2(k, P2.C);
    add_path_vertical(P1, t1);
    add_path_horizontal(t1, t2);
    add_path_vertical(t2, P2);
}

bool PathSearch::walledIn(const Vec2& p) const {
    // Neighbours off the board count as closed, and contains runs first so that isEmpty is not
    // asked about them.
    auto open = [&](int32_t r, int32_t c) { return _grid.contains(r, c) && _grid.isEmpty(r, c); };
    return !open(p.R + 1, p.C) && !open(p.R - 1, p.C) && !open(p.R, p.C + 1) && !open(p.R, p.C - 1);
}

// Kinds are not compared here; the caller must pass cells that match. A success stores its shape
// even when showPath is false, while a failure leaves the previous shape in place.
bool PathSearch::checkPaired(const Cell& POS1, const Cell& POS2, bool showPath) {
    if (!POS1 || !POS2) return false;
    const Vec2 &P1 = *POS1, &P2 = *POS2;
    // Cells off the board are refused rather than read.
    if (!_grid.contains(P1) || !_grid.contains(P2)) return false;
    // Every path leaves each end through an empty neighbour, unless the ends
    // touch: a tile walled in on all four sides connects to nothing else.
    bool touching = (P1.R == P2.R && (P1.C - P2.C == 1 || P2.C - P1.C == 1)) ||
                    (P1.C == P2.C && (P1.R - P2.R == 1 || P2.R - P1.R == 1));
    if (!touching && (walledIn(P1) || walledIn(P2))) return false;
    if (P1.C == P2.C) {
        if (check_vertical(P1, P2, showPath)) {
            _record.typeEatAnimation = "vertical";
            return true;
        }
    } else if (P1.R == P2.R) {
        if (check_horizontal(P1, P2, showPath)) {
            _record.typeEatAnimation = "horizontal";
            return true;
        }
    } else {
        if (checkL(P1, P2, showPath)) {
            _record.typeEatAnimation = "checkL";
            return true;
        }
        if (checkZ(P1, P2, showPath)) {
            _record.typeEatAnimation = "checkZ";
            return true;
        }
    }
    // Cells in one line with a tile between them can still be joined around it, so they reach this
    // step too.
    if (checkU(P1, P2, showPath)) {
        _record.typeEatAnimation = "checkU";
        return true;
    }
    return false;
}

bool PathSearch::check_vertical(const Vec2& P1, const Vec2& P2, bool showPath) {
    if (!columnClear(P1.C, P1.R, P2.R)) return false;
    if (showPath) add_path_vertical(P1, P2);
    return true;
}

bool PathSearch::check_horizontal(const Vec2& P1, const Vec2& P2, bool showPath) {
    if (!rowClear(P1.R, P1.C, P2.C)) return false;
    if (showPath) add_path_horizontal(P1, P2);
    return true;
}

bool PathSearch::checkL(const Vec2& P1, const Vec2& P2, bool showPath) {
    Vec2 K1(P1.R, P2.C);
    // The corner is the end of both runs, which leave their ends untested, hence the separate
    // isEmpty check. The second attempt below turns at the opposite corner.
    if (rowClear(P1.R, P1.C, P2.C) && columnClear(P2.C, P2.R, P1.R) && _grid.isEmpty(K1)) {
        if (showPath) {
            add_path_horizontal(P1, K1);
            add_path_vertical(K1, P2);
        }
        return true;
    }
    Vec2 K2(P2.R, P1.C);
    if (columnClear(P1.C, P1.R, P2.R) && rowClear(P2.R, P2.C, P1.C) && _grid.isEmpty(K2)) {
        if (showPath) {
            add_path_vertical(P1, K2);
            add_path_horizontal(K2, P2);
        }
        return true;
    }
    return false;
}

bool PathSearch::checkZ(const Vec2& P1, const Vec2& P2, bool showPath) {
    // A vertical middle segment, in a column between the two cells.
    int32_t a = get_pos_between_horizontal(P1, P2);
    int32_t b = get_pos_between_horizontal(P2, P1);
    // Columns strictly between lo and hi are reachable from both cells, so both corners are known
    // to be empty. With P1 (1,2), P2 (4,7) and tiles at (1,6) and (4,3), a is 6 and b is 3, which
    // leaves columns 4 and 5 to try.
    int32_t lo = P1.C < P2.C ? b : a, hi = P1.C < P2.C ? a : b;
    for (int32_t i = lo + 1; i < hi; ++i) {
        if (columnClear(i, P1.R, P2.R)) {
            if (showPath) recordThroughColumn(P1, P2, i);
            return true;
        }
    }
    // A horizontal middle segment, in a row between the two cells.
    int32_t c = get_pos_between_vertical(P1, P2);
    int32_t d = get_pos_between_vertical(P2, P1);
    // The same overlap, measured along the rows.
    lo = P1.R < P2.R ? d : c;
    hi = P1.R < P2.R ? c : d;
    for (int32_t i = lo + 1; i < hi; ++i) {
        if (rowClear(i, P1.C, P2.C)) {
            if (showPath) recordThroughRow(P1, P2, i);
            return true;
        }
    }
    return false;
}

bool PathSearch::checkU(const Vec2& P1, const Vec2& P2, bool showPath) {
    return checkU_Left(P1, P2, showPath) || checkU_Right(P1, P2, showPath) || checkU_Up(P1, P2, showPath) ||
           checkU_Down(P1, P2, showPath);
}

bool PathSearch::checkU_Left(const Vec2& P1, const Vec2& P2, bool showPath) {
    // In one row, the farther cell's way left would run through the nearer cell.
    if (P1.R == P2.R) return false;
    int32_t c = get_pos_between_horizontal(P1, Vec2(P1.R, 0));
    int32_t f = get_pos_between_horizontal(P2, Vec2(P2.R, 0));
    // Starts next to the leftmost cell, so the shortest detour wins. With cells in columns 5 and 7
    // and obstacles at c = 2 and f = 3, only column 4 is tried.
    for (int32_t i = std::min(P1.C, P2.C) - 1; i >= std::max(c, f) + 1; --i) {
        if (columnClear(i, P1.R, P2.R)) {
            if (showPath) recordThroughColumn(P1, P2, i);
            return true;
        }
    }
    // The loop stops before column 0, because c and f are never below it. Both being 0 means both
    // rows are open as far as the ring, which holds no tiles, so its column needs no test.
    if (c == 0 && f == 0) {
        if (showPath) recordThroughColumn(P1, P2, 0);
        return true;
    }
    return false;
}

bool PathSearch::checkU_Right(const Vec2& P1, const Vec2& P2, bool showPath) {
    if (P1.R == P2.R) return false;
    int32_t ring = _grid.cols() - 1;
    int32_t c = get_pos_between_horizontal(P1, Vec2(P1.R, ring));
    int32_t f = get_pos_between_horizontal(P2, Vec2(P2.R, ring));
    // Mirror of the left case: cells in columns 3 and 5 with obstacles at 8 and 9 try columns 6
    // and 7.
    for (int32_t i = std::max(P1.C, P2.C) + 1; i <= std::min(c, f) - 1; ++i) {
        if (columnClear(i, P1.R, P2.R)) {
            if (showPath) recordThroughColumn(P1, P2, i);
            return true;
        }
    }
    if (c == ring && f == ring) {
        if (showPath) recordThroughColumn(P1, P2, ring);
        return true;
    }
    return false;
}

bool PathSearch::checkU_Up(const Vec2& P1, const Vec2& P2, bool showPath) {
    // In one column, the lower cell's way up would run through the upper cell.
    if (P1.C == P2.C) return false;
    int32_t ring = _grid.rows() - 1;
    int32_t c = get_pos_between_vertical(P1, Vec2(ring, P1.C));
    int32_t f = get_pos_between_vertical(P2, Vec2(ring, P2.C));
    for (int32_t i = std::max(P1.R, P2.R) + 1; i <= std::min(c, f) - 1; ++i) {
        if (rowClear(i, P1.C, P2.C)) {
            if (showPath) recordThroughRow(P1, P2, i);
            return true;
        }
    }
    if (c == ring && f == ring) {
        if (showPath) recordThroughRow(P1, P2, ring);
        return true;
    }
    return false;
}

bool PathSearch::checkU_Down(const Vec2& P1, const Vec2& P2, bool showPath) {
    if (P1.C == P2.C) return false;
    int32_t c = get_pos_between_vertical(P1, Vec2(0, P1.C));
    int32_t f = get_pos_between_vertical(P2, Vec2(0, P2.C));
    // Tries rows downwards from just below the lower cell; row 0 is left to the ring case after
    // the loop.
    for (int32_t i = std::min(P1.R, P2.R) - 1; i >= std::max(c, f) + 1; --i) {
        if (rowClear(i, P1.C, P2.C)) {
            if (showPath) recordThroughRow(P1, P2, i);
            return true;
        }
    }
    if (c == 0 && f == 0) {
        if (showPath) recordThroughRow(P1, P2, 0);
        return true;
    }
    return false;
}

} // namespace game
