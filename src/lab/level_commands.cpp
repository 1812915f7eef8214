// twinpath-lab level / shift: a level's shifting rules, and a removal under them.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/level/game_config.h"
#include "game/level/level_data.h"
#include "game/level/shift_rules.h"
#include "game/progress/game_static.h"
#include "game/progress/saved_board.h"
#include "lab/commands.h"

namespace fs = std::filesystem;

namespace lab {

namespace {

using game::GameConfig;
using game::Vec2;


// The rules of level N (a whole number, from the level pack) or of a level FILE. Loader messages
// are held back: on failure one line says what went wrong.
std::optional<std::vector<game::ConstraintData>> loadRules(const std::string& which, std::string& error,
                                                           std::vector<std::string>& notes) {
    engine::LogCapture capture;
    // Text that reads as a whole number is taken as a level, so a file named just "12" has to be
    // given with a path, as "./12".
    if (auto n = wholeNumber(which)) {
        // Numbers past MaxLevel are let through on purpose, and the upper bound keeps the cast to
        // int32_t below exact.
        if (*n < 1 || *n > 100000) {
            error = "level " + which + " is not a level (1 and up; past " + std::to_string(GameConfig::MaxLevel) +
                    " the \"max\" rules)";
            return std::nullopt;
        }
        game::GameStatic::MaxLevel = GameConfig::MaxLevel;
        engine::Engine engine(engine::EngineConfig{assetRoot(), 1});
        auto level = static_cast<int32_t>(*n);
        std::string source = game::LevelData::resourcePath(level);
        // The pack is loaded apart from the lookup in it, so that a missing pack and a missing
        // level each get their own message.
        auto pack = engine.resources().loadText(game::LevelData::PackPath);
        if (!pack) {
            error = std::string("the level pack \"") + game::LevelData::PackPath + "\" is missing from " + assetRoot();
            return std::nullopt;
        }
        auto rules = game::LevelData::packRules(*pack, game::LevelData::packKey(level), source);
        if (!rules) {
            error = "level " + which + " is not in the level pack of " + assetRoot();
            return std::nullopt;
        }
        // Notes are handed over only on success; the failing returns leave them behind, so the
        // caller prints a single error line.
        for (const auto& line : capture.lines()) notes.push_back(line);
        return rules;
    }
    auto read = readInput(which, "the level file", error);
    if (!read) return std::nullopt;
    std::string source = which;
    std::string parseError;
    auto rules = game::LevelData::parse(*read, source, &parseError);
    // Failure is judged by the error text, not by the returned rules.
    if (!parseError.empty()) {
        error = "the level file \"" + source + "\" does not read: " + parseError;
        return std::nullopt;
    }
    for (const auto& line : capture.lines()) notes.push_back(line);
    return rules;
}

nlohmann::ordered_json rulesJson(const std::vector<game::ConstraintData>& rules) {
    // Made an array from the start, so a level without rules prints as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& r : rules) {
        nlohmann::ordered_json j;
        j["direction"] = r.direction;
        j["cell1"] = nlohmann::ordered_json::array({r.cell1.R, r.cell1.C});
        j["cell2"] = nlohmann::ordered_json::array({r.cell2.R, r.cell2.C});
        list.push_back(j);
    }
    return list;
}

} // namespace

int runLevel(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError("level needs N or FILE");
    std::string error;
    std::vector<std::string> notes;
    auto rules = loadRules(args[0], error, notes);
    // Only an absent value is an error here; an empty rule list is a valid answer and prints as
    // {"rules":[]}.
    if (!rules) return usageError(error);
    // Notes go to standard error, which leaves standard output as one JSON object.
    for (const auto& n : notes) std::cerr << n << "\n";
    nlohmann::ordered_json out;
    out["rules"] = rulesJson(*rules);
    std::cout << out.dump() << "\n";
    return ExitOk;
}

// Removes two tiles and applies the level's rules, printing the board that results. All arguments
// are checked before the grid changes or anything is printed. The tiles need not match or connect:
// this shows the shifting, not whether the move is legal.
int runShift(const std::vector<std::string>& args) {
    if (args.size() != 6) return usageError("shift needs BOARD N|FILE R1 C1 R2 C2");
    std::string readError;
    auto text = readInput(args[0], "the board file", readError);
    if (!text) return usageError(readError);
    game::SavedBoardParse board =
        game::parseSavedBoard(*text, GameConfig::MapStartRow, GameConfig::MapStartCol, GameConfig::TotalZorbitKind);
    if (!board.board) return usageError("the board \"" + args[0] + "\" is not a saved board: " + board.error);
    std::string error;
    std::vector<std::string> notes;
    auto rules = loadRules(args[1], error, notes);
    if (!rules) return usageError(error);
    int32_t v[4];
    // The cells are args[2] to args[5], in the order R1 C1 R2 C2.
    for (int i = 0; i < 4; ++i) {
        auto n = wholeNumber(args[static_cast<size_t>(i + 2)]);
        // The range is checked before narrowing, or 4294967297 would wrap to 1 and name a real
        // row.
        if (!n || *n < INT32_MIN || *n > INT32_MAX)
            return usageError("\"" + args[static_cast<size_t>(i + 2)] + "\" is not a whole number");
        v[i] = static_cast<int32_t>(*n);
    }
    game::BoardGrid& grid = board.board->grid;
    Vec2 p1(v[0], v[1]), p2(v[2], v[3]);
    // isInner comes first, so isEmpty is asked only about cells inside the border.
    for (const Vec2& p : {p1, p2})
        if (!grid.isInner(p.R, p.C) || grid.isEmpty(p))
            return usageError("cell (" + std::to_string(p.R) + ", " + std::to_string(p.C) + ") holds no tile");
    // The same cell twice would pass the check above yet remove just one tile.
    if (p1 == p2) return usageError("the two cells are the same");
    for (const auto& n : notes) std::cerr << n << "\n";
    // Both cells are emptied before the rules run, the order playBoard also keeps, so the shifting
    // sees both gaps at once.
    grid.set(p1, game::BoardGrid::Empty);
    grid.set(p2, game::BoardGrid::Empty);
    int drops = game::applyRules(grid, *rules, {p1, p2});
    // A board saved without a time is written with TimeDead in its place.
    std::string out = game::writeSavedBoard(grid, board.board->currentTime.value_or(static_cast<int32_t>(game::Const::TimeDead)));
    // Dropping the last character reopens the object so that one more key can be added: {...}
    // becomes {..., "drop_sounds":2}. This relies on the written board ending in its brace, with
    // no line break after it.
    out.pop_back(); // the closing brace
    std::cout << out << ", \"drop_sounds\":" << drops << "}\n";
    return ExitOk;
}

} // namespace lab
