#pragma once
// The saved-board text: {"map_data": {"1": {"1": "5", ...}, ...}, "current_time": "412"}.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/board/board_grid.h"

namespace game {

struct SavedBoard {
    BoardGrid grid;
    // The whole seconds left, when "current_time" is present (see savedTimeLeft).
    std::optional<int32_t> currentTime;
};

struct SavedBoardParse {
    std::optional<SavedBoard> board;
    std::string error; // why the text is not a board, when it is not
};

// A saved board's text is read only within these bounds: a board the game
// writes takes about 2.5 KB and nests 3 deep.
inline constexpr std::size_t SavedBoardMaxBytes = 1024 * 1024;
inline constexpr int SavedBoardMaxDepth = 8;

// The text parsed, when it is JSON within the bounds above; otherwise
// nothing, and `error` says why ("not JSON", "larger than 1 MB", "nested
// deeper than 8").
std::optional<nlohmann::json> parseSavedBoardJson(const std::string& text, std::string& error);

// Reads a saved board onto a grid of `rows` × `cols`. Kinds may be JSON
// strings or numbers; a missing cell is empty. A tile on the ring, a kind
// outside -1..kinds-1 or a malformed text is refused with a reason.
SavedBoardParse parseSavedBoard(const std::string& text, int32_t rows, int32_t cols, int32_t kinds);
// The same, for a text already parsed.
SavedBoardParse readSavedBoard(const nlohmann::json& root, int32_t rows, int32_t cols, int32_t kinds);

// An integer as a saved board holds one: a JSON integer, a whole JSON number
// or a string of decimal digits. A fraction, a value beyond ±10^15 and
// anything else do not read.
std::optional<int64_t> savedInteger(const nlohmann::json& v);

// The seconds left on a saved board: its "current_time", a number or a string
// of one. A time that is missing, does not read or lies outside 0..720 counts
// as the whole level, so a continued board never starts out of time.
float savedTimeLeft(const nlohmann::json& root);

// Writes rows 1 to rows-1 and columns 1 to cols-1 in the game's compact form.
std::string writeSavedBoard(const BoardGrid& grid, int32_t currentTime);

} // namespace game
