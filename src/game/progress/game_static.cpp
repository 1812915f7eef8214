#include "game/progress/game_static.h"

#include <deque>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/outside_input.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/progress/saved_board.h"
#include "game/shared_state.h"
#include "game/ui/sound_system.h"

namespace game {

namespace {
bool haveTimer() {
    if (GameStatic::TimeBar) return true;
    bool& told = sharedState().store.toldNoTimer;
    if (!told) engine::Log::warn("GameStatic", "no level timer: the board is not saved");
    told = true;
    return false;
}

// One entry of the level log in the log's own form: "{...}", members "key":"value" apart by ", ".
std::string writeLogEntry(const nlohmann::json& e) {
    std::string s = "{";
    bool first = true;
    for (const char* key : {"current_score", "hint_remain", "random_remain", "level", "status", "status_name"}) {
        if (!first) s += ", ";
        first = false;
        std::string value = e.contains(key) && e[key].is_string() ? e[key].get<std::string>()
                            : e.contains(key)                    ? e[key].dump()
                                                                 : std::string();
        s += nlohmann::json(key).dump() + ":" + nlohmann::json(value).dump();
    }
    s += "}";
    return s;
}

// The level log as last read from or written to the store: its text in the
// log's own form, "[ {...}, {...} ]", and the length of each entry in it,
// oldest first. A result is spliced in at the end and the oldest cut from the
// front, so that adding one costs the result and one write, not a reading or
// writing of the whole log. It holds only while the store's text is exactly
// `text`: any other store, or the key changed by anyone else, and the log is
// read again.
struct LevelLogCache {
    std::string text = "[  ]";
    std::deque<size_t> lengths;

    void clear() {
        text = "[  ]";
        lengths.clear();
    }
    void add(const std::string& entry) {
        text.resize(text.size() - 2); // the closing " ]"
        if (!lengths.empty()) text += ", ";
        text += entry;
        text += " ]";
        lengths.push_back(entry.size());
    }
    void dropOldest() {
        text.erase(2, lengths.front() + (lengths.size() > 1 ? 2 : 0));
        lengths.pop_front();
    }
};

LevelLogCache& levelLog() {
    static LevelLogCache cache;
    return cache;
}

// The cached log, read again when the store no longer holds its text.
LevelLogCache& currentLevelLog() {
    LevelLogCache& cache = levelLog();
    const std::string* stored = Save::findLogLevelData();
    if (stored && *stored == cache.text) return cache;
    cache.clear();
    for (const auto& e : GameStatic::GetLogLevelData()) cache.add(writeLogEntry(e));
    return cache;
}
} // namespace

// Does nothing unless there is a map with a grid and a timer, so an earlier save is not replaced
// by an incomplete one.
void GameStatic::SaveGame() {
    if (!Map || !Map->hasGrid() || !haveTimer()) return;
    Save::Batch batch;
    Save::saveMapData(writeSavedBoard(Map->MAP, TimeBar->getTimeRemain()));
    Save::saveLevel(CurrentLevel);
    Save::saveScore(CurrentScore);
    Save::setContinueStatus(1);
}

// Works from the stored board and not the live Map: the text is parsed and written back with the
// same grid and a new time. If it cannot be parsed, the stored text is left untouched.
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

// The level is raised before it is saved, so clearing level 4 stores 5. With the board text empty,
// LoadOldGameRegular later restores level and score without a board to continue.
void GameStatic::SaveGameWithoutMap() {
    Save::Batch batch;
    CurrentLevel += 1;
    Save::saveLevel(CurrentLevel);
    Save::saveScore(CurrentScore);
    Save::saveMapData("");
    MapData.reset();
}

// The continue mark is cleared together with the board text, while the stored level and score are
// not touched here.
void GameStatic::EndGame() {
    Save::Batch batch;
    Save::saveMapData("");
    Save::setContinueStatus(0);
    Save::saveHighScore(CurrentScore);
    MapData.reset();
}

void GameStatic::LoadNewGameRegular() {
    CurrentLevel = 1;
    CurrentScore = 0;
    _countPlayAgain = 0;
    MapData.reset();
    MaxLevel = GameConfig::MaxLevel;
    // One bonus value is used for both counts, and the setters further down write it to the store
    // as well.
    CurrentHint = CurrentRandom = GameConfig::ItemBonusStart();
    Save::Batch batch;
    Save::saveLevel(1);
    Save::saveScore(0);
    Save::saveMapData("");
    Save::setCountPlayAgain(0);
    ItemController::setHintItem(CurrentHint);
    ItemController::setRandomItem(CurrentRandom);
    if (sound()) sound()->play_music_back();
}

// Checks the shape first, then hands the contents to readSavedBoard, and returns the first fault
// found. Only inner cells are required: with a MapStartRow of 11, rows 1 to 9 must be present,
// keyed as strings from "1". Row 0 and the last row belong to the ring.
std::string GameStatic::savedBoardFault(const nlohmann::json& data) {
    if (!data.is_object() || !data.contains("map_data") || !data["map_data"].is_object()) return "no \"map_data\" object";
    const auto& rows = data["map_data"];
    for (int r = 1; r <= GameConfig::MapStartRow - 2; ++r) {
        std::string rk = std::to_string(r);
        // The contains test must come first, since operator[] on a const nlohmann::json is
        // undefined for a key that is absent.
        if (!rows.contains(rk) || !rows[rk].is_object()) return "row " + rk + " is missing";
        for (int c = 1; c <= GameConfig::MapStartCol - 2; ++c)
            if (!rows[rk].contains(std::to_string(c))) return "cell (" + rk + ", " + std::to_string(c) + ") is missing";
    }
    // The rest is what the time refresh reads too, so a board that is
    // continued is also one whose time is kept.
    SavedBoardParse read =
        readSavedBoard(data, GameConfig::MapStartRow, GameConfig::MapStartCol, GameConfig::TotalZorbitKind);
    return read.board ? std::string() : read.error;
}

void GameStatic::LoadOldGameRegular() {
    CurrentLevel = Save::getCurrentLevel();
    CurrentScore = Save::getCurrentScore();
    CurrentHint = ItemController::getNumHintItem();
    CurrentRandom = ItemController::getNumRandomItem();
    _countPlayAgain = Save::getCountPlayAgain();
    MaxLevel = GameConfig::MaxLevel;
    if (sound()) sound()->play_music_back();
    std::string text = Save::getMapData();
    if (text.empty()) return;
    std::string fault;
    std::optional<nlohmann::json> data = parseSavedBoardJson(text, fault);
    if (data) fault = savedBoardFault(*data);
    if (!fault.empty()) {
        // A board that does not read is let go as a whole: the level starts afresh.
        engine::Log::warn("GameStatic", "the saved board is discarded (" + fault + "): level " +
                                            std::to_string(CurrentLevel) + " starts on a fresh board");
        MapData.reset();
        return;
    }
    MapData = std::move(*data);
}

nlohmann::json GameStatic::GetLogLevelData() {
    std::string text = Save::getLogLevelData();
    if (text.empty()) return nlohmann::json::array();
    std::string error;
    std::optional<nlohmann::json> log = engine::parseBoundedJson(text, error, LogLevelMaxBytes, LogLevelMaxDepth);
    if (log && !log->is_array()) error = "not a list";
    if (!log || !log->is_array()) {
        engine::Log::warn("GameStatic", "the level log does not read (" + error + "); a new one is started");
        return nlohmann::json::array();
    }
    return std::move(*log);
}

void GameStatic::LOGLevel(int32_t hintRemain, int32_t randomRemain, int32_t level, int32_t status, int32_t currentScore,
                          bool) {
    LevelLogCache& log = currentLevelLog();
    nlohmann::ordered_json entry;
    entry["current_score"] = std::to_string(currentScore);
    entry["hint_remain"] = std::to_string(hintRemain);
    entry["random_remain"] = std::to_string(randomRemain);
    entry["level"] = std::to_string(level);
    entry["status"] = std::to_string(status);
    entry["status_name"] = status > 0 ? "Pass" : "Fail";
    log.add(writeLogEntry(nlohmann::json(entry)));
    // The log is never read back by the game: its newest entries are enough.
    while (log.lengths.size() > LogLevelLimit) log.dropOldest();
    engine::Log::debug([&] { return "logLevel :: " + log.text; });
    Save::saveLogLevelData(log.text);
    // Without a store nothing was written: the next result starts from what the store holds.
    if (!Save::store()) log.clear();
}

// Needs a map as well as debug mode, so it does nothing in a scene without a board.
void GameStatic::debugNextLevel() {
    if (API::IsDebug() && Map) Map->nextLevel();
}

void GameStatic::OpenRateGame(engine::Engine& engine) {
    engine.services().openUrl("https://play.google.com/store/apps/details?id=" + engine.services().applicationIdentifier());
}

} // namespace game
