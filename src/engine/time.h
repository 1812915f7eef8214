#pragma once
// Game time as components see it. The engine advances it once per frame from
// the injected clock; nothing here reads a clock by itself.
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of the current frame (raw frame time × time scale).
    float deltaTime() const { return _deltaTime; }
    // Real seconds of the current frame, unaffected by the time scale.
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    // An exponentially smoothed deltaTime, for display and gentle motion.
    float smoothDeltaTime() const { return _smoothDeltaTime; }
    // Scaled seconds since start.
    double time() const { return _time; }
    // Real seconds since the application started.
    double realtimeSinceStartup() const { return _realtime; }
    float timeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    float fixedDeltaTime() const { return _fixedDeltaTime; }
    void setFixedDeltaTime(float step) { if (step > 0) _fixedDeltaTime = step; }
    // Scaled time of the current fixed step.
    double fixedTime() const { return _fixedTime; }
    int64_t frameCount() const { return _frameCount; }
    // Longest raw frame the simulation accepts; a longer stall is clipped.
    static constexpr float MaximumDeltaTime = 1.f / 3.f;

    // Called by the engine at the start of a frame with the real time elapsed.
    // A held frame lets real time pass while scaled time stands still.
    void beginFrame(double realDelta, bool held = false);
    // Called by the engine for each fixed step taken this frame.
    void beginFixedStep() { _fixedTime += _fixedDeltaTime; }
    // How many fixed steps the accumulated scaled time calls for now.
    int takeFixedSteps();

private:
    float _deltaTime = 0;
    float _unscaledDeltaTime = 0;
    float _smoothDeltaTime = 0;
    double _time = 0;
    double _realtime = 0;
    float _timeScale = 1;
    float _fixedDeltaTime = 0.02f;
    double _fixedTime = 0;
    double _fixedAccumulator = 0;
    int64_t _frameCount = 0;
};

} // namespace engine
