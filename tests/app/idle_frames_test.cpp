// Which frames the program's loop shows: those where the picture changed, or
// the window asked to be drawn again. Run headless, where the loop counts the
// frames a window would show, stepped by the fixed frames of a headless run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "platform/sdl/sdl_render_device.h"
#include "support/app_run.h"
#include "support/window_shapes.h"

namespace {

class IdleFrames : public testing_support::AppRunTest {
protected:
    app::AppOptions options;
    std::unique_ptr<app::App> app;

    void SetUp() override {
        AppRunTest::SetUp();
        adsWithoutFill(); // nothing covers the screen, nothing comes and goes on it
        options.headless = true;
        options.countShownFrames = true;
        options.dataDir = (dir / "data").string();
        options.assets = TWINPATH_ASSET_DIR;
        options.seed = 5;
    }
    // Starts on the board of level 1, or on the menu.
    void open(bool board) {
        options.newGame = board;
        app = std::make_unique<app::App>(options);
        ASSERT_FALSE(app->start());
    }
    void TearDown() override {
        if (app) app->finish();
        app.reset();
        AppRunTest::TearDown();
    }
    engine::Engine& engine() { return *app->engine(); }

    // Runs `frames` frames; the frames shown, counted from 0 for the first.
    std::vector<int> run(int frames, const std::function<void(int)>& before = nullptr) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            if (before) before(i);
            EXPECT_TRUE(app->frame());
            if (app->lastFrameShown()) shown.push_back(i);
        }
        return shown;
    }
    std::string clock() {
        engine::GameObject* o = engine().find("TimeLeft");
        engine::Text* t = o ? o->getComponentInChildren<engine::Text>() : nullptr;
        return t ? t->text : std::string();
    }
    // A press and a release at a window point (pixels from the top-left), as SDL brings them.
    static void tap(float x, float y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = 0;
            e.button.x = static_cast<Sint32>(x);
            e.button.y = static_cast<Sint32>(y);
            SDL_PushEvent(&e);
        }
    }
    static void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    // Where a UI object's middle lies, in window pixels from the top-left.
    engine::Vec2f middleOf(const std::string& name) {
        engine::GameObject* o = engine().find(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {};
        engine::Rect r = testing_support::screenRect(*o->rectTransform());
        return {r.x + r.w / 2, static_cast<float>(engine().renderDevice()->height()) - (r.y + r.h / 2)};
    }
};

TEST_F(IdleFrames, AnIdleBoardShowsItsClockAndWhatTheTapsTweensAndResizesChange) {
    open(true);
    run(180); // the board comes in and settles
    ASSERT_NE(game::Map::ins, nullptr);
    ASSERT_FALSE(clock().empty());

    // Ten seconds of nobody playing: the clock's text changes every second
    // and its bar now and then by a pixel. Each change of the text is shown
    // within a tenth of a second, and little else is.
    std::vector<int> ticks;
    std::string last = clock();
    std::vector<int> shown = run(600, [&](int i) {
        if (clock() != last) ticks.push_back(i);
        last = clock();
    });
    ASSERT_GE(ticks.size(), 9u);
    for (int t : ticks) {
        bool seen = false;
        for (int s : shown) seen = seen || (s >= t - 1 && s <= t + 6);
        EXPECT_TRUE(seen) << "the clock changed at frame " << t << " and was not shown within 6 frames";
    }
    EXPECT_LE(shown.size(), 2 * ticks.size() + 2) << "of 600 frames";

    // A tile tweened across a cell and a half in half a second is shown as it moves, then it is still.
    engine::GameObject* tile = nullptr;
    for (int r = 0; r < game::Map::ins->row && !tile; ++r)
        for (int c = 0; c < game::Map::ins->col && !tile; ++c) tile = game::Map::ins->getZorbit(r, c);
    ASSERT_NE(tile, nullptr);
    float cell = static_cast<float>(game::Map::CELL_WIDH);
    engine().tweens().moveX(*tile, tile->position().x + 1.5f * cell, 0.5f).setEase(engine::Ease::Linear);
    EXPECT_GE(run(30).size(), 25u) << "frames shown while the tile moved";
    EXPECT_LE(run(60).size(), 3u) << "frames shown in the second after it stopped";

    // A tap on the pause button opens the pause card, and the clock stops:
    // the card is shown as it comes, then nothing at all changes.
    engine::Vec2f pause = middleOf("PauseButton");
    tap(pause.x, pause.y);
    size_t afterTap = run(60).size();
    EXPECT_GE(afterTap, 1u) << "frames shown in the second after the tap";
    EXPECT_LE(afterTap, 40u) << "frames shown in the second after the tap";
    run(60);
    EXPECT_EQ(run(300).size(), 0u) << "frames shown in five seconds of a paused board";

    // The window uncovered or resized is drawn again, once.
    for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        windowEvent(what);
        EXPECT_EQ(run(60).size(), 1u) << "frames shown after window event " << int(what);
    }
}

// The menu's stars twinkle and its creatures walk all the time, each by a
// pixel every few frames; they step together, so the menu is shown 30 times
// a second (and once more as each creature sets off), not at every frame.
TEST_F(IdleFrames, TheMenusDecorationsAreShownOnOneBeat) {
    open(false);
    run(60);
    tap(270, 480); // the first start's "How to play" card goes
    run(120);
    ASSERT_NE(engine().find("TwinkleLeft"), nullptr);
    std::vector<int> shown = run(600);
    EXPECT_GE(shown.size(), 270u) << "of 600 frames: the decorations still move at every beat";
    EXPECT_LE(shown.size(), 315u) << "of 600 frames";
}

// A headless run that takes no picture and counts no frames looks at none:
// not a text of the menu or the board is laid out into a picture.
TEST_F(IdleFrames, AHeadlessRunThatTakesNoPictureLaysOutNoText) {
    for (bool board : {false, true}) {
        for (bool count : {false, true}) {
            SCOPED_TRACE(std::string(board ? "board" : "menu") + (count ? ", counting" : ""));
            if (app) app->finish();
            options.countShownFrames = count;
            open(board);
            run(60);
            auto* device = dynamic_cast<platform::SdlRenderDevice*>(engine().renderDevice());
            ASSERT_NE(device, nullptr);
            if (count) EXPECT_GT(device->textsHeld(), 0u) << "a run that counts its frames lays them out";
            else EXPECT_EQ(device->textsHeld(), 0u);
        }
    }
}

} // namespace
