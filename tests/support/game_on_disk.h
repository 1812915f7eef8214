#pragma once
// Both scenes of the game with the store in a file of a scratch folder of the
// test's own, so that what a restart would read can be read back; opened on
// the menu, stepped by fixed frames and tapped at screen positions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio_device.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"
#include "support/game_fixture.h"

namespace testing_support {

template <class Base = ::testing::Test>
class GameOnDisk : public GameFixture<Base> {
protected:
    std::filesystem::path dir;
    std::unique_ptr<engine::Prefs> store;
    engine::FixedServices os;
    std::unique_ptr<engine::Engine> engine;
    engine::EngineConfig config{TWINPATH_ASSET_DIR, 5}; // of the next start

    // A scratch folder named after the test.
    void makeDir(const std::string& prefix) {
        dir = std::filesystem::temp_directory_path() /
              ("twinpath-" + prefix + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // The store as the last commit left it in the folder.
    void openStore() {
        store = engine::Prefs::open((dir / engine::Prefs::FileName).string());
        this->startGame(store.get());
    }
    std::unique_ptr<engine::Prefs> reopened() { return engine::Prefs::open((dir / engine::Prefs::FileName).string()); }
    // A start of the program on the open store: the menu.
    void openMenu(engine::AudioDevice* audio = nullptr) {
        engine = std::make_unique<engine::Engine>(config);
        this->setRunning(engine.get());
        engine->setServices(&os);
        engine->setPrefs(store.get());
        if (audio) engine->setAudioDevice(audio);
        game::registerGamePlayScene(*engine);
        game::registerMainScene(*engine);
        engine->scenes().loadScene(game::MainSceneName);
        step(2);
    }
    void closeGame() {
        this->stopGame();
        engine.reset();
        store.reset();
    }

    using GameFixture<Base>::step;
    using GameFixture<Base>::run;
    std::string scene() { return engine->scenes().activeScene()->name(); }
    void stepUntilScene(const std::string& name) {
        for (int i = 0; i < 300 && scene() != name; ++i) step();
        ASSERT_EQ(scene(), name);
        step(2);
    }
    bool shown(const std::string& name) {
        engine::GameObject* o = engine->find(name);
        return o && o->activeInHierarchy();
    }
    // The screen point at the middle of a UI object, where a finger would land.
    engine::Vec2f screenOf(const std::string& name) {
        engine::GameObject* o = engine->find(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {-1, -1};
        engine::RectTransform* rt = o->rectTransform();
        engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
        EXPECT_NE(canvas, nullptr) << name;
        if (!canvas) return {-1, -1};
        engine::Rect area = canvas->screenArea();
        return engine::Vec2f{area.x, area.y} + rt->canvasRect().center() * canvas->scaleFactor();
    }
    void tap(engine::Vec2f screen) {
        engine->input().pointerMove(screen);
        engine->input().pointerDown(screen);
        engine->input().pointerUp(screen);
        step(2);
    }
    void tapOn(const std::string& name) { tap(screenOf(name)); }
    // Leaves the running board with the given tiles of one kind only.
    void onlyTiles(std::initializer_list<game::Vec2> cells, int kind = 3) {
        game::Map* map = game::Map::ins;
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 8; ++c) map->RemoveZorbit(game::Vec2(r, c));
        for (const game::Vec2& v : cells) map->AddZorbit(kind, v.R, v.C);
        map->getNumberZorbitCanEat();
        step();
    }
    // Where a finger lands on a cell's tile of the running board.
    engine::Vec2f screenOfCell(const game::Vec2& cell) {
        engine::Vec3 p = game::Map::ins->POS(cell.R, cell.C);
        p.y += game::GameConfig::ValuePositionYBottom;
        engine::Vec3 s = engine->mainCamera()->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    void key(const std::string& name) {
        engine->input().keyDown(name);
        step();
        engine->input().keyUp(name);
        step();
    }
};

} // namespace testing_support
