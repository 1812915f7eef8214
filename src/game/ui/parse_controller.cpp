/*
 * Pays out a pending bonus once a message popup exists to announce it. Until then update() leaves
 * the flag and counts alone; afterwards it credits the items, refreshes the energy display, zeroes
 * the counts and drops the flag, so one request pays once.
 */
#include "game/ui/parse_controller.h"

#include "engine/engine.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/ui/popup.h"

namespace game {

void ParseController::start() { engine().dontDestroyOnLoad(gameObject()); }

void ParseController::update() {
    MessagePopup* popup = GameStatic::messagePopup.get();
    if (_isShowBonus && popup) {
        ItemController::addEnergyItem(_numBonusEnergy);
        ItemController::addRandomItem(_numBonusRandom);
        ItemController::addHintItem(_numBonusHint);
        if (ItemController* energy = GameStatic::ItemEnergy.get()) energy->updateItemUI();
        _numBonusEnergy = _numBonusHint = _numBonusRandom = 0;
        popup->showPopup(TextBonus);
        _isShowBonus = false;
    }
    if (_isCheckBonus) _isCheckBonus = false;
}

} // namespace game
