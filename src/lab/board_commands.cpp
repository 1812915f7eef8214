// twinpath-lab path / moves / deal: the board's rules without a window.
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/random.h"
#include "game/board/board_deal.h"
#include "game/board/move_count.h"
#include "game/board/path_search.h"
#include "game/level/game_config.h"
#include "game/progress/saved_board.h"
#include "lab/commands.h"

namespace lab {

namespace {

using game::BoardGrid;
using game::GameConfig;
using game::Vec2;


// Reads BOARD (a file, or "-" for standard input); an error line on failure.
std::optional<BoardGrid> readBoard(const std::string& source, std::string& error) {
    std::optional<std::string> text = readInput(source, "the board file", error);
    if (!text) return std::nullopt;
    // The fixed map size and the number of tile kinds are the limits the file is parsed against,
    // so a parsed board fits the game's own grid.
    game::SavedBoardParse parsed =
        game::parseSavedBoard(*text, GameConfig::MapStartRow, GameConfig::MapStartCol, GameConfig::TotalZorbitKind);
    if (!parsed.board) {
        error = "the board \"" + source + "\" is not a saved board: " + parsed.error;
        return std::nullopt;
    }
    return parsed.board->grid;
}

// Row first, then column, the same order as on the command line.
nlohmann::ordered_json cellJson(const Vec2& v) { return nlohmann::ordered_json::array({v.R, v.C}); }

void print(const nlohmann::ordered_json& j) { std::cout << j.dump() << "\n"; }

} // namespace

// Any cell of the grid is accepted, the outer ring included. A pair without a path is an answer
// and not an error: the exit code stays ExitOk and "found" is false.
int runPath(const std::vector<std::string>& args) {
    if (args.size() != 5) return usageError("path needs BOARD R1 C1 R2 C2");
    std::string error;
    auto grid = readBoard(args[0], error);
    if (!grid) return usageError(error);
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        auto n = wholeNumber(args[static_cast<size_t>(i + 1)]);
        // The range is tested before the cast: 3000000000 reads as a whole number but would not
        // fit in 32 bits.
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return usageError("\"" + args[static_cast<size_t>(i + 1)] + "\" is not a whole number");
        v[i] = static_cast<int32_t>(*n);
    }
    Vec2 p1(v[0], v[1]), p2(v[2], v[3]);
    for (const Vec2& p : {p1, p2})
        if (!grid->contains(p))
            return usageError("cell (" + std::to_string(p.R) + ", " + std::to_string(p.C) + ") is off the board (rows 0 to " +
                              std::to_string(grid->rows() - 1) + ", columns 0 to " + std::to_string(grid->cols() - 1) + ")");
    game::PathRecord record;
    game::PathSearch search(*grid, record);
    bool found = search.checkPaired(p1, p2, true);
    nlohmann::ordered_json out;
    out["found"] = found;
    // The shape is taken from the record only for a found pair, and is an empty text otherwise.
    out["shape"] = found ? record.typeEatAnimation : std::string();
    out["path"] = nlohmann::ordered_json::array();
    for (const Vec2& c : record.lPath) out["path"].push_back(cellJson(c));
    print(out);
    return ExitOk;
}

int runMoves(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError("moves needs BOARD");
    std::string error;
    auto grid = readBoard(args[0], error);
    if (!grid) return usageError(error);
    game::PathRecord record;
    game::MoveCount moves;
    game::getNumberZorbitCanEat(*grid, record, moves);
    nlohmann::ordered_json out;
    out["count"] = moves.count;
    out["remain"] = moves.numberZorbitRemain;
    // The two lists run in parallel: entry k of the first pairs with entry k of the second.
    out["pairs"] = nlohmann::ordered_json::array();
    for (size_t k = 0; k < moves.listZorbitCanEat1.size(); ++k)
        out["pairs"].push_back(nlohmann::ordered_json::array({cellJson(moves.listZorbitCanEat1[k]), cellJson(moves.listZorbitCanEat2[k])}));
    print(out);
    return ExitOk;
}

// The same level and seed give the same board. The seed is 1 when left out, and a repeated option
// keeps its last value.
int runDeal(const std::vector<std::string>& args) {
    std::optional<int64_t> level;
    std::optional<uint64_t> seed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--level" && a != "--seed") return usageError("deal: unknown option \"" + a + "\"");
        if (i + 1 == args.size()) return usageError(a + " needs a value");
        // Steps over the value as well, so the loop sees only option names. In "--level --seed"
        // the second word is taken as the value and refused as a number.
        const std::string& v = args[++i];
        if (a == "--seed") {
            std::string error;
            // Assigns and tests in one go: an empty result is the failure, while seed 0 is a valid
            // value and passes.
            if (!(seed = seedNumber(a, v, error))) return usageError(error);
            continue;
        }
        if (!(level = wholeNumber(v))) return usageError(a + " needs a whole number, not \"" + v + "\"");
    }
    if (!level) return usageError("deal needs --level N");
    if (*level < 1 || *level > GameConfig::MaxLevel)
        return usageError("--level must be from 1 to " + std::to_string(GameConfig::MaxLevel));

    engine::Random random(seed.value_or(1));
    // Refers to the one generator, so filling and shuffling draw from a single sequence; a second
    // generator would change the boards a seed gives.
    game::UniformSource uniform = [&random] { return static_cast<double>(random.value()); };
    auto lvl = static_cast<int32_t>(*level);
    BoardGrid grid(GameConfig::MapStartRow, GameConfig::MapStartCol);
    // The outer ring holds no tiles, so two rows and two columns come off: a 10 by 18 grid would
    // need 8 * 16 = 128 tiles.
    game::KindList kinds = game::buildKindList((grid.rows() - 2) * (grid.cols() - 2), GameConfig::TotalZorbitKind);
    if (kinds.ok) game::fillBoard(grid, kinds.kinds, lvl, uniform, nullptr, nullptr);
    game::PathRecord record;
    game::MoveCount moves;
    game::getNumberZorbitCanEat(grid, record, moves);
    // Shuffles only when the deal has no move at all; a board with even one pair is printed as it
    // was filled.
    if (moves.count == 0) {
        int32_t attempts = 0;
        game::shuffleUntilPlayable(grid, lvl, uniform, attempts, record, moves, {});
    }
    // A new deal has no saved time, so TimeDead goes in, the same value runShift falls back on.
    std::cout << game::writeSavedBoard(grid, static_cast<int32_t>(game::Const::TimeDead)) << "\n";
    return ExitOk;
}

} // namespace lab
