// The game's window, opened on SDL's dummy video driver: it never gets
// smaller than the smallest window the layout holds, however it opens.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/backend.h"

namespace {

class BackendWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(BackendWindow, NeitherOpeningNorResizingGoesBelowTheSmallestWindow) {
    for (bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "asked to fill the screen" : "a window");
        platform::BackendOptions o;
        o.fullscreen = fullscreen;
        SDL_Window* w = platform::openWindow(o, {540, 960});
        ASSERT_NE(w, nullptr) << SDL_GetError();
        Uint32 flags = SDL_GetWindowFlags(w);
        EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
        EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
        EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP, fullscreen);
        int minW = 0, minH = 0;
        SDL_GetWindowMinimumSize(w, &minW, &minH);
        EXPECT_EQ(minW, platform::MinimumWidth);
        EXPECT_EQ(minH, platform::MinimumHeight);
        int width = 0, height = 0;
        if (fullscreen) {
            ASSERT_EQ(SDL_SetWindowFullscreen(w, 0), 0) << "back to a window";
        } else {
            SDL_GetWindowSize(w, &width, &height);
            EXPECT_EQ(width, 540);
            EXPECT_EQ(height, 960);
        }
        SDL_SetWindowSize(w, 300, 300); // dragged small
        SDL_GetWindowSize(w, &width, &height);
        EXPECT_EQ(width, platform::MinimumWidth);
        EXPECT_EQ(height, platform::MinimumHeight);
        SDL_DestroyWindow(w);
    }
}

} // namespace
