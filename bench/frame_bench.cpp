// One headless frame of the creature gallery: update and render into the
// offscreen surface, as the game runs it.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/gallery_scene.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/backend.h"

namespace {

void BM_GalleryFrame(benchmark::State& state) {
    platform::BackendOptions options;
    options.headless = true;
    auto backend = platform::Backend::create(options);
    if (!backend) {
        state.SkipWithError("no headless backend");
        return;
    }
    engine::EngineConfig config;
    config.assetRoot = app::defaultAssetRoot();
    engine::Engine engine(config);
    engine.setRenderDevice(backend->renderDevice());
    engine.setAudioDevice(backend->audioDevice());
    app::registerGalleryScene(engine);
    engine.scenes().loadScene(app::GallerySceneName);
    for (int i = 0; i < 10; ++i) engine.frame(platform::Backend::HeadlessFrame); // warm the caches
    for (auto _ : state) engine.frame(platform::Backend::HeadlessFrame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
