#include "game/progress/energy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/level/game_config.h"
#include "game/level/string_utils.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/ui/toast.h"
#include "game/ads/api.h"
#include "game/ui/hud.h"
#include "game/ui/popup.h"

namespace game {

namespace {
constexpr const char* KeyTimeEnergy = "time_energy";
// The latest reference time taken as one, about the year 33,000.
constexpr double LatestTime = 1e12;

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

EnergyRecovery::Spent EnergyRecovery::spendOnLoss(int32_t energy) {
    int32_t cap = GameConfig::MaxEnergyOffline;
    if (energy <= 0) return {0, false};
    return {energy - 1, energy >= cap && energy - 1 < cap};
}

int64_t storedEnergyTime(int64_t now) {
    // Absent: now itself, not the float nearest to it, which may lie after it.
    if (!Save::hasKey(KeyTimeEnergy)) return now;
    double stored = Save::getFloat(KeyTimeEnergy, 0.f);
    // Before 1970, past any clock, infinite or NaN: not a time, so as if absent.
    if (!(stored >= 0 && stored <= LatestTime)) {
        engine::Log::warn("Energy", "the stored recovery time is not a time; recovery counts from now");
        return now;
    }
    // The float holds a time to its step (128 s today): one stored rounded to
    // the nearest, as earlier versions did, may lie up to a step after the
    // time itself. Within that it is the rounding, not the clock going back:
    // the period counts from now.
    float f = static_cast<float>(stored);
    double roundedBy = static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity())) - stored;
    if (stored > static_cast<double>(now) && stored - static_cast<double>(now) <= roundedBy) return now;
    return static_cast<int64_t>(stored);
}

void storeEnergyTime(int64_t time, bool commit) {
    float f = static_cast<float>(time);
    if (static_cast<double>(f) > static_cast<double>(time)) f = std::nextafter(f, 0.f);
    Save::setFloat(KeyTimeEnergy, f, commit);
}

int64_t EnergyBar::now() const { return static_cast<int64_t>(std::floor(engine().services().utcNow())); }

int64_t EnergyBar::last() const { return storedEnergyTime(now()); }

float EnergyBar::updateItemOffline() {
    int64_t t = now(), l = last();
    EnergyRecovery::Result r = EnergyRecovery::recover(ItemController::getNumEnergyItem(), t, l);
    if (t - l < 0) engine::Log::warn("Energy", "the clock went back; recovery counts from now");
    if (r.store) Save::setEnergyItem(r.energy);
    storeEnergyTime(r.newLast, true);
    _nextPointAt = last() + EnergyRecovery::Period;
    if (ItemController::getNumEnergyItem() <= GameConfig::MaxEnergyOffline - 1) startBar();
    if (itemController) itemController->updateItemUI();
    return static_cast<float>(r.intoPeriod);
}

engine::GameObject* EnergyBar::countdown() const { return timeView ? timeView : txtTime ? txtTime->gameObject() : nullptr; }

void EnergyBar::startBar() {
    _isRun = true;
    if (engine::GameObject* o = countdown()) o->setActive(true);
}

// The period is over: the points it earned are credited, and the next
// period starts while energy is still low.
void EnergyBar::timeOut() {
    if (engine::GameObject* o = countdown()) o->setActive(false);
    _isRun = false;
    _currentTime = updateItemOffline();
    if (itemController) itemController->updateItemUI();
}

void EnergyBar::start() {
    if (!_fillImage) _fillImage = gameObject()->getComponent<engine::Image>();
    _totalTime = static_cast<float>(EnergyRecovery::Period);
    _isRun = false;
    if (engine::GameObject* o = countdown()) o->setActive(false);
    // Credits the time away, and starts the bar while energy is low.
    _currentTime = updateItemOffline();
}

void EnergyBar::update() {
    if (!_isRun) return;
    _currentTime += time().smoothDeltaTime();
    // The clock has the last word: frames stall while the device sleeps.
    if (now() >= _nextPointAt) _currentTime = std::max(_currentTime, _totalTime);
    if (_fillImage) _fillImage->fillAmount = _currentTime / _totalTime;
    if (txtTime) txtTime->text = CommonFunction::getTimeFromSecond(static_cast<int64_t>(std::max(0.f, _totalTime - _currentTime)));
    if (_currentTime >= _totalTime) timeOut();
}

void EnergyBar::onApplicationFocus(bool hasFocus) {
    if (hasFocus) updateItemOffline();
}

void EnergyUsing::start() { apply(); }

void EnergyUsing::update() {
    if (_seenVersion != ItemController::_currentVersion) apply();
}

void EnergyUsing::apply() {
    bool held = ItemController::getNumEnergyItem() > 0;
    _seenVersion = ItemController::_currentVersion;
    if (auto* b = gameObject()->getComponent<engine::Button>()) b->interactable = held;
}

void RewardedVideo::reward(engine::Engine& engine) {
    ItemController::setHintItem(saturatingAdd(ItemController::getNumHintItem(), GameConfig::ItemBonusReward()));
    ItemController::setRandomItem(saturatingAdd(ItemController::getNumRandomItem(), GameConfig::ItemBonusReward()));
    // The toast names the reward a video brings in play, two of each.
    constexpr unsigned long Received = 2;
    std::string said =
        // TRANSLATORS: a toast after a video: how many hints and how many
        // shuffles ("randoms") came with it, the same number of each.
        engine::trn("You received: %d hint and %d random", "You received: %d hints and %d randoms", Received);
    std::string count = std::to_string(Received);
    ToastManager::ShowToast(engine, engine::fill(said, {count, count}), false, 2.5f);
}

void RewardedVideo::RewardGetHintAndRandom() {
    engine::Engine& e = engine();
    if (API::IsRewardedVideoAvailable()) API::ShowRewardedVideo([&e] { reward(e); });
    else if (API::IsActiveAds()) ToastManager::ShowToast(e, engine::tr(StringUtils::Error), false, 2.5f);
    else reward(e);
    if (MessagePopup::Instance) MessagePopup::Instance->hidePopup();
}

} // namespace game
