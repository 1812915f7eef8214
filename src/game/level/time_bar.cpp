/*
 * Counts a level's time down each frame, drives the fill image, sounds one warning below a minute
 * and ends the game at zero. startBar() resets the state that update() then advances while the bar
 * is running.
 */
#include "game/level/time_bar.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/ui/sound_system.h"

namespace game {

std::string timeLeftText(float seconds) {
    // Rounding up comes before the split into minutes, so 59.2 shows as "1:00", not "0:60".
    long whole = seconds > 0 ? static_cast<long>(std::ceil(seconds)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

int32_t wholeSeconds(float seconds) {
    // 2^31 is the first float past the largest 32-bit integer.
    constexpr float limit = 2147483648.f;
    // Tested first because NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(seconds)) return 0;
    if (seconds >= limit) return INT32_MAX;
    if (seconds <= -limit) return INT32_MIN;
    return static_cast<int32_t>(seconds);
}

void TimeBar::startBar(float time) { startBar(time, time); }

void TimeBar::startBar(float totalTime, float currentTime) {
    _totalTime = totalTime;
    _currentTime = currentTime;
    _isRun = true;
    _numStar = 3;
    _isTrigger1MinSound = false;
}

void TimeBar::timeOut() {
    _numStar = 0;
    if (Map::ins) Map::ins->gameOver(true);
}

void TimeBar::update() {
    if (!_isRun) return;
    _currentTime -= time().smoothDeltaTime();
    if (_currentTime < 60 && !_isTrigger1MinSound) {
        _isTrigger1MinSound = true;
        if (sound()) sound()->play_time_over_in_1_min();
    }
    if (fillImage) fillImage->fillAmount = _totalTime != 0 ? _currentTime / _totalTime : 0;
    if (_currentTime <= 0) {
        // Stopped before timeOut() so that the ending is not triggered again on the next frame.
        _isRun = false;
        timeOut();
    }
}

} // namespace game
