// What a scene costs before its first picture: building the menu scene and
// its first update (every component's start, the level strip's buttons in
// view among them), on a fresh engine and a fresh store each time, as a first start
// of the program meets them.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "platform/backend.h"

namespace {

// A headless backend, a store in memory and an engine, made and thrown away
// outside the timed part.
struct FreshEngine {
    std::unique_ptr<platform::Backend> backend;
    std::unique_ptr<engine::Prefs> store;
    std::unique_ptr<engine::Engine> engine;

    bool open() {
        platform::BackendOptions options;
        options.headless = true;
        backend = platform::Backend::create(options);
        if (!backend) return false;
        store = engine::Prefs::openInMemory();
        game::Save::setStore(store.get());
        engine::EngineConfig config;
        config.assetRoot = app::defaultAssetRoot();
        engine = std::make_unique<engine::Engine>(config);
        engine->setRenderDevice(backend->renderDevice());
        engine->setAudioDevice(backend->audioDevice());
        return true;
    }
    void close() {
        engine.reset();
        game::Save::setStore(nullptr);
        store.reset();
        backend.reset();
    }
};

// A scene built and updated once on a fresh engine, after `prepare` set the shared state.
void firstFrame(benchmark::State& state, const char* scene, void (*prepare)()) {
    for (auto _ : state) {
        state.PauseTiming();
        FreshEngine f;
        if (!f.open()) {
            state.SkipWithError("no headless backend");
            return;
        }
        prepare();
        game::registerGamePlayScene(*f.engine);
        game::registerMainScene(*f.engine);
        state.ResumeTiming();
        f.engine->scenes().loadScene(scene);
        f.engine->update(platform::Backend::HeadlessFrame);
        f.engine->finishFrame();
        state.PauseTiming();
        f.close();
        state.ResumeTiming();
    }
}

// The menu scene built and updated once, as the program's first frame does (not drawn).
void BM_MenuFirstFrame(benchmark::State& state) {
    firstFrame(state, game::MainSceneName, [] { game::ListLevel::level_lock = 2; });
}
BENCHMARK(BM_MenuFirstFrame)->Unit(benchmark::kMillisecond);

// The board scene of a new game built and updated once.
void BM_BoardFirstFrame(benchmark::State& state) {
    firstFrame(state, game::GamePlaySceneName, [] { game::GameStatic::LoadNewGameRegular(); });
}
BENCHMARK(BM_BoardFirstFrame)->Unit(benchmark::kMillisecond);

// The strip alone: a scroll view whose list builds the buttons in and near its
// view from the menu's button template when it starts.
void BM_LevelStripBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FreshEngine f;
        if (!f.open()) {
            state.SkipWithError("no headless backend");
            return;
        }
        game::ListLevel::level_lock = 2;
        game::registerMenuTemplates(*f.engine);
        engine::Engine& e = *f.engine;
        f.engine->scenes().registerScene("Strip", [&e](engine::Scene&) {
            engine::GameObject* canvas = e.createObject("Canvas");
            canvas->addComponent<engine::RectTransform>();
            canvas->addComponent<engine::Canvas>();
            engine::GameObject* view = e.createObject("Levels", canvas);
            view->addComponent<engine::RectTransform>()->sizeDelta = {1080, 440};
            engine::ScrollRect* scroll = view->addComponent<engine::ScrollRect>();
            engine::GameObject* content = e.createObject("Content", view);
            scroll->content = content->addComponent<engine::RectTransform>();
            engine::GameObject* first = e.createObject("First", content);
            engine::RectTransform* firstRt = first->addComponent<engine::RectTransform>();
            firstRt->sizeDelta = {150, 150};
            game::ListLevel* list = view->addComponent<game::ListLevel>();
            list->DEFAULT_POSITON = firstRt;
            list->panel = scroll->content;
            list->scrollRect = scroll;
            list->levelPrefabPath = "Prefab/LevelButton";
            list->levelPrefab = first;
        });
        f.engine->scenes().loadScene("Strip");
        state.ResumeTiming();
        f.engine->update(platform::Backend::HeadlessFrame);
        state.PauseTiming();
        f.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelStripBuild)->Unit(benchmark::kMillisecond);

} // namespace
