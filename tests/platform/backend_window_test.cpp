// The game's window, opened on SDL's dummy video driver and on an X server:
// it never gets smaller than the smallest window the layout holds, however it
// opens, and the window manager knows that minimum; a script's picture of it
// is of the frame the script asks for.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "support/app_run.h"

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

namespace {

// A real X server of the test's own (Xvfb), and what the window manager reads
// off the game's window there: its size hints, as xprop prints them.
class BackendOnX : public ::testing::Test {
protected:
    pid_t server = -1;
    std::string display;

    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
        // The system's GL driver and D-Bus keep memory to the process's end,
        // which LeakSanitizer reports as leaks: the plain build runs this.
        GTEST_SKIP() << "not under the sanitizers";
#endif
        if (!onPath("Xvfb") || !onPath("xprop")) GTEST_SKIP() << "Xvfb and xprop (packages xvfb, x11-utils) are needed";
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            close(ready[0]);
            std::string fd = std::to_string(ready[1]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display number once it takes connections.
        char c;
        while (read(ready[0], &c, 1) == 1 && c != '\n') display += c;
        close(ready[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        display = ":" + display;
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    static bool onPath(const std::string& program) {
        return testing_support::runCommand("command -v " + program + " >/dev/null && echo yes").output == "yes\n";
    }
    std::string sizeHints(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return "no X11 window";
        return testing_support::runCommand("DISPLAY=" + display + " xprop -id " + std::to_string(info.info.x11.window) +
                                           " WM_NORMAL_HINTS")
            .output;
    }
};

TEST_F(BackendOnX, TheWindowManagerIsToldTheSmallestWindowAlsoAfterFillingTheScreen) {
    platform::BackendOptions o;
    o.width = 540;
    o.height = 960;
    std::string noDisplay;
    std::unique_ptr<platform::Backend> backend = platform::Backend::create(o, &noDisplay);
    ASSERT_TRUE(backend) << noDisplay;
    const std::string minimum = "program specified minimum size: 360 by 640";
    EXPECT_NE(sizeHints(backend->window()).find(minimum), std::string::npos) << sizeHints(backend->window());
    ASSERT_TRUE(backend->setFullscreen(true));
    ASSERT_TRUE(backend->setFullscreen(false));
    EXPECT_NE(sizeHints(backend->window()).find(minimum), std::string::npos) << sizeHints(backend->window());
}

// A window draws only the frames that change, yet a script's picture is of
// the frame it asks for: here a paused board, where nothing changes until the
// key that closes the pause card. The picture shows the card, as the same
// script's picture does on a headless run (another renderer: its letters'
// edges differ a little).
TEST_F(BackendOnX, AScriptsPictureInAWindowIsOfTheFrameItAsksForThoughNothingChanged) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("twinpath-window-shot-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "window");
    std::ofstream(dir / "window" / "ads-sim.json") << R"({"admob": {"fill": 0}, "lumo": {"fill": 0}})";
    std::filesystem::copy(dir / "window", dir / "headless");
    auto script = [&](const std::string& run) {
        std::filesystem::path file = dir / (run + ".txt");
        std::ofstream(file) << "wait 2\nkey P\nwait 1\nscreenshot " << (dir / (run + ".png")).string()
                            << "\nkey Escape\nwait 1\nquit\n";
        return "--new-game --seed 3 --data-dir \"" + (dir / run).string() + "\" --script \"" + file.string() + "\"";
    };
    testing_support::RunResult window = testing_support::runApp(script("window"), "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy");
    testing_support::RunResult headless = testing_support::runApp("--headless " + script("headless"));
    ASSERT_EQ(window.exitCode, 0) << window.output;
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    testing_support::Picture a(dir / "window.png"), b(dir / "headless.png");
    ASSERT_TRUE(a.s && b.s);
    ASSERT_EQ(a.s->w, b.s->w);
    // The card's middle, 300 pixels square.
    int differing = testing_support::differingPixels(a, b, 120, 330, 300, 300);
    EXPECT_LT(differing, 300 * 300 / 10);
    std::filesystem::remove_all(dir);
}

} // namespace
