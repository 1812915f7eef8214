#pragma once
// The saved-board text: {"map_data": {"1": {"1": "5", ...}, ...}, "current_time": "412"}.
#include <optional>
#include <string>

#include "game/board/board_grid.h"

namespace game {

struct SavedBoard {
    BoardGrid grid;
    std::optional<int32_t> currentTime; // "current_time", when present
};

struct SavedBoardParse {
    std::optional<SavedBoard> board;
    std::string error; // why the text is not a board, when it is not
};

// Reads a saved board onto a grid of `rows` × `cols`. Kinds may be JSON
// strings or numbers; a missing cell is empty. A tile on the ring, a kind
// outside -1..kinds-1 or a malformed text is refused with a reason.
SavedBoardParse parseSavedBoard(const std::string& text, int32_t rows, int32_t cols, int32_t kinds);

// Writes rows 1 to rows-1 and columns 1 to cols-1 in the game's compact form.
std::string writeSavedBoard(const BoardGrid& grid, int32_t currentTime);

} // namespace game
