#pragma once
// The board scene on a fresh in-memory store, a new game from level 1,
// stepped by fixed frames.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "game/board/map.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"

namespace testing_support {

template <class Base = ::testing::Test>
class BoardScene : public Base {
protected:
    explicit BoardScene(uint64_t seed = 9) : engine(engine::EngineConfig{TWINPATH_ASSET_DIR, seed}) {}

    engine::Engine engine;
    engine::FixedServices services; // set them before openBoard()
    std::unique_ptr<engine::Prefs> store = engine::Prefs::openInMemory();
    game::Map* map = nullptr;

    void openBoard() {
        engine.setServices(&services);
        game::Save::setStore(store.get());
        game::GameStatic::LoadNewGameRegular();
        game::registerGamePlayScene(engine);
        engine.scenes().loadScene(game::GamePlaySceneName);
        step(2);
        map = game::Map::ins;
        ASSERT_NE(map, nullptr);
    }
    void closeBoard() {
        engine.scenes().unloadAll();
        game::Save::setStore(nullptr);
        game::GameStatic::MaxLevel = 0;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
    }
    void run(double s) { step(static_cast<int>(s * 60 + 0.5)); }
};

} // namespace testing_support
