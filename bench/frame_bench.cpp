// One headless frame of the creature gallery: update and render into the
// offscreen surface, as the game runs it.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/gallery_scene.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/how_to_play.h"
#include "game/ui/scene_flow.h"
#include "platform/backend.h"

namespace {

// The gallery on the headless backend, warmed up.
struct Gallery {
    std::unique_ptr<platform::Backend> backend;
    std::unique_ptr<engine::Engine> engine;

    bool start() {
        platform::BackendOptions options;
        options.headless = true;
        backend = platform::Backend::create(options);
        if (!backend) return false;
        engine::EngineConfig config;
        config.assetRoot = app::defaultAssetRoot();
        engine = std::make_unique<engine::Engine>(config);
        engine->setRenderDevice(backend->renderDevice());
        engine->setAudioDevice(backend->audioDevice());
        app::registerGalleryScene(*engine);
        engine->scenes().loadScene(app::GallerySceneName);
        for (int i = 0; i < 10; ++i) engine->frame(platform::Backend::HeadlessFrame); // warm the caches
        return true;
    }
    ~Gallery() {
        engine.reset();
        backend.reset();
    }
};

void BM_GalleryFrame(benchmark::State& state) {
    Gallery g;
    if (!g.start()) {
        state.SkipWithError("no headless backend");
        return;
    }
    for (auto _ : state) g.engine->frame(platform::Backend::HeadlessFrame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);

// What a headless run pays for a frame nobody looks at.
void BM_GalleryUpdateOnly(benchmark::State& state) {
    Gallery g;
    if (!g.start()) {
        state.SkipWithError("no headless backend");
        return;
    }
    for (auto _ : state) {
        g.engine->update(platform::Backend::HeadlessFrame);
        g.engine->finishFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GalleryUpdateOnly)->Unit(benchmark::kMicrosecond);

// A scene of the game on the headless backend with a store in memory, warmed up.
struct GameScene {
    std::unique_ptr<platform::Backend> backend;
    std::unique_ptr<engine::Prefs> store;
    std::unique_ptr<engine::Engine> engine;

    bool start(const char* sceneName) {
        platform::BackendOptions options;
        options.headless = true;
        backend = platform::Backend::create(options);
        if (!backend) return false;
        store = engine::Prefs::openInMemory();
        game::Save::setStore(store.get());
        // A returning player's menu: the first start's card was seen long ago.
        game::Save::setInt(game::HowToPlay::SeenKey, 1);
        engine::EngineConfig config;
        config.assetRoot = app::defaultAssetRoot();
        engine = std::make_unique<engine::Engine>(config);
        engine->setRenderDevice(backend->renderDevice());
        engine->setAudioDevice(backend->audioDevice());
        game::GameStatic::LoadNewGameRegular();
        game::registerGamePlayScene(*engine);
        game::registerMainScene(*engine);
        engine->scenes().loadScene(sceneName);
        for (int i = 0; i < 10; ++i) engine->frame(platform::Backend::HeadlessFrame); // warm the caches
        return true;
    }
    ~GameScene() {
        engine.reset();
        game::Save::setStore(nullptr);
        store.reset();
        backend.reset();
    }
};

void drawnFrames(benchmark::State& state, const char* sceneName) {
    GameScene g;
    if (!g.start(sceneName)) {
        state.SkipWithError("no headless backend");
        return;
    }
    for (auto _ : state) g.engine->frame(platform::Backend::HeadlessFrame);
    state.SetItemsProcessed(state.iterations());
}

void updateOnlyFrames(benchmark::State& state, const char* sceneName) {
    GameScene g;
    if (!g.start(sceneName)) {
        state.SkipWithError("no headless backend");
        return;
    }
    for (auto _ : state) {
        g.engine->update(platform::Backend::HeadlessFrame);
        g.engine->finishFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

// One headless frame of the board scene: 120 tiles, the HUD and the timer.
void BM_BoardFrame(benchmark::State& state) { drawnFrames(state, game::GamePlaySceneName); }
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

// The board's update without drawing.
void BM_BoardUpdateOnly(benchmark::State& state) { updateOnlyFrames(state, game::GamePlaySceneName); }
BENCHMARK(BM_BoardUpdateOnly)->Unit(benchmark::kMicrosecond);

// One headless frame of the menu: the level strip, the title, the walkers.
void BM_MenuFrame(benchmark::State& state) { drawnFrames(state, game::MainSceneName); }
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

// The menu's update without drawing.
void BM_MenuUpdateOnly(benchmark::State& state) { updateOnlyFrames(state, game::MainSceneName); }
BENCHMARK(BM_MenuUpdateOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
