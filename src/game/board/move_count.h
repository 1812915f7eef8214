#pragma once
// The move count: every playable pair of same-kind tiles, in the board's
// order, with the doubles that order gives.
#include <vector>

#include "game/board/board_grid.h"
#include "game/board/path_search.h"

namespace game {

struct MoveCount {
    int32_t count = 0;
    int32_t numberZorbitRemain = 0;
    std::vector<Vec2> listZorbitCanEat1, listZorbitCanEat2;
    // The last same-kind pair tested, playable or not.
    Cell HINT_POS1, HINT_POS2;
};

// Counts the moves of `grid`. The search writes its shape into `record`
// (never its path: nothing is recorded).
void getNumberZorbitCanEat(const BoardGrid& grid, PathRecord& record, MoveCount& out);

} // namespace game
