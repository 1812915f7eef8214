// A saved board as the game reads it: the board reader used by the periodic
// time save and the lab, and the check the game makes before continuing a
// saved game. A board that reads is written back in the game's own form,
// and that text must read again as the same board for both.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "game/level/game_config.h"
#include "game/progress/game_static.h"
#include "game/progress/saved_board.h"

using game::GameConfig;

namespace {
game::SavedBoardParse readBoard(const std::string& text) {
    return game::parseSavedBoard(text, GameConfig::MapStartRow, GameConfig::MapStartCol, GameConfig::TotalZorbitKind);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string refused;
    std::optional<nlohmann::json> json = game::parseSavedBoardJson(text, refused);
    if (json) (void)game::GameStatic::savedBoardFault(*json);
    else if (refused.empty()) fuzz::broken("a text refused without a reason");

    game::SavedBoardParse parsed = readBoard(text);
    if (!parsed.board) {
        if (parsed.error.empty()) fuzz::broken("a board refused without a reason");
        return 0;
    }
    int32_t time = parsed.board->currentTime.value_or(static_cast<int32_t>(game::Const::TimeDead));
    std::string written = game::writeSavedBoard(parsed.board->grid, time);
    game::SavedBoardParse again = readBoard(written);
    if (!again.board) fuzz::broken("a written board does not read: " + again.error);
    if (!(again.board->grid == parsed.board->grid)) fuzz::broken("a written board reads as another board");
    if (again.board->currentTime != time) fuzz::broken("a written board reads with another time");
    std::string fault = game::GameStatic::savedBoardFault(nlohmann::json::parse(written));
    if (!fault.empty()) fuzz::broken("a written board cannot be continued: " + fault);
    return 0;
}
