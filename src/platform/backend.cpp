/*
 * Starts SDL, opens the window or an offscreen surface, and carries input and frame timing between
 * SDL and the engine. create() builds a Backend step by step, and the destructor takes down
 * whatever had started, so a failed start cleans up by the same path as a normal end. While
 * running, pumpEvents() turns SDL events into engine input, frameDelta() marks where a frame
 * begins, and pace() measures its wait from that mark. The render and audio devices are owned by
 * unique pointers; the raw pointers beside them are second views of the same objects.
 */
#include "platform/backend.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/headless/recording_audio_device.h"
#include "platform/sdl/gamepads.h"
#include "platform/sdl/mixer_audio_device.h"
#include "platform/sdl/sdl_render_device.h"

namespace platform {

using engine::Log;

namespace {
#ifndef __EMSCRIPTEN__
// The window's icon, from the picture the build draws among the assets; a
// window without one still works, so a missing picture is only logged.
void setWindowIcon(SDL_Window* window, const std::string& path) {
    // An empty path means no icon was asked for, so nothing is logged.
    if (path.empty()) return;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        engine::Log::warn("Platform", "no window icon: " + path + " could not be read (" + IMG_GetError() + ")");
        return;
    }
    // SDL makes its own copy of the picture, so the surface can be freed straight after.
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
#endif

void installSdlLogSink() {
#ifdef __EMSCRIPTEN__
    // The lines SDL would print, straight to the browser's console: SDL's way
    // goes through the C library's stream, one JavaScript call a character.
    engine::Log::setSink([](engine::LogLevel level, const std::string& line) {
        // Indexed by the level's numeric value, so the order here must follow the order of
        // engine::LogLevel.
        static constexpr const char* Prefixes[] = {"DEBUG", "INFO", "WARN", "ERROR"};
        EM_ASM({ console.warn(UTF8ToString($0) + ': ' + UTF8ToString($1)); }, Prefixes[static_cast<int>(level)],
               line.c_str());
    });
#else
    // The line is passed as an argument to "%s", never as the format, so a percent sign in a
    // message prints as it is. The category is the one whose priority create() sets; under another
    // category the verbose option would have no effect on these lines.
    engine::Log::setSink([](engine::LogLevel level, const std::string& line) {
        switch (level) {
        case engine::LogLevel::Debug: SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str()); break;
        case engine::LogLevel::Info: SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str()); break;
        case engine::LogLevel::Warn: SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str()); break;
        case engine::LogLevel::Error: SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str()); break;
        }
    });
#endif
}

// Where SDL looked for a display, as the environment set it.
std::string displaySettings() {
    // A variable that is unset and one that is set but empty both give an empty string, and so
    // read as "unset" in the message.
    auto setting = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v && *v ? std::string(name) + " is \"" + v + "\"" : std::string();
    };
    std::string x = setting("DISPLAY"), wayland = setting("WAYLAND_DISPLAY"), driver = setting("SDL_VIDEODRIVER");
    // With only DISPLAY set to :0 this gives: DISPLAY is ":0", WAYLAND_DISPLAY is unset.
    // SDL_VIDEODRIVER is added at the end only when it is set, since a forced driver can be the
    // whole reason no window opens.
    std::string where;
    if (x.empty() && wayland.empty()) where = "DISPLAY and WAYLAND_DISPLAY are unset";
    else if (x.empty()) where = wayland + ", DISPLAY is unset";
    else if (wayland.empty()) where = x + ", WAYLAND_DISPLAY is unset";
    else where = x + ", " + wayland;
    return driver.empty() ? where : where + ", " + driver;
}

// SDL falls back on drivers that open no window at all when it finds no display.
bool opensNoWindow(const char* driver) {
    // SDL gives a null name when no video driver is running; the null test must come first,
    // because building a std::string from null is undefined.
    return !driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy";
}

constexpr const char* HeadlessAdvice = "; use --headless to run without one";
#ifdef __EMSCRIPTEN__
// In a browser the window is the page's canvas, and it fills the page: the
// window takes the page's size in CSS pixels and SDL gives the canvas as many
// device pixels as the screen has for them. Turning the phone resizes the page.
void fitToPage(SDL_Window* window) {
    int width = EM_ASM_INT({ return window.innerWidth; });
    int height = EM_ASM_INT({ return window.innerHeight; });
    // A page that reports no size yet leaves the window as it was.
    if (width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
}

// The window travels as the callback's user data, a plain pointer that must stay valid while the
// callback is registered. Returning false leaves the event unconsumed.
EM_BOOL pageResized(int, const EmscriptenUiEvent*, void* window) {
    fitToPage(static_cast<SDL_Window*>(window));
    return EM_FALSE;
}
#endif

} // namespace

WindowSize fitWindowSize(WindowSize requested, std::optional<WindowSize> usable) {
    WindowSize size{std::max(requested.width, MinimumWidth), std::max(requested.height, MinimumHeight)};
    if (!usable || usable->width <= 0 || usable->height <= 0) return size;
    // One factor for both sides keeps the shape, and the 1.0 in the list stops a small window from
    // being enlarged. A 540x960 request on a usable area of 1280x720 gives min(1, 2.37, 0.75) =
    // 0.75, so 405x720. Fractions of a pixel are cut off.
    double k = std::min({1.0, static_cast<double>(usable->width) / size.width, static_cast<double>(usable->height) / size.height});
    if (k < 1.0) size = {static_cast<int>(size.width * k), static_cast<int>(size.height * k)};
    return size;
}

void holdMinimumSize(SDL_Window* window) {
#ifndef __EMSCRIPTEN__
    SDL_SetWindowMinimumSize(window, MinimumWidth, MinimumHeight);
#else
    (void)window;
#endif
}

SDL_Window* openWindow(const BackendOptions& options, WindowSize size) {
    // With high DPI allowed, the window's size and its output in pixels can differ, which is why
    // pumpEvents() scales mouse positions.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // In a browser the page decides the canvas's size, below any minimum.
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                            size.height, flags);
#else
    // Hidden until it is complete, so that the window manager sees its
    // minimum size and icon when it first places it. SDL hands the minimum to
    // the window manager only while the window does not fill the screen: it
    // is set before a window asked to fill the screen does so.
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          size.width, size.height, flags | SDL_WINDOW_HIDDEN);
    // The caller reads SDL_GetError() for the reason, so nothing that calls SDL should come
    // between the failure and this return.
    if (!window) return nullptr;
    holdMinimumSize(window);
    setWindowIcon(window, options.iconPath);
    // A refusal is not fatal: the window is still shown, at the size it was created with.
    if (options.fullscreen && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::warn("Platform", std::string("cannot fill the screen: ") + SDL_GetError());
    SDL_ShowWindow(window);
    return window;
#endif
}

bool showMessageBox(const std::string& title, const std::string& text) {
    // Starts video itself, because this runs when no Backend is up. The SDL_Quit() below ends
    // every SDL subsystem, so calling this while a Backend is alive would pull SDL out from under
    // it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool shown = !opensNoWindow(SDL_GetCurrentVideoDriver()) &&
                 SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return shown;
}

std::unique_ptr<Backend> Backend::create(const BackendOptions& options, std::string* noDisplay) {
    // The constructor is private, so std::make_unique cannot reach it. Each early return below
    // destroys this object, and the destructor undoes the steps taken so far.
    std::unique_ptr<Backend> b(new Backend(options));
    if (options.headless) {
        // No window and no sound card: SDL's dummy drivers, set before SDL starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A headless run starts neither video nor audio here, only events.
    Uint32 flags = options.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO);
    if (options.gamepads) flags |= SDL_INIT_GAMECONTROLLER;
    if (SDL_Init(flags) != 0) {
        std::string why = std::string("SDL did not start: ") + SDL_GetError();
        // Only a window run fills noDisplay; a headless failure is logged even when the caller
        // passed a string.
        if (noDisplay && !options.headless) *noDisplay = "no display: " + why + " (" + displaySettings() + ")" + HeadlessAdvice;
        else Log::error("Platform", why);
        return nullptr;
    }
    // Set only after SDL_Init() succeeds: it tells the destructor that there is an SDL to shut
    // down.
    b->_sdlStarted = true;
    if (options.gamepads) b->_gamepads = std::make_unique<Gamepads>(); // controllers arrive as events
    // SDL_Init() can succeed on a driver that shows nothing, so success alone does not prove there
    // is a screen. Headless runs want exactly such a driver and skip the test.
    if (!options.headless && opensNoWindow(SDL_GetCurrentVideoDriver())) {
        std::string why = "no display: SDL found no display to open a window on (" + displaySettings() + ")" + HeadlessAdvice;
        if (noDisplay) *noDisplay = why;
        else Log::error("Platform", why);
        return nullptr;
    }
    // Lines logged before this point, such as the start failures above, go to whatever sink was
    // already in place.
    installSdlLogSink();
    // Two filters stand in a row, SDL's priority and the engine's threshold, and they must agree:
    // a debug line has to pass both to be seen.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, options.verbose ? SDL_LOG_PRIORITY_DEBUG : SDL_LOG_PRIORITY_INFO);
    // Debug lines that SDL would drop are not even built.
    Log::setThreshold(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    if (TTF_Init() != 0) {
        Log::error("Platform", std::string("SDL_ttf did not start: ") + TTF_GetError());
        return nullptr;
    }
    IMG_Init(IMG_INIT_PNG);

    if (options.headless) {
        // Without a usable area the size is only raised to the minimum, never scaled down, so the
        // picture does not depend on the machine's display.
        WindowSize size = fitWindowSize({options.width, options.height}, std::nullopt);
        if (size.width != options.width || size.height != options.height)
            Log::info("Platform", "picture size raised to " + std::to_string(size.width) + "x" + std::to_string(size.height));
        b->_sdlRender = SdlRenderDevice::offscreen(size.width, size.height);
        b->_render.reset(b->_sdlRender);
        auto rec = std::make_unique<RecordingAudioDevice>();
        // The plain pointer is taken before ownership moves into _audio, and is valid for as long
        // as _audio holds the device.
        b->_recording = rec.get();
        b->_audio = std::move(rec);
    } else {
        // SDL reads this hint when a texture is created, so it has to be set before the renderer
        // makes any; "1" asks for linear filtering.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        // Otherwise SDL would also send a made-up mouse event for each touch, and one tap would
        // count twice. pumpEvents() filters out SDL_TOUCH_MOUSEID as well.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches arrive as touches
        std::optional<WindowSize> usable;
        SDL_Rect bounds;
        // Asks about the first display only. When the call fails, usable stays empty and the size
        // is not scaled down.
        if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) usable = WindowSize{bounds.w, bounds.h};
        WindowSize size = fitWindowSize({options.width, options.height}, usable);
        if (size.width != options.width || size.height != options.height)
            Log::info("Platform", "window size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                      " (asked for " + std::to_string(options.width) + "x" + std::to_string(options.height) + ")");
        b->_window = openWindow(options, size);
#ifdef __EMSCRIPTEN__
        if (b->_window) {
            fitToPage(b->_window);
            emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, b->_window, EM_FALSE, pageResized);
        }
#endif
        if (!b->_window) {
            std::string why = std::string("no window: ") + SDL_GetError() + " (" + displaySettings() + ")";
            if (noDisplay) *noDisplay = why + HeadlessAdvice;
            else Log::error("Platform", why);
            return nullptr;
        }
        b->_sdlRender = SdlRenderDevice::forWindow(b->_window, options.softwareRenderer);
        b->_render.reset(b->_sdlRender);
        // A renderer of another kind than the window was made for makes SDL
        // build the window anew, and the new one does not tell the window
        // manager its minimum: tell it again.
        holdMinimumSize(b->_window);
        // When no mixer comes back, the silent recording device stands in, so the engine still has
        // an audio device and the game runs without sound. recordingAudio() is then not null
        // although there is a window.
        if (auto* mixer = options.lateAudio ? MixerAudioDevice::closed() : MixerAudioDevice::open()) {
            b->_mixer = mixer;
            b->_audio.reset(mixer);
        } else {
            auto rec = std::make_unique<RecordingAudioDevice>();
            b->_recording = rec.get();
            b->_audio = std::move(rec);
        }
        // SDL sends SDL_TEXTINPUT events, which pumpEvents() passes on as text, only while text
        // input is on.
        SDL_StartTextInput();
    }
    // Checks the render device of both branches, and must come before _sdlRender is used just
    // below.
    if (!b->_render) return nullptr;
    Log::info("Platform", std::string("renderer ") + b->_sdlRender->rendererName() + ", " +
                              std::to_string(b->_render->width()) + "x" + std::to_string(b->_render->height()));
    // Both clocks start here, so the first frameDelta() does not count the time spent starting up.
    b->_lastCounter = b->_frameStart = SDL_GetPerformanceCounter();
    return b;
}

Backend::Backend(const BackendOptions& options) : _options(options) {}

Backend::~Backend() {
    // The order matters: controllers and devices go while SDL still runs, and the renderer goes
    // before the window it draws to.
    _gamepads.reset();
    // Must be called before _audio.reset() destroys the mixer. After that _mixer is only tested
    // for null, to choose how SDL ends, and must not be dereferenced.
    if (_mixer) _mixer->keepOutputOpen();
    _audio.reset();
    _render.reset();
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlStarted) {
        IMG_Quit();
        // create() can fail before SDL_ttf has started, so this asks first.
        if (TTF_WasInit()) TTF_Quit();
        // The installed sink writes through SDL, so it is removed before SDL ends.
        engine::Log::setSink(nullptr);
        engine::Log::setThreshold(engine::LogLevel::Debug);
        // SDL_Quit would close the open output, and wait.
        if (_mixer) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        else SDL_Quit();
    }
}

engine::RenderDevice* Backend::renderDevice() const { return _render.get(); }

void Backend::openAudio() {
    // The exchange marks the attempt and returns the earlier mark, so a second call does nothing
    // even if the first failed to open the output. With no mixer the test stops early and no mark
    // is made.
    if (!_mixer || std::exchange(_audioAsked, true)) return; // tried once
    if (!_mixer->outputOpen()) _mixer->openOutput();
}

bool Backend::pumpEvents(engine::Engine& engine) {
    bool open = true;
    int outW = _render->width(), outH = _render->height();
    // Without a window both sizes are equal and the scale is 1.
    int winW = outW, winH = outH;
    if (_window) SDL_GetWindowSize(_window, &winW, &winH);
    // Mouse positions come in window units, the engine wants output pixels. For a 540x960 window
    // with a 1080x1920 output both factors are 2, so a click at (100, 200) becomes (200, 1920 -
    // 400) = (200, 1520).
    float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.f;
    float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1.f;
    // Screen points for the engine are pixels from the bottom-left corner.
    auto fromWindow = [&](float x, float y) { return engine::Vec2f{x * sx, static_cast<float>(outH) - y * sy}; };
    // SDL gives finger positions as fractions of the window from its top-left corner, so they need
    // no window size: (0.5, 0.25) on a 1080x1920 output becomes (540, 1440).
    auto fromTouch = [&](float x, float y) {
        return engine::Vec2f{x * static_cast<float>(outW), static_cast<float>(outH) * (1.f - y)};
    };
    engine::Input& in = engine.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        // Only noted here; the rest of the queue is still handed over before the function returns
        // false.
        case SDL_QUIT: open = false; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                in.pointerDown(fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                in.pointerUp(fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                in.pointerMove(fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            // As the system reports it, so a "natural scrolling" setting is kept.
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                in.wheel(fromWindow(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                         {e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN: in.pointerDown(fromTouch(e.tfinger.x, e.tfinger.y)); break;
        case SDL_FINGERUP: in.pointerUp(fromTouch(e.tfinger.x, e.tfinger.y)); break;
        case SDL_FINGERMOTION: in.pointerMove(fromTouch(e.tfinger.x, e.tfinger.y)); break;
        // Keys reach the engine by SDL's name for them, with a flag that tells a held key's
        // repeats from the first press.
        case SDL_KEYDOWN: in.keyDown(SDL_GetKeyName(e.key.keysym.sym), e.key.repeat != 0); break;
        case SDL_KEYUP: in.keyUp(SDL_GetKeyName(e.key.keysym.sym)); break;
        case SDL_TEXTINPUT: in.text(e.text.text); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.setApplicationFocus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.setApplicationFocus(false);
            // pace() reads this flag to sleep longer. Restoring or maximising ends the state, and
            // the switch below also asks for a redraw for both.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) _minimized = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) _minimized = false;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                _redraw = true;
                if (_sdlRender) _sdlRender->forgetFrame();
                break;
            default: break;
            }
            break;
        // The renderer lost the contents of its targets, or the whole device with its textures, so
        // this passes true where the window events above use the default.
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            _redraw = true;
            if (_sdlRender) _sdlRender->forgetFrame(true);
            break;
        case SDL_APP_WILLENTERBACKGROUND: engine.setApplicationFocus(false); break;
        case SDL_APP_DIDENTERFOREGROUND: engine.setApplicationFocus(true); break;
        default:
            // Every event type not named above goes to the controllers, if they are watched.
            if (_gamepads) _gamepads->handle(e, in);
            break;
        }
    }
    return open;
}

bool Backend::setFullscreen(bool on) {
    if (!_window) return false;
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warn("Platform", std::string("cannot change to ") + (on ? "fullscreen" : "a window") + ": " + SDL_GetError());
        return false;
    }
    if (!on) holdMinimumSize(_window); // a window again: its minimum holds again
    return true;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test covers
// the mode used here.
bool Backend::fullscreen() const { return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0; }

int Backend::gamepadsConnected() const { return _gamepads ? _gamepads->connected() : 0; }

bool Backend::eventsWaiting() {
    // Gathers the system's events into SDL's queue and only looks at it; they stay there for
    // pumpEvents().
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// Reading clears the request, so a caller that takes it must do the redraw.
bool Backend::takeRedraw() { return std::exchange(_redraw, false); }

double Backend::sinceFrameStart() const {
    if (_options.headless) return 0;
    return static_cast<double>(SDL_GetPerformanceCounter() - _frameStart) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double Backend::frameDelta() {
    // A fixed step makes headless time independent of how fast the machine runs.
    if (_options.headless) return HeadlessFrame;
    uint64_t now = SDL_GetPerformanceCounter();
    // The difference is not capped: after a long sleep in pace() the whole wait is in the result.
    double dt = static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    _lastCounter = now;
    _frameStart = now;
    return dt;
}

void Backend::pace(double nextFrameIn) {
#ifdef __EMSCRIPTEN__
    (void)nextFrameIn;
    return; // the browser calls each frame at its own time
#endif
    if (_options.headless) return;
    if (_minimized) {
        // A null event pointer makes SDL wait without taking the event from the queue, so the next
        // pumpEvents() still sees it.
        SDL_WaitEventTimeout(nullptr, 250);
        return;
    }
    double spent = sinceFrameStart();
    constexpr double Target = 1.0 / 60.0;
    if (nextFrameIn > Target) {
        // Asleep until the game is due to change, or the player does something.
        double left = nextFrameIn - spent;
        // Rounded up so the loop does not wake just before the change is due. With nextFrameIn 0.5
        // and 0.0042 s already spent, 495.8 ms become a wait of 496. If the time has already
        // passed, there is no wait.
        if (left > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000.0)));
        return;
    }
    // The 2 ms margin skips the delay when the frame is nearly used up, as it is when vertical
    // sync has already waited. After 5 ms of work, 11.67 ms remain, cut to a delay of 11.
    if (spent < Target - 0.002) SDL_Delay(static_cast<Uint32>((Target - spent) * 1000.0));
}

} // namespace platform
