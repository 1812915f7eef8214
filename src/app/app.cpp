#include "app/app.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/gallery_scene.h"
#include "app/script.h"
#include "engine/data_dir.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/backend.h"
#include "platform/desktop_services.h"

namespace app {

namespace fs = std::filesystem;

std::string defaultAssetRoot() {
    std::string base;
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    return (fs::path(base) / "assets").string();
}

namespace {
// Every scene the program knows, registered with the engine.
void registerScenes(engine::Engine& engine) { registerGalleryScene(engine); }

std::string firstScene(const AppOptions& o) { return o.scene.empty() ? GallerySceneName : o.scene; }
} // namespace

int runApp(const AppOptions& o) {
    if (o.help) {
        std::cout << usageText();
        return 0;
    }
    if (o.version) {
        std::cout << "twinpath " << TWINPATH_VERSION << "\n";
        return 0;
    }
    std::unique_ptr<ScriptRunner> runner;
    if (!o.script.empty()) {
        Script s = loadScript(o.script);
        if (!s.error.empty()) {
            std::cerr << "twinpath: " << s.error << "\n";
            return 2;
        }
        runner = std::make_unique<ScriptRunner>(std::move(s));
    }

    platform::BackendOptions bo;
    bo.headless = o.headless;
    bo.width = o.width;
    bo.height = o.height;
    bo.fullscreen = o.fullscreen;
    bo.softwareRenderer = o.software;
    auto backend = platform::Backend::create(bo);
    if (!backend) {
        std::cerr << "twinpath: the display could not be started (see the log above)\n";
        return 1;
    }

    std::string dataDir = o.dataDir.empty() ? engine::defaultDataDir() : o.dataDir;
    std::unique_ptr<engine::Prefs> prefs;
    if (engine::ensureDirectory(dataDir)) prefs = engine::Prefs::open((fs::path(dataDir) / engine::Prefs::FileName).string());

    engine::EngineConfig config;
    config.assetRoot = defaultAssetRoot();
    if (o.seed) config.seed = *o.seed;
    else if (!o.headless) config.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    platform::DesktopServices services(o.language);
    engine::Engine engine(config);
    engine.setRenderDevice(backend->renderDevice());
    engine.setAudioDevice(backend->audioDevice());
    engine.setServices(&services);
    engine.setPrefs(prefs.get());

    registerScenes(engine);
    std::string scene = firstScene(o);
    if (!engine.scenes().hasScene(scene)) {
        std::string names;
        for (auto& n : engine.scenes().sceneNames()) names += (names.empty() ? "" : ", ") + n;
        std::cerr << "twinpath: no scene named \"" << scene << "\" (scenes: " << names << ")\n";
        return 2;
    }
    engine.scenes().loadScene(scene);

    int exitCode = 0;
    int64_t frames = 0;
    while (true) {
        if (!backend->pumpEvents(engine)) break;
        double dt = backend->frameDelta();
        if (runner) {
            if (!runner->beforeFrame(engine, dt)) {
                std::cerr << "twinpath: " << runner->error() << "\n";
                exitCode = 2;
                break;
            }
            if (runner->quitRequested()) break;
        }
        engine.update(dt);
        // Headless frames are drawn only when a picture of them is wanted.
        if (!o.headless || backend->renderDevice()->screenshotPending()) engine.render();
        engine.finishFrame();
        ++frames;
        if (services.quitRequested()) break;
        if (o.frames && frames >= *o.frames) break;
        if (o.headless && runner && runner->finished()) break;
        backend->pace();
    }

    // Pictures a script asked for just before it ended.
    if (backend->renderDevice()->screenshotPending()) engine.render();
    if (!o.screenshot.empty() && exitCode == 0) {
        // The picture of the last frame: drawn once more as it stands.
        bool ok = backend->renderDevice()->saveScreenshot(o.screenshot);
        engine.render();
        if (!ok || !fs::exists(o.screenshot)) {
            std::cerr << "twinpath: cannot write the screenshot \"" << o.screenshot << "\"\n";
            exitCode = 1;
        }
    }
    return exitCode;
}

} // namespace app
