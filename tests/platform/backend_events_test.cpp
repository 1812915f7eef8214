// The headless backend's event pump: what SDL reports reaches the engine's input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/engine.h"
#include "platform/backend.h"

namespace {

class BackendEvents : public ::testing::Test {
protected:
    std::unique_ptr<platform::Backend> backend;
    engine::Engine engine{engine::EngineConfig{TWINPATH_ASSET_DIR, 1}};
    void SetUp() override {
        platform::BackendOptions o;
        o.headless = true;
        backend = platform::Backend::create(o);
        ASSERT_TRUE(backend);
        engine.setRenderDevice(backend->renderDevice());
    }
    void TearDown() override { engine.setRenderDevice(nullptr); }
};

TEST_F(BackendEvents, TheMouseWheelArrivesAsNotchesWhereThePointerIs) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    e.wheel.preciseX = 0.5f; // a touchpad's half notch to the right
    e.wheel.preciseY = -1.f; // one notch towards the user
    e.wheel.mouseX = 100;
    e.wheel.mouseY = 200; // from the window's top
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    ASSERT_TRUE(backend->pumpEvents(engine));
    engine.frame(platform::Backend::HeadlessFrame);
    EXPECT_EQ(engine.input().wheelDelta(), (engine::Vec2f{0.5f, -1.f}));
    EXPECT_EQ(engine.input().wheelPosition(), (engine::Vec2f{100, 760}));
    engine.frame(platform::Backend::HeadlessFrame);
    EXPECT_EQ(engine.input().wheelDelta(), (engine::Vec2f{0, 0})) << "one frame's turn";
}

// A minimised window is not drawn; the backend follows the window's state.
TEST_F(BackendEvents, AMinimisedWindowIsKnownUntilItIsRestored) {
    auto send = [&](Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        ASSERT_TRUE(backend->pumpEvents(engine));
    };
    EXPECT_FALSE(backend->minimized());
    send(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(backend->minimized());
    send(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(backend->minimized());
}

} // namespace
