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

// One headless frame of the board scene: 120 tiles, the HUD and the timer.
void BM_BoardFrame(benchmark::State& state) {
    platform::BackendOptions options;
    options.headless = true;
    auto backend = platform::Backend::create(options);
    if (!backend) {
        state.SkipWithError("no headless backend");
        return;
    }
    auto store = engine::Prefs::openInMemory();
    game::Save::setStore(store.get());
    {
        engine::EngineConfig config;
        config.assetRoot = app::defaultAssetRoot();
        engine::Engine engine(config);
        engine.setRenderDevice(backend->renderDevice());
        engine.setAudioDevice(backend->audioDevice());
        game::GameStatic::LoadNewGameRegular();
        game::registerGamePlayScene(engine);
        engine.scenes().loadScene(game::GamePlaySceneName);
        for (int i = 0; i < 10; ++i) engine.frame(platform::Backend::HeadlessFrame);
        for (auto _ : state) engine.frame(platform::Backend::HeadlessFrame);
    }
    game::Save::setStore(nullptr);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
