#pragma once
// Both scenes of the game drawn by the headless backend in a window of the
// test's size, on a store in memory, stepped by the backend's own frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "platform/backend.h"

namespace testing_support {

struct DrawnGame {
    std::unique_ptr<platform::Backend> backend;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Prefs> store = engine::Prefs::openInMemory();

    // Opens `scene` in a w x h window; `newGame` sets up level 1 first, as
    // the menu's Play does before the board scene loads.
    void openDrawn(int w, int h, uint64_t seed, const std::string& scene, bool newGame = false) {
        platform::BackendOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        backend = platform::Backend::create(o);
        ASSERT_TRUE(backend);
        game::Save::setStore(store.get());
        if (newGame) game::GameStatic::LoadNewGameRegular();
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{TWINPATH_ASSET_DIR, seed});
        engine->setRenderDevice(backend->renderDevice());
        engine->setAudioDevice(backend->audioDevice());
        game::registerGamePlayScene(*engine);
        game::registerMainScene(*engine);
        engine->scenes().loadScene(scene);
    }
    void closeDrawn() {
        if (engine) engine->scenes().unloadAll();
        engine.reset();
        backend.reset();
        game::Save::setStore(nullptr);
        game::GameStatic::MaxLevel = 0;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine->frame(platform::Backend::HeadlessFrame);
    }
    // Taps the middle of the shown object named `name`, as a finger would,
    // and lets 0.6 s pass.
    void tap(const std::string& name) {
        engine::GameObject* o = engine->find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        engine::Vec2f centre = o->rectTransform()->canvasRect().center() * o->rectTransform()->canvas()->scaleFactor();
        engine->input().pointerDown(centre);
        engine->input().pointerUp(centre);
        run(0.6);
    }
};

} // namespace testing_support
