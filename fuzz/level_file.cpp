// A level file as the lab reads it, and the same bytes as the level pack the
// game reads (level 1's line), then their rules at work: a full board loses
// the cells at both corners of every rule and each rule packs what is left.
// Packing moves tiles and never makes or loses one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/level/game_config.h"
#include "game/level/level_data.h"
#include "game/level/shift_rules.h"

using game::BoardGrid;
using game::GameConfig;
using game::Vec2;

namespace {
std::array<int, GameConfig::TotalZorbitKind> census(const BoardGrid& grid) {
    std::array<int, GameConfig::TotalZorbitKind> n{};
    for (int32_t r = 0; r < grid.rows(); ++r)
        for (int32_t c = 0; c < grid.cols(); ++c) {
            int32_t k = grid.at(r, c);
            if (k == BoardGrid::Empty) continue;
            if (k < 0 || k >= GameConfig::TotalZorbitKind) fuzz::broken("a kind that no tile has: " + std::to_string(k));
            if (!grid.isInner(r, c)) fuzz::broken("a tile on the empty ring");
            ++n[static_cast<size_t>(k)];
        }
    return n;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::vector<game::ConstraintData> rules = game::LevelData::parse(text, "Level/Data/1", &error);
    if (!error.empty() && !rules.empty()) fuzz::broken("a file that did not read kept rules");
    if (auto packed = game::LevelData::packRules(text, "1", "Level/Data/1"))
        rules.insert(rules.end(), packed->begin(), packed->end());

    BoardGrid grid(GameConfig::MapStartRow, GameConfig::MapStartCol);
    for (int32_t r = 1; r < grid.rows() - 1; ++r)
        for (int32_t c = 1; c < grid.cols() - 1; ++c) grid.set(r, c, (r * 7 + c) % GameConfig::TotalZorbitKind);
    std::vector<Vec2> removed;
    for (const auto& rule : rules) {
        for (const Vec2& cell : {rule.cell1, rule.cell2}) {
            if (!grid.isInner(cell.R, cell.C)) fuzz::broken("a rule reaches outside the board's tiles");
            if (removed.size() < 64) removed.push_back(cell);
        }
    }
    for (const Vec2& cell : removed) grid.set(cell, BoardGrid::Empty);
    auto before = census(grid);
    game::applyRules(grid, rules, removed);
    if (census(grid) != before) fuzz::broken("packing made or lost a tile");
    return 0;
}
