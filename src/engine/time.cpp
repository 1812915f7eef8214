/*
 * Turns real elapsed time into scaled frame time and a number of fixed steps.
 */
#include "engine/time.h"

#include <algorithm>

namespace engine {

void Time::beginFrame(double realDelta, bool held) {
    if (realDelta < 0) realDelta = 0;
    _realtime += realDelta;
    _unscaledDeltaTime = static_cast<float>(std::min<double>(realDelta, MaximumDeltaTime));
    if (held) {
        _deltaTime = 0;
        ++_frameCount;
        return;
    }
    _deltaTime = _unscaledDeltaTime * _timeScale;
    // Moves a fifth of the way to the new value: 0.010 followed by 0.020 gives 0.012.
    _smoothDeltaTime = _frameCount == 0 ? _deltaTime : _smoothDeltaTime + (_deltaTime - _smoothDeltaTime) * 0.2f;
    _time += _deltaTime;
    _fixedAccumulator += _deltaTime;
    ++_frameCount;
}

int Time::takeFixedSteps() {
    int steps = 0;
    // A small epsilon keeps 1/60 frames against a 1/60 step from drifting.
    while (_fixedAccumulator + 1e-7 >= _fixedDeltaTime && steps < 16) {
        _fixedAccumulator -= _fixedDeltaTime;
        ++steps;
    }
    // At the cap the remaining time is dropped, so slow frames cannot pile up steps.
    if (steps == 16) _fixedAccumulator = 0;
    return steps;
}

} // namespace engine
