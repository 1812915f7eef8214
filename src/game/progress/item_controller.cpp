/*
 * Keeps the three item counts as integers in Save, each under item_key plus its enum number, and
 * shows one of them on a label. A change to a count raises the shared _currentVersion. A label
 * compares that with its own updateVersion on update and rewrites its text only when it is behind,
 * so code that changes a count need not know which labels show it.
 */
#include "game/progress/item_controller.h"

#include <cmath>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/level/game_config.h"
#include "game/level/string_utils.h"
#include "game/progress/energy.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/ui/toast.h"

namespace game {

// A getter can write: the first read of an absent count stores its start value, and commits it
// unless a batch is open. The version goes up too, so labels pick up the new count.
int32_t ItemController::count(ItemType type, int32_t start) {
    std::string key = item_key + std::to_string(static_cast<int32_t>(type));
    if (!Save::hasKey(key)) {
        Save::setInt(key, start);
        ++_currentVersion;
    }
    return Save::getInt(key, start);
}

void ItemController::store(ItemType type, int32_t value) {
    Save::setInt(item_key + std::to_string(static_cast<int32_t>(type)), value);
    ++_currentVersion;
}

int32_t ItemController::getNumHintItem() { return count(ItemType::hint, GameConfig::NumItemHintStart); }
int32_t ItemController::getNumRandomItem() { return count(ItemType::random, GameConfig::NumItemRandomStart); }
// Floored on reading as well, because addEnergyItem stores its sum unfloored: 1 plus -3 is kept as
// -2 and reads as 0.
int32_t ItemController::getNumEnergyItem() { return std::max(0, count(ItemType::energy, GameConfig::NumItemEnergyStart)); }

void ItemController::setHintItem(int32_t number) {
    GameStatic::CurrentHint = number;
    store(ItemType::hint, number);
}

void ItemController::setRandomItem(int32_t number) {
    GameStatic::CurrentRandom = number;
    store(ItemType::random, number);
}

void ItemController::setEnergyItem(int32_t number) { store(ItemType::energy, std::max(0, number)); }
void ItemController::addHintItem(int32_t n) { store(ItemType::hint, saturatingAdd(getNumHintItem(), n)); }
void ItemController::addRandomItem(int32_t n) { store(ItemType::random, saturatingAdd(getNumRandomItem(), n)); }
void ItemController::addEnergyItem(int32_t n) { store(ItemType::energy, saturatingAdd(getNumEnergyItem(), n)); }

void ItemController::spendEnergyOnLoss(double utcNow) {
    EnergyRecovery::Spent spent = EnergyRecovery::spendOnLoss(getNumEnergyItem());
    // Written without a commit, so the new time and the lowered count reach the disk together.
    // Going from 3 points to 2 restarts the clock; from 2 to 1 the old time stands, and the part
    // of the period already waited still counts.
    if (spent.restartClock) storeEnergyTime(static_cast<int64_t>(std::floor(utcNow)), false);
    Save::setEnergyItem(spent.energy); // commits both
}

bool ItemController::useHintItem() {
    int32_t n = getNumHintItem();
    if (n < 1) {
        ToastManager::ShowToast(engine(), engine::tr(StringUtils::NotEnoughItem), false, 2.5f);
        return false;
    }
    setHintItem(n - 1);
    return true;
}

bool ItemController::useRandomItem() {
    int32_t n = getNumRandomItem();
    if (n < 1) {
        ToastManager::ShowToast(engine(), engine::tr(StringUtils::NotEnoughItem), false, 2.5f);
        return false;
    }
    setRandomItem(n - 1);
    return true;
}

void ItemController::updateItemUI() {
    engine::Text* text = label ? label : gameObject()->getComponent<engine::Text>();
    if (!text) return;
    switch (itemType) {
    case ItemType::energy: text->text = std::to_string(getNumEnergyItem()); break;
    case ItemType::hint: {
        int32_t n = getNumHintItem();
        // TRANSLATORS: on an item button's badge when none are left: a
        // video ad brings more. A word of three or four letters.
        text->text = n == 0 ? engine::tr("Ads") : std::to_string(n);
        break;
    }
    case ItemType::random: {
        int32_t n = getNumRandomItem();
        text->text = n == 0 ? engine::tr("Ads") : std::to_string(n);
        break;
    }
    default: engine::Log::error("ItemController", "no such item type"); break;
    }
}

void ItemController::start() { updateItemUI(); }

void ItemController::update() {
    if (updateVersion < _currentVersion) {
        updateItemUI();
        // Copied after the redraw, since reading an absent count raises the version itself; copied
        // before, it would cause a second redraw.
        updateVersion = _currentVersion;
    }
}

} // namespace game
