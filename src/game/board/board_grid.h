/*
 * Stores the board as one row-major vector of kinds, with the border cells kept like the rest. A
 * grid built with a size starts out all Empty; a default one is 0 by 0, so contains refuses each
 * cell. at, set and isEmpty do no range check: the caller must pass a cell for which contains
 * holds.
 */
#pragma once
// The grid of tile kinds, MAP[R][C]; -1 is an empty cell.
#include <cstdint>
#include <vector>

#include "game/board/vec2.h"

namespace game {

class BoardGrid {
public:
    static constexpr int32_t Empty = -1;

    BoardGrid() = default;
    BoardGrid(int32_t rows, int32_t cols) : _rows(rows), _cols(cols), _cells(static_cast<size_t>(rows * cols), Empty) {}

    int32_t rows() const { return _rows; }
    int32_t cols() const { return _cols; }
    bool contains(int32_t r, int32_t c) const { return r >= 0 && c >= 0 && r < _rows && c < _cols; }
    bool contains(const Vec2& v) const { return contains(v.R, v.C); }
    // Rows 1 to rows - 2 and columns 1 to cols - 2: where tiles may stand.
    bool isInner(int32_t r, int32_t c) const { return r >= 1 && c >= 1 && r < _rows - 1 && c < _cols - 1; }

    // With 9 columns, row 2, column 3 is entry 21. A column past the row's end reads a cell of the
    // next row instead of failing.
    int32_t at(int32_t r, int32_t c) const { return _cells[static_cast<size_t>(r * _cols + c)]; }
    int32_t at(const Vec2& v) const { return at(v.R, v.C); }
    void set(int32_t r, int32_t c, int32_t kind) { _cells[static_cast<size_t>(r * _cols + c)] = kind; }
    void set(const Vec2& v, int32_t kind) { set(v.R, v.C, kind); }
    bool isEmpty(int32_t r, int32_t c) const { return at(r, c) == Empty; }
    bool isEmpty(const Vec2& v) const { return at(v) == Empty; }

    bool operator==(const BoardGrid&) const = default;

private:
    int32_t _rows = 0, _cols = 0;
    std::vector<int32_t> _cells;
};

} // namespace game
