#pragma once
// One shifting rule: a rectangle of the board and the direction its rows or
// columns pack towards after a removal inside it.
#include <algorithm>
#include <cstdint>

#include "game/board/vec2.h"

namespace game {

struct ConstraintData {
    int32_t direction = 0; // 1 left, 2 right, 3 up, 4 down; anything else does nothing
    Vec2 cell1{0, 0};
    Vec2 cell2{0, 0};

    ConstraintData(int32_t direction_, const Vec2& c1, const Vec2& c2)
        : direction(direction_), cell1(c1.R, c1.C), cell2(c2.R, c2.C) {}

    int32_t rmin() const { return std::min(cell1.R, cell2.R); }
    int32_t rmax() const { return std::max(cell1.R, cell2.R); }
    int32_t cmin() const { return std::min(cell1.C, cell2.C); }
    int32_t cmax() const { return std::max(cell1.C, cell2.C); }
    bool operator==(const ConstraintData& o) const {
        return direction == o.direction && rmin() == o.rmin() && rmax() == o.rmax() && cmin() == o.cmin() &&
               cmax() == o.cmax();
    }
};

} // namespace game
