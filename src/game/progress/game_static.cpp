#include "game/progress/game_static.h"

#include "engine/log.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/progress/save.h"
#include "game/progress/saved_board.h"

namespace game {

namespace {
bool haveTimer() {
    if (GameStatic::TimeBar) return true;
    static bool told = false;
    if (!told) engine::Log::warn("GameStatic", "no level timer: the board is not saved");
    told = true;
    return false;
}
} // namespace

void GameStatic::SaveGame() {
    if (!Map || !Map->hasGrid() || !haveTimer()) return;
    Save::saveMapData(writeSavedBoard(Map->MAP, TimeBar->getTimeRemain()));
    Save::saveLevel(CurrentLevel);
    Save::saveScore(CurrentScore);
    Save::setContinueStatus(1);
}

void GameStatic::SaveGameTime() {
    std::string data = Save::getMapData();
    if (data.empty() || !haveTimer()) return;
    SavedBoardParse parsed =
        parseSavedBoard(data, GameConfig::MapStartRow, GameConfig::MapStartCol, GameConfig::TotalZorbitKind);
    if (!parsed.board) {
        engine::Log::warn("GameStatic", "the saved board is unreadable (" + parsed.error + "); its time is not refreshed");
        return;
    }
    Save::saveMapData(writeSavedBoard(parsed.board->grid, TimeBar->getTimeRemain()));
}

} // namespace game
