#pragma once
// The connection search: can two cells be joined by at most three straight
// segments (two turns) through empty cells, the empty ring included? When
// asked, the cells of the path found are recorded in walking order.
#include <string>
#include <vector>

#include "game/board/board_grid.h"
#include "game/board/vec2.h"

namespace game {

// The path lists and the shape the search writes into (the board's _lPath,
// _keyLPath and _typeEatAnimation).
struct PathRecord {
    std::vector<Vec2> lPath;
    std::vector<std::string> keyLPath;
    std::string typeEatAnimation;

    void clearPath() {
        lPath.clear();
        keyLPath.clear();
    }
};

class PathSearch {
public:
    PathSearch(const BoardGrid& grid, PathRecord& record) : _grid(grid), _record(record) {}

    // The whole search. False at once when a cell is none or off the board.
    bool checkPaired(const Cell& POS1, const Cell& POS2, bool showPath);

    bool check_vertical(const Vec2& P1, const Vec2& P2, bool showPath);
    bool check_horizontal(const Vec2& P1, const Vec2& P2, bool showPath);
    bool checkL(const Vec2& P1, const Vec2& P2, bool showPath);
    bool checkZ(const Vec2& P1, const Vec2& P2, bool showPath);
    bool checkU(const Vec2& P1, const Vec2& P2, bool showPath);
    bool checkU_Left(const Vec2& P1, const Vec2& P2, bool showPath);
    bool checkU_Right(const Vec2& P1, const Vec2& P2, bool showPath);
    bool checkU_Up(const Vec2& P1, const Vec2& P2, bool showPath);
    bool checkU_Down(const Vec2& P1, const Vec2& P2, bool showPath);

    // Walks A's column (row) from A towards B's row (column), both ends
    // excluded: the first row (column) that holds a tile, or B's.
    int32_t get_pos_between_vertical(const Vec2& A, const Vec2& B) const;
    int32_t get_pos_between_horizontal(const Vec2& A, const Vec2& B) const;

    // Appends the cells from A to B, both included, skipping cells already recorded.
    void add_path_vertical(const Vec2& A, const Vec2& B);
    void add_path_horizontal(const Vec2& A, const Vec2& B);

private:
    void addCell(const Vec2& cell);
    // Records a path that turns in column k (vertical middle segment).
    void recordThroughColumn(const Vec2& P1, const Vec2& P2, int32_t k);
    // Records a path that turns in row k (horizontal middle segment).
    void recordThroughRow(const Vec2& P1, const Vec2& P2, int32_t k);
    bool walledIn(const Vec2& cell) const;
    bool columnClear(int32_t column, int32_t rowFrom, int32_t rowTo) const;
    bool rowClear(int32_t row, int32_t colFrom, int32_t colTo) const;

    const BoardGrid& _grid;
    PathRecord& _record;
};

} // namespace game
