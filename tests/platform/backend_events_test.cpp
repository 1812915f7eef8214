// The headless backend's event pump: what SDL reports reaches the engine's input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/engine.h"
#include "game/board/board_cursor.h"
#include "platform/backend.h"
#include "support/board_scene.h"

namespace {

class BackendEvents : public ::testing::Test {
protected:
    std::unique_ptr<platform::Backend> backend;
    engine::Engine engine{engine::EngineConfig{TWINPATH_ASSET_DIR, 1}};
    bool gamepads = false; // watched by the backend when set before SetUp
    void SetUp() override {
        platform::BackendOptions o;
        o.headless = true;
        o.gamepads = gamepads;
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

namespace {

// A controller plugged in and out while the game runs, through SDL's virtual joysticks.
class BackendGamepads : public BackendEvents {
protected:
    BackendGamepads() { gamepads = true; }
    void TearDown() override {
        BackendEvents::TearDown();
        backend.reset();
    }
    void step() {
        SDL_JoystickUpdate();
        ASSERT_TRUE(backend->pumpEvents(engine));
        engine.frame(platform::Backend::HeadlessFrame);
    }
    // Attaches a virtual controller and opens it; its device index for SDL's calls.
    SDL_Joystick* attach() {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) return nullptr;
        SDL_Joystick* j = SDL_JoystickOpen(index);
        step();
        return j;
    }
};

TEST_F(BackendGamepads, AControllerPluggedInAndOutWhileRunningDrivesTheActions) {
    const int before = backend->gamepadsConnected();
    SDL_Joystick* pad = attach();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_EQ(backend->gamepadsConnected(), before + 1);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    step();
    EXPECT_TRUE(engine.input().actionPressed(engine::Action::Confirm));
    EXPECT_TRUE(engine.input().steering());
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    step();
    EXPECT_TRUE(engine.input().actionPressed(engine::Action::Pause));
    EXPECT_FALSE(engine.input().buttonHeld("A"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);

    // The D-pad and the stick hold a direction; the stick lets go only once well back.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    step();
    EXPECT_TRUE(engine.input().actionPressed(engine::Action::Left));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    step();
    EXPECT_FALSE(engine.input().buttonHeld("Left"));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000); // pushed down
    step();
    EXPECT_TRUE(engine.input().actionPressed(engine::Action::Down));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 12000); // eased, still leaning
    step();
    EXPECT_TRUE(engine.input().buttonHeld("Down"));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -30000); // flicked up
    step();
    EXPECT_FALSE(engine.input().buttonHeld("Down"));
    EXPECT_TRUE(engine.input().actionPressed(engine::Action::Up));

    // Pulled out while it holds a direction and a button: nothing stays held.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    step();
    EXPECT_TRUE(engine.input().actionPressed(engine::Action::Back));
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
    step();
    step();
    EXPECT_EQ(backend->gamepadsConnected(), before);
    EXPECT_FALSE(engine.input().buttonHeld("B"));
    EXPECT_FALSE(engine.input().buttonHeld("Up"));
    for (int i = 0; i < 60; ++i) {
        step();
        ASSERT_FALSE(engine.input().actionPressed(engine::Action::Up)) << "no repeat after the controller left";
    }

    // A second one plugged in later works as well.
    SDL_Joystick* again = attach();
    ASSERT_NE(again, nullptr);
    SDL_JoystickSetVirtualButton(again, SDL_CONTROLLER_BUTTON_X, 1);
    step();
    EXPECT_TRUE(engine.input().actionPressed(engine::Action::Hint));
    SDL_JoystickClose(again);
    SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
}

} // namespace

namespace {

// The board of level 1 with the keyboard's events coming through the backend's pump.
class BackendKeysOnTheBoard : public testing_support::BoardScene<> {
protected:
    std::unique_ptr<platform::Backend> backend;
    void SetUp() override {
        platform::BackendOptions o;
        o.headless = true;
        backend = platform::Backend::create(o);
        ASSERT_TRUE(backend);
        openBoard();
    }
    void TearDown() override {
        closeBoard();
        backend.reset();
    }
    // Pressed and let go, queued at SDL as a fast typist's keys are.
    static void queueKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(backend->pumpEvents(engine));
            step();
        }
    }
    game::BoardCursor* cursor() { return map->gameObject()->getComponent<game::BoardCursor>(); }
};

// Keys pressed a few milliseconds apart reach the game between two frames:
// each one still moves the cursor, in the order they were pressed.
TEST_F(BackendKeysOnTheBoard, EveryKeyOfABurstBetweenTwoFramesActsInOrder) {
    step(10);
    queueKey(SDLK_DOWN); // the first press shows the cursor on the top-left tile
    frames(2);
    ASSERT_EQ(cursor()->cell(), game::Cell(game::Vec2(15, 1)));
    for (SDL_Keycode k : {SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) queueKey(k);
    ASSERT_TRUE(backend->pumpEvents(engine)); // all of them before one frame
    frames(10);
    EXPECT_EQ(cursor()->cell(), game::Cell(game::Vec2(13, 5))) << "four to the right, two down";
    EXPECT_EQ(map->POS1, game::Cell(game::Vec2(13, 5))) << "Enter came last, on the cell the moves reached";
}

} // namespace
