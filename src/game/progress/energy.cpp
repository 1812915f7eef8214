/*
 * Restores energy from the time that has passed and runs the countdown bar that shows the wait.
 * EnergyRecovery does the arithmetic on plain numbers, while EnergyBar supplies the clock and the
 * stored reference time and writes the result back. Crediting happens in updateItemOffline, which
 * runs when the application regains focus; between those moments the bar only advances its own
 * _currentTime frame by frame. The rewarded video works apart from this and adds to the hint and
 * shuffle counts.
 */
#include "game/progress/energy.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/level/game_config.h"
#include "game/level/string_utils.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/ui/toast.h"
#include "game/ads/api.h"
#include "game/ui/popup.h"

namespace game {

namespace {
constexpr const char* KeyTimeEnergy = "time_energy";
// The latest reference time taken as one, about the year 33,000.
constexpr double LatestTime = 1e12;

// "12m 5sec" style, for the countdown.
std::string minutesAndSeconds(int64_t seconds) {
    // The minutes are left out when zero: 45 gives "45sec" and 900 gives "15m 0sec".
    if (seconds < 0) seconds = 0;
    int64_t m = seconds / 60, s = seconds % 60;
    return (m > 0 ? std::to_string(m) + "m " : std::string()) + std::to_string(s) + "sec";
}
} // namespace

// Credits whole periods and moves the reference time by just those, so the started period still
// counts. With 2000 seconds elapsed, n is 2, the reference moves by 1800 and 200 seconds remain. A
// count that would reach the cap stops at it, and one already at or above the cap is left alone,
// though its reference time still advances.
EnergyRecovery::Result EnergyRecovery::recover(int32_t energy, int64_t now, int64_t last) {
    int64_t elapsed = now - last;
    if (elapsed < 0) return {energy, false, now, 0}; // the clock went back: start again from now
    int64_t n = elapsed / Period;
    Result r{energy, false, last + Period * n, elapsed - Period * n};
    int32_t cap = GameConfig::MaxEnergyOffline;
    // The sum is 64-bit, so a very long absence cannot overflow it; the cast back is made only
    // once it is known to be below the cap.
    if (energy + n < cap) {
        r.energy = static_cast<int32_t>(energy + n);
        r.store = true;
    } else if (energy <= cap - 1) {
        r.energy = cap;
        r.store = true;
    }
    return r;
}

int64_t EnergyBar::now() const { return static_cast<int64_t>(std::floor(engine().services().utcNow())); }

// The range test is written as a negated "inside" test because every comparison with NaN is false,
// which sends NaN down the same path as a value out of range. The check also has to come before
// the cast, which is undefined for a double that int64_t cannot hold.
int64_t EnergyBar::last() const {
    int64_t t = now();
    double stored = Save::getFloat(KeyTimeEnergy, static_cast<float>(t));
    // Before 1970, past any clock, infinite or NaN: not a time, so as if absent.
    if (!(stored >= 0 && stored <= LatestTime)) {
        engine::Log::warn("Energy", "the stored recovery time is not a time; recovery counts from now");
        return t;
    }
    return static_cast<int64_t>(stored);
}

float EnergyBar::updateItemOffline() {
    // Both times are read once, so the recovery and the warning below judge the same pair.
    int64_t t = now(), l = last();
    EnergyRecovery::Result r = EnergyRecovery::recover(ItemController::getNumEnergyItem(), t, l);
    if (t - l < 0) engine::Log::warn("Energy", "the clock went back; recovery counts from now");
    if (r.store) Save::setEnergyItem(r.energy);
    Save::setFloat(KeyTimeEnergy, static_cast<float>(r.newLast));
    // The count is read again after the store, so the bar is started only if energy is still below
    // the cap once the credit is in.
    if (ItemController::getNumEnergyItem() <= GameConfig::MaxEnergyOffline - 1) startBar();
    if (itemController) itemController->updateItemUI();
    return static_cast<float>(r.intoPeriod);
}

void EnergyBar::startBar() {
    _isRun = true;
    if (txtTime) txtTime->gameObject()->setActive(true);
}

void EnergyBar::timeOut() {
    if (txtTime) txtTime->gameObject()->setActive(false);
    _isRun = false;
    updateItem();
    if (itemController) itemController->updateItemUI();
}

// Takes the period from EnergyRecovery, so the bar's length follows that constant and not the
// field's default.
void EnergyBar::start() {
    if (!_fillImage) _fillImage = gameObject()->getComponent<engine::Image>();
    _totalTime = static_cast<float>(EnergyRecovery::Period);
    if (ItemController::getNumEnergyItem() <= GameConfig::MaxEnergyOffline - 1) startBar();
    updateItem();
}

// The fill grows while the text counts down: at 225 of 900 seconds the fill is 0.25 and the text
// reads "11m 15sec".
void EnergyBar::update() {
    if (!_isRun) return;
    _currentTime += time().smoothDeltaTime();
    if (_fillImage) _fillImage->fillAmount = _currentTime / _totalTime;
    if (txtTime) txtTime->text = minutesAndSeconds(static_cast<int64_t>(_totalTime - _currentTime));
    if (_currentTime >= _totalTime) timeOut();
}

void EnergyBar::onApplicationFocus(bool hasFocus) {
    if (hasFocus) updateItemOffline();
}

// The button's state is set once, here; later changes to the energy count do not reach it through
// this component.
void EnergyUsing::start() {
    if (auto* b = gameObject()->getComponent<engine::Button>()) b->interactable = ItemController::getNumEnergyItem() > 0;
}

void RewardedVideo::reward(engine::Engine& engine) {
    ItemController::setHintItem(saturatingAdd(ItemController::getNumHintItem(), GameConfig::ItemBonusReward()));
    ItemController::setRandomItem(saturatingAdd(ItemController::getNumRandomItem(), GameConfig::ItemBonusReward()));
    ToastManager::ShowToast(engine, StringUtils::ReceivedNumberHintAndRandomSuccess, false, 2.5f);
}

// Plays the video when one is available, shows an error toast when ads are on but none is ready,
// and grants the reward directly when ads are off. The popup is hidden in all three cases.
void RewardedVideo::RewardGetHintAndRandom() {
    engine::Engine& e = engine();
    // The callback captures the engine and not this component, and reward is static, so it does
    // not need the component to exist when the video ends.
    if (API::IsRewardedVideoAvailable()) API::ShowRewardedVideo([&e] { reward(e); });
    else if (API::IsActiveAds()) ToastManager::ShowToast(e, StringUtils::Error, false, 2.5f);
    else reward(e);
    if (MessagePopup::Instance) MessagePopup::Instance->hidePopup();
}

} // namespace game
