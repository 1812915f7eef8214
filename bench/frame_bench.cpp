// One headless frame of the creature gallery: update and render into the
// offscreen surface, as the game runs it.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/gallery_scene.h"
#include "engine/engine.h"
#include "engine/log.h"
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

} // namespace

BENCHMARK_MAIN();
