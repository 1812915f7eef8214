#include "app/app.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <utility>

#include "app/ad_overlay.h"
#include "app/fonts.h"
#include "app/gallery_scene.h"
#include "app/script.h"
#include "engine/catalogue.h"
#include "engine/event_log.h"
#include "game/ads/api.h"
#include "game/language/texts_language.h"
#include "game/level/game_config.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/diagnostics_scene.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/shared_state_reset.h"
#include "game/ui/save_notice.h"
#include "game/ui/scene_flow.h"
#include "engine/asset_root.h"
#include "engine/data_dir.h"
#include "engine/data_dir_lock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/outside_input.h"
#include "engine/prefs.h"
#include "platform/ads/ad_simulation.h"
#include "platform/ads/ad_simulation_driver.h"
#include "platform/backend.h"
#include "platform/desktop_services.h"
#include "platform/headless/recording_audio_device.h"

namespace app {

namespace fs = std::filesystem;

std::vector<std::string> assetRootPlaces(const AppOptions& options) {
    if (!options.assets.empty()) return {options.assets};
    std::string base;
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    return engine::assetRootPlaces(base, "twinpath");
}

std::string defaultAssetRoot() {
    std::vector<std::string> places = assetRootPlaces(AppOptions{});
    std::string found = engine::findAssetRoot(places);
    return found.empty() ? places.front() : found;
}

namespace {
// A seed from the time of day, to the nanosecond; in unsigned arithmetic, so
// that no date makes it overflow.
uint64_t freshSeed() {
    platform::DesktopServices::WallTime t = platform::DesktopServices::wallClock();
    return static_cast<uint64_t>(t.seconds) * 1'000'000'007u + static_cast<uint64_t>(t.nanoseconds);
}

// Whether the window filled the screen when the player last switched (1) or not (0).
constexpr const char* FullscreenKey = "window_fullscreen";

// Every scene the program knows, registered with the engine.
void registerScenes(engine::Engine& engine) {
    registerGalleryScene(engine);
    game::registerGamePlayScene(engine);
    game::registerMainScene(engine);
    game::registerDiagnosticsScene(engine);
}

// What a second copy of the game in a window says before it closes.
constexpr const char* AlreadyOpenText = engine::trMark("Twinpath is already open. Switch to it to keep playing.");

// A program copied away from its assets would open blank: what is missing, if anything.
std::optional<std::string> missingAssets(const std::string& root, const std::vector<std::string>& places) {
    std::error_code ec;
    if (root.empty()) {
        std::string where;
        for (size_t i = 0; i < places.size(); ++i) where += (i == 0 ? "" : " or ") + ("\"" + places[i] + "\"");
        return "the game's assets are missing: no " + where;
    }
    // Every text on every screen is drawn with it.
    fs::path font = fs::path(root) / "Fonts" / "DejaVuSans.ttf";
    if (!fs::is_regular_file(font, ec)) return "the game's assets are incomplete: no \"" + font.string() + "\"";
    return std::nullopt;
}

// TWINPATH_VERBOSE set to anything but "" or "0" asks for the debug lines, as --verbose does.
bool verboseFromEnvironment() {
    const char* v = std::getenv("TWINPATH_VERBOSE");
    return v && *v && std::string(v) != "0";
}

// The menu, unless a game was asked for on the command line.
std::string firstScene(const AppOptions& o) {
    if (!o.scene.empty()) return o.scene;
    return o.newGame || o.continueGame ? game::GamePlaySceneName : game::MainSceneName;
}
} // namespace

// One run of the program. The platform calls frame() until it returns
// false: a plain loop natively, the browser's frame callback on the web.

App::App(const AppOptions& options) : _o(options) {}
App::~App() = default;

void App::setShown(bool shown) {
    if (_engine) _engine->setApplicationFocusNow(shown);
    wake();
}

void App::toggleFullscreen() {
    bool on = !_backend->fullscreen();
    if (!_backend->setFullscreen(on)) return;
    engine::Log::info("App", on ? "fullscreen" : "windowed");
    // Kept for the next start.
    if (_prefs) {
        _prefs->setInt(FullscreenKey, on ? 1 : 0);
        _prefs->commit();
    }
}

bool App::screenshotFailed() {
    std::string failure = _backend->renderDevice()->takeScreenshotFailure();
    if (failure.empty()) return false;
    std::cerr << "twinpath: " << engine::escapeControlBytes(failure) << "\n";
    if (_exitCode == 0) _exitCode = 1;
    return true;
}

std::optional<int> App::start() {
    StartPart part;
    while ((part = startNext()) == StartPart::More) {
    }
    if (part == StartPart::Failed) return startFailure();
    return std::nullopt;
}

App::StartPart App::startNext() {
    using Part = std::optional<int> (App::*)();
    static constexpr Part Parts[] = {&App::startWindow, &App::startStore, &App::startScenes};
    constexpr int Count = static_cast<int>(std::size(Parts));
    if (_startParts >= Count) return _startParts == Count ? StartPart::Done : StartPart::Failed;
    if (auto failed = (this->*Parts[_startParts])()) {
        _exitCode = *failed;
        _startParts = Count + 1;
        return StartPart::Failed;
    }
    return ++_startParts == Count ? StartPart::Done : StartPart::More;
}

std::optional<int> App::startWindow() {
    game::resetSharedState(); // whatever ran before in this process, the game starts afresh
    std::vector<std::string> places = assetRootPlaces(_o);
    _assetRoot = engine::findAssetRoot(places);
    if (auto missing = missingAssets(_assetRoot, places)) {
        std::cerr << "twinpath: " << *missing << "\n";
        return 1;
    }
    if (!_o.script.empty()) {
        Script s = loadScript(_o.script);
        if (!s.error.empty()) {
            std::cerr << "twinpath: " << s.error << "\n";
            return 2;
        }
        _runner = std::make_unique<ScriptRunner>(std::move(s));
    }
    // A second copy of the game stops here, before its window opens.
    if (auto held = lockDataDir(false)) return held;

    platform::BackendOptions bo;
    bo.headless = _o.headless;
    bo.width = _o.width;
    bo.height = _o.height;
    bo.fullscreen = _o.fullscreen.value_or(false);
    bo.gamepads = !_o.headless;
    bo.softwareRenderer = _o.software;
    bo.verbose = _o.verbose || verboseFromEnvironment();
    bo.iconPath = (fs::path(_assetRoot) / "Images" / "icon.png").string();
    bo.title = engine::tr("Twinpath"); // the window's title
    bo.lateAudio = _o.lateAudio;
    std::string noDisplay;
    _backend = platform::Backend::create(bo, &noDisplay);
    if (!_backend) {
        std::cerr << "twinpath: " << (noDisplay.empty() ? "the display could not be started (see the log above)" : noDisplay)
                  << "\n";
        return 1;
    }
    return std::nullopt;
}

std::optional<int> App::lockDataDir(bool create) {
    if (_folderLock) return std::nullopt;
    if (_dataDir.empty()) _dataDir = _o.dataDir.empty() ? engine::defaultDataDir() : _o.dataDir;
    std::error_code ec;
    // A folder that is not there yet is made, and locked, with the store.
    if (!create && !fs::is_directory(_dataDir, ec)) return std::nullopt;
    _folderLock = std::make_unique<engine::DataDirLock>(_dataDir);
    switch (_folderLock->state()) {
    case engine::DataDirLock::State::Held: break;
    case engine::DataDirLock::State::Unavailable:
        engine::Log::warn("DataDir", "cannot lock " + _dataDir + " (" + _folderLock->error() +
                                         "): another copy of the game could write there too");
        break;
    case engine::DataDirLock::State::HeldElsewhere:
        std::cerr << "twinpath: the game is already open on the data folder \"" << engine::escapeControlBytes(_dataDir)
                  << "\" (one copy at a time keeps its progress there)\n";
        if (!_o.headless) platform::showMessageBox(engine::tr("Twinpath"), engine::tr(AlreadyOpenText));
        return 1;
    }
    return std::nullopt;
}

std::optional<int> App::startStore() {
    if (_dataDir.empty()) _dataDir = _o.dataDir.empty() ? engine::defaultDataDir() : _o.dataDir;
    const std::string& dataDir = _dataDir;
    const std::string storePath = (fs::path(dataDir) / engine::Prefs::FileName).string();
    std::error_code why;
    if (engine::ensureDirectory(dataDir, &why)) {
        if (auto held = lockDataDir(true)) return held;
        _prefs = engine::Prefs::open(storePath);
    } else {
        // No folder (XDG_DATA_HOME names a file, say): the game is played from
        // memory, and the player is told that progress is not kept.
        engine::Log::error("DataDir", "cannot make the data folder " + dataDir + " (" + why.message() +
                                          "); progress is kept in memory only");
        _prefs = engine::Prefs::unavailable(storePath, engine::Prefs::problemFor(why.value(), storePath));
    }
    // Filling the screen as the player left it, unless the command line says otherwise.
    if (!_o.fullscreen && _prefs && _prefs->getInt(FullscreenKey, 0) != 0) _backend->setFullscreen(true);
    // Fault injection for the crash tests: the process dies right after its
    // N-th commit; for the tests of two copies at once, it stops there until
    // it is told to go on.
    const char* killAt = std::getenv("TWINPATH_KILL_AFTER_COMMIT");
    const char* stopAt = std::getenv("TWINPATH_STOP_AFTER_COMMIT");
    if ((killAt || stopAt) && _prefs) {
        long killAfter = killAt ? std::strtol(killAt, nullptr, 10) : 0;
        long stopAfter = stopAt ? std::strtol(stopAt, nullptr, 10) : 0;
        _prefs->afterCommit = [killAfter, stopAfter, count = 0L]() mutable {
            ++count;
#if defined(SIGKILL) && defined(SIGSTOP)
            if (count == killAfter) std::raise(SIGKILL);
            if (count == stopAfter) std::raise(SIGSTOP);
#endif
        };
    }

    engine::EngineConfig config;
    config.assetRoot = _assetRoot;
    config.touchFirst = _o.touchFirst;
    if (_o.seed) config.seed = *_o.seed;
    else if (!_o.headless) config.seed = freshSeed();
    _seed = config.seed;
    _services = std::make_unique<platform::DesktopServices>(_o.language);
    _services->setPlayerLanguage(playerLanguageFor(_o, [](const char* name) { return std::getenv(name); }));
    engine::Log::debug(engine::Log::format("Language", "the player reads " + _services->playerLanguage()));
    _engine = std::make_unique<engine::Engine>(config);
    _engine->setRenderDevice(_backend->renderDevice());
    _engine->setAudioDevice(_backend->audioDevice());
    _engine->setServices(_services.get());
    _engine->setPrefs(_prefs.get());
    if (auto* rec = _backend->recordingAudio()) rec->clock = [e = _engine.get()] { return e->time().realtimeSinceStartup(); };
    game::Save::setStore(_prefs.get());
    // Known from here on (the player's choice is in the store), so that a
    // browser fetches the face it is drawn in while the rest starts.
    setFontsFor(game::textsLanguage(*_services));
    _events = std::make_unique<engine::EventLog>((fs::path(dataDir) / engine::EventLog::FileName).string(),
                                                 [s = _services.get()] { return s->utcNow(); });
    game::API::setAnalytics(_events.get());
    game::API::setServices(_services.get());
    return std::nullopt;
}

std::optional<int> App::startScenes() {
    const std::string& dataDir = _dataDir;
    // Before anything with a text is built.
    game::followTextsLanguage(*_engine, [this](const std::string& code) { setFontsFor(code); });
    // The ad networks: simulated, on their own random source, drawn over everything.
    std::string simPath = _o.adsSim.empty() ? (fs::path(dataDir) / platform::AdSimSettings::FileName).string() : _o.adsSim;
    std::error_code noFile;
    if (!_o.adsSim.empty() && !fs::exists(fs::symlink_status(simPath, noFile)))
        engine::Log::warn("Ads", "no ad settings file \"" + simPath + "\": the simulated networks use their defaults");
    _ads = std::make_unique<platform::AdSimulation>(platform::AdSimSettings::load(simPath), _seed ^ 0xAD5u);
    _ads->setScreenWidth(_backend->renderDevice()->width());
    _engine->setAdNetworks({&_ads->admob(), &_ads->lumo(), _events.get()});
    game::buildSaveNotice(*_engine); // over every scene, as long as progress cannot be saved
    AdOverlay* overlay = buildAdOverlay(*_engine, *_ads);
    overlay->gameObject()->addComponent<platform::AdSimulationDriver>()->attach(*_ads);

    registerScenes(*_engine);
    std::string scene = firstScene(_o);
    if (!_engine->scenes().hasScene(scene)) {
        std::string names;
        for (auto& n : _engine->scenes().sceneNames()) names += (names.empty() ? "" : ", ") + n;
        std::cerr << "twinpath: no scene named \"" << scene << "\" (scenes: " << names << ")\n";
        return 2;
    }
    if (_o.newGame) game::GameStatic::LoadNewGameRegular();
    if (_o.continueGame) game::GameStatic::LoadOldGameRegular();
    // Started straight on the board, without the menu: a run over every level.
    if (scene == game::GamePlaySceneName && game::GameStatic::MaxLevel == 0) game::GameStatic::MaxLevel = game::GameConfig::MaxLevel;
    _startBatch.emplace();
    _engine->scenes().loadScene(scene);
    return std::nullopt;
}

void App::setFontsFor(const std::string& language) {
    if (_engine) _engine->ui().setFontSubstitutes(fontSubstitutesFor(language));
}

bool App::asleep() {
    // Headless frames all run, each a fixed step; a script in a window drives every frame.
    if (_o.headless || _runner || _wake || _backend->minimized()) return false;
    if (_engine->input().hasQueuedEvents() || _backend->eventsWaiting()) return false;
    return !_pacing.due(_engine->time().realtimeSinceStartup() + _backend->sinceFrameStart());
}

bool App::frame() {
    engine::Engine& engine = *_engine;
    // Called before anything is due (the browser calls at every animation
    // frame; a sleep may end early): the game is left as it is.
    if (asleep()) {
        _backend->pace(_pacing.dueAt() - engine.time().realtimeSinceStartup());
        return true;
    }
    if (!_backend->pumpEvents(engine)) return false;
    // Held back until a frame after the first one shown; with lateAudio until
    // the player's first touch, click or key as well: a browser plays nothing
    // before, and opening its output is much of a frame's time.
    if (_shown > 0 && (!_o.lateAudio || engine.input().hasQueuedEvents() || engine.input().anythingHeld()))
        _backend->openAudio();
    double dt = _backend->frameDelta();
    if (_runner) {
        if (!_runner->beforeFrame(engine, dt)) {
            std::cerr << "twinpath: " << _runner->error() << "\n";
            _exitCode = 2;
            return false;
        }
    }
    auto busy = [&] { return engine.input().hasQueuedEvents() || engine.input().anythingHeld() || (_runner && !_o.headless); };
    bool input = busy();
    _ads->setScreenWidth(_backend->renderDevice()->width()); // the adaptive banner follows the window's width
    engine.update(dt);
    _startBatch.reset();
    if (engine.input().actionPressed(engine::Action::ToggleFullscreen)) toggleFullscreen();
    double now = engine.time().realtimeSinceStartup();
    bool forced = _backend->takeRedraw() || std::exchange(_wake, false);
    bool shot = _backend->renderDevice()->screenshotPending();
    // A window looks at every frame that runs; a headless run at those it
    // takes a picture of, and when it counts them, at those a window would
    // have woken for.
    bool looked = !_o.headless || shot || (_o.countShownFrames && (input || forced || _pacing.due(now)));
    bool changed = false;
    _lastShown = false;
    // A minimised window is not drawn.
    if (looked && !_backend->minimized()) {
        changed = engine.composeFrame();
        // A window draws a frame a picture is wanted of, changed or not.
        _lastShown = changed || forced || (shot && !_o.headless);
        // Headless frames are drawn only when a picture of them is wanted.
        bool draw = _o.headless ? shot : _lastShown;
        if (_lastShown || draw) engine.presentFrame(draw);
        if (_lastShown) ++_shown;
    }
    engine.finishFrame();
    ++_frames;
    if (looked) _pacing.ran(now, changed || forced, input || busy(), engine.nextChangeIn());
    if (screenshotFailed()) return false;
    // A script's quit ends the run after the frame it came in, so what it did last happens.
    if (_runner && _runner->quitRequested()) return false;
    if (_services->quitRequested()) return false;
    if (_o.frames && _frames >= *_o.frames) return false;
    if (_o.headless && _runner && _runner->finished()) return false;
    _backend->pace(_pacing.idle(now) ? _pacing.dueAt() - now : 0);
    return true;
}

int App::finish() {
    _startBatch.reset();
    engine::RenderDevice* device = _backend->renderDevice();
    // Pictures a script asked for just before it ended.
    if (device->screenshotPending()) _engine->render();
    if (!screenshotFailed() && !_o.screenshot.empty() && _exitCode == 0) {
        // The picture of the last frame: drawn once more as it stands.
        if (device->saveScreenshot(_o.screenshot)) {
            _engine->render();
            screenshotFailed();
        } else {
            std::cerr << "twinpath: cannot write the screenshot \"" << engine::escapeControlBytes(_o.screenshot) << "\"\n";
            _exitCode = 1;
        }
    }
    _engine.reset(); // components go before the devices they use
    // A normal end keeps what was written without a commit (the sound switch, counters).
    if (_prefs && _prefs->hasPendingChanges()) _prefs->commit();
    game::resetSharedState(); // the next run in this process starts as a fresh one does
    return _exitCode;
}

int runApp(const AppOptions& o) {
    if (o.help) {
        std::cout << usageText();
        return 0;
    }
    if (o.version) {
        std::cout << "twinpath " << TWINPATH_VERSION << "\n";
        return 0;
    }
    App app(o);
    if (auto failed = app.start()) return *failed;
    while (app.frame()) {
    }
    return app.finish();
}

} // namespace app
