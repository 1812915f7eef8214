/*
 * Reads and writes the game's named values through one shared store pointer. Without a store,
 * reads fall back to their defaults and writes are dropped. A setter changes the store first and
 * then asks for a commit, which is put off while a Batch is open and made once when the outermost
 * one closes. Values set without a commit wait in the store for the next commit, whichever
 * operation asks for it.
 */
#include "game/progress/save.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/level/game_config.h"
#include "game/progress/item_controller.h"

namespace game {

namespace {
// The names the values are stored under: after changing one, progress saved under the old name
// reads as absent.
constexpr const char* KeyLevel = "current_level";
constexpr const char* KeyScore = "current_score";
constexpr const char* KeyMapData = "map_data";
constexpr const char* KeyContinue = "can_continue";
constexpr const char* KeyPlayAgain = "count_play_again";
constexpr const char* KeyHighScore = "high_score";
constexpr const char* KeyLevelPass = "number_level_pass";
constexpr const char* KeySound = "sound";
constexpr const char* KeyVibration = "vibration";
constexpr const char* KeyItemTheme = "ItemTheme";
constexpr const char* KeyLog = "log_level_data";
constexpr const char* KeyLanguage = "language";
} // namespace

bool Save::writable() {
    if (_store) return true;
    if (!_toldNoStore) engine::Log::warn("Save", "no store: progress is not kept");
    _toldNoStore = true;
    return false;
}

void Save::commit() {
    if (_batchDepth > 0) {
        // Only notes that a commit is due; the closing batch makes it.
        _batchDirty = true;
        return;
    }
    // The store itself logs a failing commit once, and its recovery.
    if (_store) _store->commit();
}

// Batches nest, and only the one that brings the depth back to 0 commits. GameStatic::SaveGame
// makes four writes in a batch and so costs one commit. If no write inside asked for a commit,
// none is made.
Save::Batch::~Batch() {
    if (--_batchDepth == 0 && _batchDirty) {
        _batchDirty = false;
        commit();
    }
}

int32_t Save::getInt(const std::string& key, int32_t def) { return _store ? _store->getInt(key, def) : def; }
float Save::getFloat(const std::string& key, float def) { return _store ? _store->getFloat(key, def) : def; }
std::string Save::getString(const std::string& key, const std::string& def) {
    return _store ? _store->getString(key, def) : def;
}
bool Save::hasKey(const std::string& key) { return _store && _store->hasKey(key); }

void Save::setInt(const std::string& key, int32_t value, bool doCommit) {
    if (!writable()) return;
    _store->setInt(key, value);
    if (doCommit) commit();
}

void Save::setFloat(const std::string& key, float value, bool doCommit) {
    if (!writable()) return;
    _store->setFloat(key, value);
    if (doCommit) commit();
}

void Save::saveLevel(int32_t level) { setInt(KeyLevel, level); }
// Held to the range on reading only: a stored 0 gives level 1, and the stored value stays as it
// is.
int32_t Save::getCurrentLevel() { return std::clamp(getInt(KeyLevel, 1), 1, GameConfig::MaxLevel); }
void Save::saveScore(int32_t score) { setInt(KeyScore, score); }
int32_t Save::getCurrentScore() { return getInt(KeyScore, 0); }

void Save::saveMapData(const std::string& data) {
    if (!writable()) return;
    _store->setString(KeyMapData, data);
    commit();
}

std::string Save::getMapData() { return _store ? _store->getString(KeyMapData, "") : std::string(); }
bool Save::canContinue() { return hasKey(KeyContinue) && getInt(KeyContinue, 0) > 0; }
void Save::setContinueStatus(int32_t canContinue) { setInt(KeyContinue, canContinue); }
void Save::setCountPlayAgain(int32_t count) { setInt(KeyPlayAgain, count); }
int32_t Save::getCountPlayAgain() { return getInt(KeyPlayAgain, 0); }

void Save::saveHighScore(int32_t score) {
    // An absent high score reads as 0, so a first score of 0 writes nothing.
    if (getHighScore() < score) setInt(KeyHighScore, score);
}

int32_t Save::getHighScore() { return getInt(KeyHighScore, 0); }
void Save::countLevelPass() { setInt(KeyLevelPass, saturatingAdd(getInt(KeyLevelPass, 0), 1), false); }
// True from the third counted pass on: 2 is not enough, 3 is.
bool Save::canShowRate() { return getInt(KeyLevelPass, 0) > 2; }

// Writes to the store directly and commits once, so the three values of a result are kept
// together. With 500 points and 3 stars stored, a result of 700 points and 2 stars leaves 700 and
// 3, and the count goes up by one.
void Save::saveScore(int32_t score, int32_t star, int32_t level) {
    if (!writable()) return;
    std::string n = std::to_string(level);
    if (getInt("best_score" + n, 0) < score) _store->setInt("best_score" + n, score);
    if (getInt("number_star_level" + n, 0) < star) _store->setInt("number_star_level" + n, star);
    _store->setInt("count" + n, saturatingAdd(getInt("count" + n, 0), 1));
    commit();
}

int32_t Save::GetBestScore(int32_t level, int32_t score) {
    std::string key = "best_score" + std::to_string(level);
    // For a level with no stored best, the caller's own score is the answer.
    return hasKey(key) ? getInt(key, score) : score;
}

int32_t Save::getStars(int32_t level) { return getInt("number_star_level" + std::to_string(level), 0); }
// Only a stored 1 means on; an absent key counts as 1.
bool Save::getSound() { return getInt(KeySound, 1) == 1; }
void Save::turnSound(bool isOn) { setInt(KeySound, isOn ? 1 : 0, false); }
bool Save::getVibration() { return getInt(KeyVibration, 1) == 1; }
void Save::turnVibration(bool isOn) { setInt(KeyVibration, isOn ? 1 : 0, false); }

void Save::setEnergyItem(int32_t number) {
    // This call floors the number at 0, writes it through setInt and raises the item labels'
    // version. The key labels watch a separate version, which only this route raises, so calling
    // ItemController directly would not refresh them.
    ItemController::setEnergyItem(number);
    ++keyLabelVersion;
}

int32_t Save::getItemTheme() { return getInt(KeyItemTheme, 0); }
void Save::setItemTheme(int32_t value) { setInt(KeyItemTheme, value); }

std::string Save::getLanguage() { return getString(KeyLanguage, ""); }

void Save::setLanguage(const std::string& code) {
    if (!writable()) return;
    _store->setString(KeyLanguage, code);
    commit();
}

std::string Save::getLogLevelData() { return _store ? _store->getString(KeyLog, "") : std::string(); }
// Lets the level log compare its cached text with the stored one without copying the whole log for
// each result.
const std::string* Save::findLogLevelData() { return _store ? _store->findString(KeyLog) : nullptr; }

void Save::saveLogLevelData(const std::string& data) {
    if (!writable()) return;
    _store->setString(KeyLog, data);
    commit();
}

} // namespace game
