#include "game/board/move_count.h"

#include <algorithm>
#include <array>

namespace game {

void getNumberZorbitCanEat(const BoardGrid& grid, PathRecord& record, MoveCount& out) {
    out.count = 0;
    out.numberZorbitRemain = 0;
    out.listZorbitCanEat1.clear();
    out.listZorbitCanEat2.clear();
    PathSearch search(grid, record);

    // The cells of each kind in board order (rows up, then columns right), so
    // that each tile meets only the tiles of its kind, in the order a walk
    // over every cell would meet them. Kinds are grouped by a counting sort.
    std::vector<int32_t> kinds;
    kinds.reserve(64);
    auto slot = [&](int32_t kind) {
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind) return i;
        kinds.push_back(kind);
        return kinds.size() - 1;
    };
    constexpr size_t Direct = 64; // kinds 0..63 index straight in
    std::array<int32_t, Direct + 1> start{};
    std::vector<int32_t> cellKindSlot;
    std::vector<Vec2> cells;
    const int32_t innerRows = grid.rows() - 2, innerCols = grid.cols() - 2;
    cells.reserve(static_cast<size_t>(std::max(0, innerRows * innerCols)));
    bool direct = true;
    for (int32_t i = 1; i < grid.rows() - 1 && direct; ++i)
        for (int32_t j = 1; j < grid.cols() - 1; ++j) {
            int32_t k = grid.at(i, j);
            if (k == BoardGrid::Empty) continue;
            if (k < 0 || static_cast<size_t>(k) >= Direct) { direct = false; break; }
            ++start[static_cast<size_t>(k) + 1];
        }
    std::vector<std::vector<Vec2>> byOther; // rare kinds outside 0..63
    if (direct) {
        for (size_t k = 1; k <= Direct; ++k) start[k] += start[k - 1];
        cells.assign(static_cast<size_t>(start[Direct]), Vec2(0, 0));
        std::array<int32_t, Direct> fill{};
        for (int32_t i = 1; i < grid.rows() - 1; ++i)
            for (int32_t j = 1; j < grid.cols() - 1; ++j) {
                int32_t k = grid.at(i, j);
                if (k == BoardGrid::Empty) continue;
                auto uk = static_cast<size_t>(k);
                cells[static_cast<size_t>(start[uk] + fill[uk]++)] = Vec2(i, j);
            }
    } else {
        for (int32_t i = 1; i < grid.rows() - 1; ++i)
            for (int32_t j = 1; j < grid.cols() - 1; ++j) {
                int32_t k = grid.at(i, j);
                if (k == BoardGrid::Empty) continue;
                size_t s = slot(k);
                if (s >= byOther.size()) byOther.resize(s + 1);
                byOther[s].push_back(Vec2(i, j));
            }
    }
    auto sameKind = [&](int32_t kind, const Vec2*& first, const Vec2*& last) {
        if (direct) {
            auto uk = static_cast<size_t>(kind);
            first = cells.data() + start[uk];
            last = cells.data() + start[uk + 1];
        } else {
            const auto& v = byOther[slot(kind)];
            first = v.data();
            last = v.data() + v.size();
        }
    };

    // Tiles with no empty neighbour: they connect only to a tile they touch.
    const int32_t cols = grid.cols();
    std::vector<uint8_t> walled(static_cast<size_t>(grid.rows() * cols), 0);
    for (int32_t i = 1; i < grid.rows() - 1; ++i)
        for (int32_t j = 1; j < cols - 1; ++j)
            walled[static_cast<size_t>(i * cols + j)] = !grid.isEmpty(i, j) && !grid.isEmpty(i + 1, j) &&
                                                        !grid.isEmpty(i - 1, j) && !grid.isEmpty(i, j + 1) &&
                                                        !grid.isEmpty(i, j - 1);

    for (int32_t i = 1; i < grid.rows() - 1; ++i) {
        for (int32_t j = 1; j < grid.cols() - 1; ++j) {
            int32_t kind = grid.at(i, j);
            if (kind == BoardGrid::Empty) continue;
            bool aWalled = walled[static_cast<size_t>(i * cols + j)];
            const Vec2 *first = nullptr, *last = nullptr;
            sameKind(kind, first, last);
            for (const Vec2* b = first; b != last; ++b) {
                const Vec2& B = *b;
                if (!(B.R > i || B.C > j)) continue; // neither higher nor further right
                out.HINT_POS1 = Vec2(i, j);
                out.HINT_POS2 = B;
                // B comes later in board order, so it can touch A only on the right or above.
                bool touching = (B.R == i && B.C - j == 1) || (B.C == j && B.R - i == 1);
                if (!touching && (aWalled || walled[static_cast<size_t>(B.R * cols + B.C)])) continue;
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
