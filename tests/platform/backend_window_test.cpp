// The game's window, opened on SDL's dummy video driver and on an X server:
// it never gets smaller than the smallest window the layout holds, however it
// opens, and the window manager knows that minimum; a script's picture of it
// is of the frame the script asks for; a frame drawn only where it changed
// shows what the frame drawn whole shows. A page's sound output waits for
// the player's first press; a window's opens at once. A window dragged
// through many sizes leaves no file open, few fonts and its memory as it was.
#include <gtest/gtest.h>

// Before X11's headers, whose macros (None, Success) would clash with the engine's names.
#include "app/app.h"
#include "engine/engine.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "platform/backend.h"
#include "platform/sdl/mixer_audio_device.h"
#include "platform/sdl/sdl_render_device.h"
#include "support/app_run.h"
#include "support/test_pictures.h"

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

// The sound output of a window run in this process, on SDL's dummy audio
// driver: a page's (lateAudio) opens at the player's first press after the
// first frame, and the menu's music, asked for before, starts then.
TEST_F(BackendOnX, APagesSoundWaitsForThePlayersFirstPressAWindowsOpensAtOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("twinpath-late-audio-" + std::to_string(getpid()));
    for (bool late : {true, false}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "ads-sim.json") << R"({"admob": {"fill": 0}, "lumo": {"fill": 0}})";
        app::AppOptions options;
        options.software = true;
        options.lateAudio = late;
        options.dataDir = dir.string();
        options.assets = TWINPATH_ASSET_DIR;
        options.seed = 5;
        app::App app(options);
        ASSERT_FALSE(app.start());
        auto* mixer = dynamic_cast<platform::MixerAudioDevice*>(app.engine()->audioDevice());
        ASSERT_NE(mixer, nullptr) << "no output on the dummy audio driver";
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) ASSERT_TRUE(app.frame());
        };
        auto press = [](Uint32 type) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 20;
            e.button.y = 20;
            SDL_PushEvent(&e);
        };
        frames(20);
        if (!late) {
            EXPECT_TRUE(mixer->outputOpen());
            EXPECT_TRUE(Mix_PlayingMusic());
        } else {
            EXPECT_FALSE(mixer->outputOpen()) << "opened before the player did anything";
            press(SDL_MOUSEBUTTONDOWN);
            frames(1);
            EXPECT_TRUE(mixer->outputOpen()) << "the first press did not open it";
            press(SDL_MOUSEBUTTONUP);
            frames(2);
            EXPECT_TRUE(Mix_PlayingMusic()) << "the menu's music did not start with it";
        }
        app.finish();
    }
    std::filesystem::remove_all(dir);
}

// Descriptors this process holds open.
int openDescriptors() {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

// This process's resident memory in megabytes.
long residentMegabytes() {
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1 << 20);
}

// A window dragged through 300 sizes, on the menu and on the board: each size
// lays the texts out at sizes of their own, yet no file is left open, the
// fonts kept stay few, once the window holds still none is opened again, and
// a few seconds later the memory is about where it was.
TEST_F(BackendOnX, DraggingTheWindowThroughManySizesKeepsNoFileOpenAndFewFonts) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("twinpath-resize-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ads-sim.json") << R"({"admob": {"fill": 0}, "lumo": {"fill": 0}})";
    for (bool board : {false, true}) {
        SCOPED_TRACE(board ? "the board" : "the menu");
        app::AppOptions options;
        options.software = true;
        options.dataDir = dir.string();
        options.assets = TWINPATH_ASSET_DIR;
        options.seed = 5;
        options.newGame = board;
        options.fullscreen = false;
        app::App app(options);
        ASSERT_FALSE(app.start());
        SDL_Window* window = app.backend()->window();
        ASSERT_NE(window, nullptr);
        auto* device = static_cast<platform::SdlRenderDevice*>(app.backend()->renderDevice());
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                app.wake();
                ASSERT_TRUE(app.frame());
            }
        };
        frames(30);
        const int descriptors = openDescriptors();
        const long resident = residentMegabytes();
        const int64_t opened = device->fontsOpened();
        for (int i = 0; i < 300; ++i) {
            SDL_SetWindowSize(window, 360 + 2 * i, 640 + 4 * i);
            frames(1);
        }
        SDL_SetWindowSize(window, 540, 960);
        frames(5);
        int64_t settled = device->fontsOpened();
        frames(60);
        EXPECT_EQ(device->fontsOpened(), settled) << "fonts opened again in a second of a still window";
        EXPECT_GT(device->fontsOpened() - opened, static_cast<int64_t>(platform::SdlRenderDevice::MostOpenFonts))
            << "text sizes the sweep opened: more than are kept";
        EXPECT_LE(openDescriptors(), descriptors + 2) << "descriptors left open by the sweep";
        EXPECT_LE(device->openFonts(), platform::SdlRenderDevice::MostOpenFonts);
        frames(240); // the texts of the sizes gone are let go
        EXPECT_LE(residentMegabytes(), resident + 96) << "megabytes resident, from " << resident;
        app.finish();
    }
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// Frame `t` of a little scene: a veil over everything, pictures that move by
// whole and by parts of pixels, turn, fade and change colour, one under a clip.
void drawScene(engine::DrawList& list, engine::TextureId picture, int t) {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    auto quad = [&](engine::TextureId tex, float x, float y, float w, float h, engine::Color c, float turn = 0) {
        float cx = x + w / 2, cy = y + h / 2, co = std::cos(turn), si = std::sin(turn);
        auto at = [&](float dx, float dy) { return engine::Vec2f{cx + dx * co - dy * si, cy + dx * si + dy * co}; };
        engine::Vertex v[4] = {{at(-w / 2, h / 2), c, {0, 1}}, {at(w / 2, h / 2), c, {1, 1}},
                               {at(w / 2, -h / 2), c, {1, 0}}, {at(-w / 2, -h / 2), c, {0, 0}}};
        list.drawTriangles(tex, v, 4, indices, 6);
    };
    list.beginFrame({0.15f, 0.2f, 0.35f, 1});
    quad(0, 20, 20, 200, 120, {0.9f, 0.6f, 0.3f, 1});
    quad(picture, 30 + 7.3f * t, 40 + 0.4f * t, 52, 44, engine::Color::white());
    quad(picture, 120, 150, 70, 60, {1, 1, 1, 0.2f + 0.1f * t}, 0.3f * t);
    quad(picture, 160, 250 - 11 * t, 40, 40, {0.5f + 0.08f * t, 1, 0.7f, 1});
    list.setClip({10.5f, 180.25f, 100.5f, 90.5f});
    quad(picture, 60 + 3.6f * t, 200, 64, 64, engine::Color::white());
    quad(0, 0, 0, 240, 320, {0.9f, 0.2f, 0.6f, 0.3f}); // held by the clip
    list.setClip({0, 0, -1, -1});
    quad(0, 0, 0, 240, 320, {0.1f, 0.9f, 0.4f, 0.25f}); // the veil
    quad(picture, 200 - 5.5f * t, 20 + 6.5f * t, 30, 30, {1, 1, 1, 0.8f});
    list.endFrame();
}

// Hands everything to the window's device, counting the frames it drew only in part.
struct Counting : engine::RenderDevice {
    engine::RenderDevice& to;
    int partial = 0;
    explicit Counting(engine::RenderDevice& device) : to(device) {}
    int width() const override { return to.width(); }
    int height() const override { return to.height(); }
    engine::TextureInfo loadTexture(const std::string& f) override { return to.loadTexture(f); }
    engine::FontId loadFont(const std::string& f) override { return to.loadFont(f); }
    engine::Vec2f measureText(engine::FontId f, int px, const std::string& t) override { return to.measureText(f, px, t); }
    engine::TextureInfo textTexture(engine::FontId f, int px, const std::string& t) override {
        return to.textTexture(f, px, t);
    }
    void beginFrame(engine::Color c) override { to.beginFrame(c); }
    bool beginPartialFrame(engine::Color c, engine::Rect r) override {
        bool first = !inPartial;
        inPartial = to.beginPartialFrame(c, r);
        partial += first && inPartial;
        return inPartial;
    }
    void drawTriangles(engine::TextureId t, const engine::Vertex* v, int n, const int* i, int ni) override {
        to.drawTriangles(t, v, n, i, ni);
    }
    void setClip(engine::Rect r) override { to.setClip(r); }
    void endFrame() override {
        inPartial = false;
        to.endFrame();
    }
    bool saveScreenshot(const std::string& f) override { return to.saveScreenshot(f); }
    bool screenshotPending() const override { return to.screenshotPending(); }
    bool inPartial = false;
};

// A window's frame drawn into the kept picture and copied is the frame drawn
// straight into the window, pixel for pixel; and after frames that each drew
// only what changed, the window shows what drawing the last one whole shows.
TEST_F(BackendOnX, FramesDrawnOnlyWhereTheyChangedLookAsFramesDrawnWhole) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("twinpath-partial-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    testing_support::writeTestPicture(dir / "soft.png", 48, 40, 40);
    SDL_Window* window = SDL_CreateWindow("partial", 0, 0, 240, 320, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    constexpr int Frames = 6;
    // The last frame's picture: after partial frames, drawn whole, and
    // drawn whole straight into the window.
    auto run = [&](bool partial, bool lastWhole, const std::string& shot) {
        std::unique_ptr<platform::SdlRenderDevice> device(platform::SdlRenderDevice::forWindow(window, false));
        if (!device) return 0;
        if (std::string(device->rendererName()) == "software") return -1;
        device->setPartialFrames(partial);
        engine::TextureInfo picture = device->loadTexture((dir / "soft.png").string());
        Counting counting(*device);
        engine::DrawList shown, now;
        shown.setTarget(&counting);
        now.setTarget(&counting);
        for (int t = 0; t < Frames; ++t) {
            drawScene(now, picture.id, t);
            std::vector<engine::Rect> region = t == 0 || (lastWhole && t == Frames - 1) ? std::vector<engine::Rect>{}
                                                                                         : now.changedRegion(shown);
            if (t == Frames - 1) device->saveScreenshot((dir / shot).string());
            now.replay(counting, region);
            shown = now;
        }
        return counting.partial;
    };
    int partial = run(true, false, "partial.png");
    if (partial < 0) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no accelerated renderer";
    }
    // The first frame goes straight to the window, the second makes the picture to keep.
    EXPECT_EQ(partial, Frames - 2) << "every frame after the second drew only what changed";
    EXPECT_GT(run(true, true, "whole.png"), 0);
    EXPECT_EQ(run(false, true, "straight.png"), 0);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    testing_support::Picture partialShot(dir / "partial.png"), wholeShot(dir / "whole.png"),
        straightShot(dir / "straight.png");
    ASSERT_TRUE(partialShot.s && wholeShot.s && straightShot.s);
    ASSERT_EQ(partialShot.s->w, 240);
    EXPECT_EQ(testing_support::differingPixels(wholeShot, straightShot, 0, 0, 240, 320), 0)
        << "drawn into the kept picture and copied, against drawn straight into the window";
    EXPECT_EQ(testing_support::differingPixels(partialShot, wholeShot, 0, 0, 240, 320), 0)
        << "after frames drawn where they changed, against the last frame drawn whole";
    std::filesystem::remove_all(dir);
}

} // namespace
