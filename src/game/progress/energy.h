#pragma once
// Energy: one point back every 900 seconds while it is low, also while the
// game is closed; the countdown bar; a button that needs energy; and the
// rewarded video that trades for hints and shuffles.
#include <cstdint>

#include "engine/component.h"

namespace engine {
class Image;
class Text;
}

namespace game {

class ItemController;

// The arithmetic of energy, apart from the clock and the store.
struct EnergyRecovery {
    static constexpr int64_t Period = 900;
    // Seconds into the current period: (now − last) mod 900. A clock behind the
    // reference time counts as no time at all, so the countdown never reads
    // longer than one period.
    static int64_t offlineTimeOver(int64_t now, int64_t last) { return now < last ? 0 : (now - last) % Period; }
    struct Result {
        int32_t energy;     // the count to store
        bool store;         // whether it changes
        int64_t newLast;    // the new reference time
        int64_t intoPeriod; // seconds already spent in the current period
    };
    // A clock moved back counts as no time at all: energy is never lowered.
    static Result recover(int32_t energy, int64_t now, int64_t last);
    struct Spent {
        int32_t energy;    // the count to store
        bool restartClock; // recovery counts from now on
    };
    // A level lost by time costs one point, never going below 0. When that
    // takes a full count (3 or more) below 3, recovery starts counting then,
    // so no point comes of the time energy was full.
    static Spent spendOnLoss(int32_t energy);
};

// The stored reference time of recovery, in whole seconds; now when it is
// absent or no time at all (logged), or after now by no more than the
// stored float's step (a time rounded up when it was stored).
int64_t storedEnergyTime(int64_t now);
// Stores a reference time, held by the stored float to the nearest value
// not after it: a point never takes longer than its period to come.
void storeEnergyTime(int64_t time, bool commit);

class EnergyBar : public engine::Component {
public:
    float _totalTime = 900;
    float _currentTime = 0;
    bool _isRun = false;
    engine::Image* _fillImage = nullptr;
    ItemController* itemController = nullptr;
    engine::Text* txtTime = nullptr;
    engine::GameObject* timeView = nullptr; // shown while running; txtTime's object when null

    // Credits the periods passed since the reference time; returns the
    // seconds already spent in the current one.
    float updateItemOffline();
    void continueRun() { _isRun = true; }
    // The time of day (UTC seconds) when the running period ends by the clock.
    int64_t nextPointAt() const { return _nextPointAt; }
    int64_t getTimeRun() const { return static_cast<int64_t>(_totalTime - _currentTime); }

    void start() override;
    void update() override;
    void onApplicationFocus(bool hasFocus) override;

private:
    int64_t now() const;
    int64_t last() const;
    int64_t _nextPointAt = 0;
    engine::GameObject* countdown() const;
    void startBar();
    void timeOut();
    void updateItem() { _currentTime = static_cast<float>(EnergyRecovery::offlineTimeOver(now(), last())); }
};

// Enables the button on its object only while energy is held, and again as
// soon as a point comes back.
class EnergyUsing : public engine::Component {
public:
    void start() override;
    void update() override;

private:
    void apply();
    int32_t _seenVersion = 0;
};

class RewardedVideo : public engine::Component {
public:
    // With no ads facade, ads count as off: the reward is granted at once.
    void RewardGetHintAndRandom();
    static void reward(engine::Engine& engine);
};

} // namespace game
