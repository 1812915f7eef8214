#include "game/progress/save.h"

#include "engine/log.h"
#include "engine/prefs.h"

namespace game {

namespace {
constexpr const char* KeyLevel = "current_level";
constexpr const char* KeyScore = "current_score";
constexpr const char* KeyMapData = "map_data";
constexpr const char* KeyContinue = "can_continue";
constexpr const char* KeyItemTheme = "ItemTheme";
} // namespace

bool Save::writable() {
    if (_store) return true;
    static bool told = false;
    if (!told) engine::Log::warn("Save", "no store: progress is not kept");
    told = true;
    return false;
}

void Save::saveLevel(int32_t level) {
    if (!writable()) return;
    _store->setInt(KeyLevel, level);
    _store->commit();
}

int32_t Save::getCurrentLevel() { return _store ? _store->getInt(KeyLevel, 1) : 1; }

void Save::saveScore(int32_t score) {
    if (!writable()) return;
    _store->setInt(KeyScore, score);
    _store->commit();
}

int32_t Save::getCurrentScore() { return _store ? _store->getInt(KeyScore, 0) : 0; }

void Save::saveMapData(const std::string& data) {
    if (!writable()) return;
    _store->setString(KeyMapData, data);
    _store->commit();
}

std::string Save::getMapData() { return _store ? _store->getString(KeyMapData, "") : std::string(); }

bool Save::canContinue() { return _store && _store->hasKey(KeyContinue) && _store->getInt(KeyContinue, 0) > 0; }

void Save::setContinueStatus(int32_t canContinue) {
    if (!writable()) return;
    _store->setInt(KeyContinue, canContinue);
    _store->commit();
}

int32_t Save::getItemTheme() { return _store ? _store->getInt(KeyItemTheme, 0) : 0; }

void Save::setItemTheme(int32_t value) {
    if (!writable()) return;
    _store->setInt(KeyItemTheme, value);
    _store->commit();
}

} // namespace game
