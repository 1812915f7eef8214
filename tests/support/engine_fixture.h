#pragma once
// An engine with no devices, stepped by fixed frames.
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 60.0;
    engine::Engine engine{engine::EngineConfig{"assets", 7}};

    void step(int frames = 1, double dt = Frame) {
        for (int i = 0; i < frames; ++i) engine.frame(dt);
    }
    // Steps until `seconds` of real time have passed.
    void run(double seconds, double dt = Frame) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        step(frames, dt);
    }
};

// A component whose hooks are set by the test.
class Probe : public engine::Component {
public:
    std::function<void()> onAwake, onStart, onUpdate, onEnableFn, onDisableFn, onDestroyFn;
    std::function<void(bool)> onFocus;
    void awake() override { if (onAwake) onAwake(); }
    void start() override { if (onStart) onStart(); }
    void update() override { if (onUpdate) onUpdate(); }
    void onEnable() override { if (onEnableFn) onEnableFn(); }
    void onDisable() override { if (onDisableFn) onDisableFn(); }
    void onDestroy() override { if (onDestroyFn) onDestroyFn(); }
    void onApplicationFocus(bool f) override { if (onFocus) onFocus(f); }
};

} // namespace testing_support
