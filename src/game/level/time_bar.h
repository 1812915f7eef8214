#pragma once
// The level's countdown: 720 seconds, a bar showing what is left, a warning
// once under a minute, and the lost ending at zero.
#include <string>

#include "engine/component.h"
#include "game/progress/game_static.h"

namespace engine {
class Image;
}

namespace game {

// The time left as minutes and seconds, "11:40" or "0:45". A part of a second
// counts as a whole one, so the clock reads 0:00 only when the time is up.
std::string timeLeftText(float seconds);

// The whole seconds of a time, truncated towards zero and held to the 32-bit
// range (NaN is 0).
int32_t wholeSeconds(float seconds);

class TimeBar : public engine::Component, public LevelTimer {
public:
    engine::Image* fillImage = nullptr;

    void startBar(float time);
    void startBar(float totalTime, float currentTime);
    void pause() { _isRun = false; }
    void continueRun() { _isRun = true; }
    int32_t getNumStar() const { return _numStar; }
    int32_t getTimeRun() const { return wholeSeconds(_totalTime - _currentTime); }
    int32_t getTimeRemain() const override { return wholeSeconds(_currentTime); }
    void timeOut();

    bool isRunning() const { return _isRun; }
    float currentTime() const { return _currentTime; }
    float totalTime() const { return _totalTime; }
    // Whether the one-minute warning has sounded since the last start.
    bool warned() const { return _isTrigger1MinSound; }

    void update() override;
    void onDestroy() override {
        if (GameStatic::TimeBar == this) GameStatic::TimeBar = nullptr;
    }

private:
    float _totalTime = 100;
    float _currentTime = 0;
    bool _isRun = false;
    int32_t _numStar = 3;
    bool _isTrigger1MinSound = false;
};

} // namespace game
