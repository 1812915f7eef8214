#include "game/board/move_count.h"

#include <array>

namespace game {

void getNumberZorbitCanEat(const BoardGrid& grid, PathRecord& record, MoveCount& out) {
    out.count = 0;
    out.numberZorbitRemain = 0;
    out.listZorbitCanEat1.clear();
    out.listZorbitCanEat2.clear();
    PathSearch search(grid, record);

    // The cells of each kind in board order (rows up, then columns right), so
    // that each tile is paired only with tiles of its kind, in the same order
    // a walk over every cell would meet them.
    constexpr int32_t MaxKinds = 64;
    std::array<std::vector<Vec2>, MaxKinds> byKind;
    std::vector<std::vector<Vec2>> otherKinds; // kinds beyond the usual range, rare
    std::vector<int32_t> otherIds;
    auto bucket = [&](int32_t kind) -> std::vector<Vec2>& {
        if (kind >= 0 && kind < MaxKinds) return byKind[static_cast<size_t>(kind)];
        for (size_t i = 0; i < otherIds.size(); ++i)
            if (otherIds[i] == kind) return otherKinds[i];
        otherIds.push_back(kind);
        otherKinds.emplace_back();
        return otherKinds.back();
    };
    for (auto& b : byKind) b.reserve(8);
    for (int32_t i = 1; i < grid.rows() - 1; ++i)
        for (int32_t j = 1; j < grid.cols() - 1; ++j)
            if (!grid.isEmpty(i, j)) bucket(grid.at(i, j)).push_back(Vec2(i, j));

    for (int32_t i = 1; i < grid.rows() - 1; ++i) {
        for (int32_t j = 1; j < grid.cols() - 1; ++j) {
            int32_t kind = grid.at(i, j);
            if (kind == BoardGrid::Empty) continue;
            for (const Vec2& B : bucket(kind)) {
                if (!(B.R > i || B.C > j)) continue; // neither higher nor further right
                out.HINT_POS1 = Vec2(i, j);
                out.HINT_POS2 = B;
                if (search.checkPaired(out.HINT_POS1, out.HINT_POS2, false)) {
                    out.listZorbitCanEat1.push_back(*out.HINT_POS1);
                    out.listZorbitCanEat2.push_back(*out.HINT_POS2);
                    ++out.count;
                }
            }
            ++out.numberZorbitRemain;
        }
    }
}

} // namespace game
