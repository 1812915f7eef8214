#pragma once
// Starts SDL and the devices for one run: a window, or headless with an
// offscreen surface, silent recording audio and fixed 1/60 s frames.
#include <memory>
#include <optional>
#include <string>

#include "engine/audio_device.h"
#include "engine/render_device.h"

struct SDL_Window;

namespace engine {
class Engine;
}

namespace platform {

class Gamepads;
class MixerAudioDevice;
class RecordingAudioDevice;
class SdlRenderDevice;

struct BackendOptions {
    bool headless = false;
    int width = 540, height = 960;
    bool fullscreen = false;
    bool softwareRenderer = false;
    bool verbose = false; // debug lines reach the log too
    bool gamepads = false; // watch for game controllers (plugged in now or later)
    std::string title = "Twinpath";
    std::string iconPath; // a PNG the window shows as its icon; none when empty
    bool lateAudio = false; // a window's audio output opens at openAudio(), not at once
};

// The smallest window the game lays out in; smaller requests are raised to it.
inline constexpr int MinimumWidth = 360, MinimumHeight = 640;
struct WindowSize {
    int width = 0, height = 0;
};
// The first window's size: the request raised to the smallest window, then,
// when the display's usable area is known and the window would not fit in
// it, scaled down with its shape kept until it does.
WindowSize fitWindowSize(WindowSize requested, std::optional<WindowSize> usable);
// The game's window, of `size`, resizable down to the smallest window (a
// minimum the window manager holds resizes to as well), filling the screen
// when the options ask; null when SDL cannot open it (SDL_GetError says why).
// SDL's video must have started.
SDL_Window* openWindow(const BackendOptions& options, WindowSize size);
// Sets the window's smallest size, 360x640, and has SDL tell the window
// manager (its hints are lost when SDL builds the window anew for a renderer).
void holdMinimumSize(SDL_Window* window);

// Shows text in a small window of its own with an OK button, and returns
// once the player closes it: for a window run that stops before its own
// window opens. False when there is no screen to show it on.
bool showMessageBox(const std::string& title, const std::string& text);

class Backend {
public:
    static constexpr double HeadlessFrame = 1.0 / 60.0;

    // Null when SDL or the output cannot start: the reason is logged, or, when
    // a window run finds no display, put in `noDisplay` as one line to show.
    static std::unique_ptr<Backend> create(const BackendOptions& options, std::string* noDisplay = nullptr);
    // Ends SDL. A mixer's output is silenced but left open for the process's
    // end, which closes it without SDL's wait for the last buffers to play.
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool headless() const { return _options.headless; }
    // The window; null when headless.
    SDL_Window* window() const { return _window; }
    engine::RenderDevice* renderDevice() const;
    engine::AudioDevice* audioDevice() const { return _audio.get(); }
    // The headless audio record; null with a real mixer.
    RecordingAudioDevice* recordingAudio() const { return _recording; }

    // Opens the audio output held back by BackendOptions::lateAudio; sounds
    // asked for until then are dropped, but for a loop, which starts now.
    void openAudio();

    // Hands the window's events to the engine; false once the window closes.
    bool pumpEvents(engine::Engine& engine);
    // Whether events wait to be handed over (the window's, the player's).
    bool eventsWaiting();
    // Whether the window must be drawn again whatever the game shows: it was
    // uncovered, resized, shown or restored, or the renderer lost its
    // pictures, since the last call.
    bool takeRedraw();
    // Real seconds since the previous call (a fixed 1/60 s when headless).
    double frameDelta();
    // Real seconds since the last frameDelta() (0 when headless).
    double sinceFrameStart() const;
    // Waits for the next frame. `nextFrameIn`, seconds after this frame
    // began, is when the game is next due to change: beyond one frame the
    // loop sleeps until then or until an event comes; otherwise a window
    // without vertical sync is kept near 60 frames a second. While
    // minimised, it sleeps until an event comes (or a quarter of a second passes).
    void pace(double nextFrameIn = 0);
    // A minimised window is not drawn.
    bool minimized() const { return _minimized; }
    // The window fills the screen, or is a window again; false when headless
    // or when the system refuses.
    bool setFullscreen(bool on);
    bool fullscreen() const;
    // Game controllers connected now (0 unless BackendOptions::gamepads).
    int gamepadsConnected() const;

private:
    explicit Backend(const BackendOptions& options);
    BackendOptions _options;
    SDL_Window* _window = nullptr;
    std::unique_ptr<engine::RenderDevice> _render;
    SdlRenderDevice* _sdlRender = nullptr;
    std::unique_ptr<engine::AudioDevice> _audio;
    RecordingAudioDevice* _recording = nullptr;
    MixerAudioDevice* _mixer = nullptr;
    std::unique_ptr<Gamepads> _gamepads;
    uint64_t _lastCounter = 0;
    uint64_t _frameStart = 0;
    bool _sdlStarted = false;
    bool _minimized = false;
    bool _audioAsked = false;
    bool _redraw = false;
};

} // namespace platform
