#pragma once
// The game in this process as a test runs it, from start to stop: the game's
// shared state as a fresh run of the program holds it, the player's store, and
// an engine stepped by fixed frames. Stopping unloads the scenes and leaves the
// shared state fresh again, as between two runs.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "game/progress/save.h"
#include "game/shared_state_reset.h"

namespace testing_support {

template <class Base = ::testing::Test>
class GameFixture : public Base {
protected:
    static constexpr double Frame = 1.0 / 60.0;

    // A run starts: nothing left of the one before; `store` is the player's (none when null).
    void startGame(engine::Prefs* store) {
        game::resetSharedState();
        game::Save::setStore(store);
    }
    // The same, with the engine the run steps.
    void startGame(engine::Engine& running, engine::Prefs* store) {
        startGame(store);
        setRunning(&running);
    }
    // The engine step() and run() drive and stopGame() unloads.
    void setRunning(engine::Engine* running) { _running = running; }
    // The run ends; its engine may be let go after this. A fixture stops
    // the run it started in its TearDown.
    void stopGame() {
        if (_running) _running->scenes().unloadAll();
        _running = nullptr;
        game::resetSharedState();
    }
    void step(int frames = 1, double dt = Frame) {
        EXPECT_NE(_running, nullptr) << "no run is started";
        for (int i = 0; _running && i < frames; ++i) _running->frame(dt);
    }
    // Steps until `seconds` of real time have passed.
    void run(double seconds, double dt = Frame) { step(static_cast<int>(seconds / dt + 0.5), dt); }

private:
    engine::Engine* _running = nullptr;
};

} // namespace testing_support
