#pragma once
// Puts the program together: backend, engine, store, scenes, and the loop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_pacing.h"
#include "app/options.h"
#include "game/progress/save.h"

namespace engine {
class DataDirLock;
class Engine;
class EventLog;
class Prefs;
} // namespace engine
namespace platform {
class AdSimulation;
class Backend;
class DesktopServices;
} // namespace platform

namespace app {

class ScriptRunner;

// One run of the program. A desktop build calls frame() until it says to stop;
// a browser build calls it from the browser's animation frames.
class App {
public:
    explicit App(const AppOptions& options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Sets everything up; an exit code when the run cannot start.
    std::optional<int> start();
    // The same in a few parts, for a page that must not hold its browser
    // long: each call does the next part. Done once set up; Failed when the
    // run cannot start, with its exit code in startFailure().
    enum class StartPart { More, Done, Failed };
    StartPart startNext();
    int startFailure() const { return _exitCode; }
    bool frame();
    // Takes the last pictures; the exit code of the run.
    int finish();

    // The player's store, once started (none when it could not be opened).
    engine::Prefs* prefs() const { return _prefs.get(); }
    engine::Engine* engine() const { return _engine.get(); }
    // The window (none headless) and the devices of this run, once started.
    platform::Backend* backend() const { return _backend.get(); }
    // The application shown or hidden, delivered at once (see Engine::setApplicationFocusNow).
    void setShown(bool shown);
    // Has the next frame run and drawn, asleep or not: for a change the
    // platform sees outside the window's events (the page's safe area, say).
    void wake() { _wake = true; }
    // The texts are drawn in the faces for `language` (a code of
    // gameLanguages()) from their next frame on.
    void setFontsFor(const std::string& language);
    // Frames shown since the start: those the loop drew because the picture
    // changed or the window asked for it. A headless run asked to count them
    // (AppOptions::countShownFrames) counts the frames a window would have
    // shown, though it draws only those it takes pictures of.
    int64_t framesShown() const { return _shown; }
    // Whether the last frame that ran was one of them.
    bool lastFrameShown() const { return _lastShown; }

private:
    const AppOptions& _o;
    // The data folder, held from before the store opens until after it
    // closes: declared before everything that writes there.
    std::unique_ptr<engine::DataDirLock> _folderLock;
    std::unique_ptr<ScriptRunner> _runner;
    std::unique_ptr<platform::Backend> _backend;
    std::unique_ptr<engine::Prefs> _prefs;
    std::unique_ptr<engine::EventLog> _events;
    std::unique_ptr<platform::DesktopServices> _services;
    std::unique_ptr<platform::AdSimulation> _ads;
    std::unique_ptr<engine::Engine> _engine;
    int64_t _frames = 0;
    FramePacing _pacing;
    bool _wake = false;
    int64_t _shown = 0;
    bool _lastShown = false;
    // Whether the loop has nothing to do yet: no event came and nothing is due.
    bool asleep();
    // Composes the frame and shows it if it changed; draws a picture a headless run waits for.
    void show(bool looked, bool forced, bool& changed);
    // What the first scene and its first frame write goes to the store in
    // one commit: a first start writes many defaults at once.
    std::optional<game::Save::Batch> _startBatch;
    int _exitCode = 0;
    std::string _assetRoot; // where the assets were found
    int _startParts = 0;    // how many parts of the start are done
    std::string _dataDir;
    uint64_t _seed = 1; // the engine's random seed, which the ad networks' is drawn from
    // The parts of the start: the window and its renderer; the store and the
    // engine; the ad networks and the first scene.
    std::optional<int> startWindow();
    std::optional<int> startStore();
    // Takes the data folder's lock when the folder is there (or create says
    // to make it); exit code 1 when another copy of the game holds it.
    std::optional<int> lockDataDir(bool create);
    std::optional<int> startScenes();
    // A picture that could not be written ends the run with one line and exit code 1.
    bool screenshotFailed();
    // F11 or Alt+Enter: the window fills the screen or goes back, and the choice is kept.
    void toggleFullscreen();
};

// Runs the program; returns its exit code (2 for bad options or scripts).
int runApp(const AppOptions& options);

// The folders the assets are looked for in, in order: the one --assets names,
// else "assets" beside the program and "../share/twinpath" from its folder.
std::vector<std::string> assetRootPlaces(const AppOptions& options);

// The folder the assets are found in without --assets (the first place when none is there).
std::string defaultAssetRoot();

} // namespace app
