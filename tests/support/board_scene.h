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
#include "support/game_fixture.h"

namespace testing_support {

template <class Base = ::testing::Test>
class BoardScene : public GameFixture<Base> {
protected:
    explicit BoardScene(uint64_t seed = 9) : engine(engine::EngineConfig{TWINPATH_ASSET_DIR, seed}) {}

    engine::Engine engine;
    engine::FixedServices services; // set them before openBoard()
    std::unique_ptr<engine::Prefs> store = engine::Prefs::openInMemory();
    game::Map* map = nullptr;

    void openBoard() {
        this->startGame(engine, store.get());
        engine.setServices(&services);
        game::GameStatic::LoadNewGameRegular();
        game::registerGamePlayScene(engine);
        engine.scenes().loadScene(game::GamePlaySceneName);
        step(2);
        map = game::Map::ins;
        ASSERT_NE(map, nullptr);
    }
    void closeBoard() { this->stopGame(); }
    using GameFixture<Base>::step;
    using GameFixture<Base>::run;
    // One pair to take (kind 3 at 1,1 and 1,2), after which the only other
    // pair, the 4s at 5,4 and 7,4, is walled in by tiles of kinds seen once:
    // no move is left until a shuffle.
    void boardThatJamsAfterOnePair() {
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c) map->RemoveZorbit(game::Vec2(r, c));
        map->AddZorbit(3, 1, 1);
        map->AddZorbit(3, 1, 2);
        map->AddZorbit(4, 5, 4);
        map->AddZorbit(4, 7, 4);
        int unique = 10;
        for (game::Vec2 v : {game::Vec2(6, 4), game::Vec2(5, 3), game::Vec2(5, 5), game::Vec2(7, 3), game::Vec2(7, 5)})
            map->AddZorbit(unique++, v.R, v.C);
        ASSERT_GT(map->getNumberZorbitCanEat(), 0);
    }
};

} // namespace testing_support
