// The store's values as the game reads them. The input is a store written
// the way `twinpath-lab prefs` prints one: {"key": value, ...}, where a whole
// number is an integer, any other number a float (beyond a float's range,
// an infinite one) and a string a string. The game then reads it: every
// accessor, the menu and its Play, a continue of the saved game on the board.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "fuzz_support.h"
#include "game/ads/api.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_scene.h"
#include "game/ui/level_select.h"
#include "game/ui/scene_flow.h"

using game::Save;

namespace {
float toFloat(double d) {
    constexpr double Largest = std::numeric_limits<float>::max();
    if (d > Largest) return std::numeric_limits<float>::infinity();
    if (d < -Largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

void fill(engine::Prefs& store, const nlohmann::json& root) {
    for (const auto& [key, value] : root.items()) {
        if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            value.get<int64_t>() <= std::numeric_limits<int32_t>::max() && !value.is_number_unsigned())
            store.setInt(key, static_cast<int32_t>(value.get<int64_t>()));
        else if (value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<int32_t>::max())
            store.setInt(key, static_cast<int32_t>(value.get<uint64_t>()));
        else if (value.is_number())
            store.setFloat(key, toFloat(value.get<double>()));
        else if (value.is_string())
            store.setString(key, value.get<std::string>());
    }
}

// Every accessor the game reads a value through.
void readAll() {
    (void)Save::getCurrentLevel();
    (void)Save::getCurrentScore();
    (void)Save::getMapData();
    (void)Save::canContinue();
    (void)Save::getCountPlayAgain();
    (void)Save::getHighScore();
    (void)Save::canShowRate();
    for (int32_t level : {1, 2, 150, 300})
        (void)Save::GetBestScore(level, 0), (void)Save::getStars(level);
    (void)Save::getSound();
    (void)Save::getItemTheme();
    (void)Save::getLogLevelData();
    (void)game::ItemController::getNumHintItem();
    (void)game::ItemController::getNumRandomItem();
    (void)game::ItemController::getNumEnergyItem();
    (void)game::API::IsRemoveAds();
    (void)game::GameStatic::GetLogLevelData();
}

void step(engine::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60.0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json root = nlohmann::json::parse(data, data + size, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return 0;
    // One store for the run, emptied for each input: opening one costs more than the reading.
    static std::unique_ptr<engine::Prefs> store = engine::Prefs::openInMemory();
    store->deleteAll();
    fill(*store, root);
    Save::setStore(store.get());
    readAll();

    // A start of the program on that store: the menu, then Continue.
    game::GameStatic::CurrentLevel = 1;
    game::GameStatic::CurrentScore = 0;
    game::GameStatic::MaxLevel = 0;
    game::GameStatic::MapData.reset();
    game::ListLevel::CurrentLevel = 1;
    game::ListLevel::level_lock = 2;
    game::DontDestroy::Collection.clear();
    engine::FixedServices services;
    {
        engine::Engine engine(engine::EngineConfig{TWINPATH_SOURCE_ASSETS, 5});
        engine.setServices(&services);
        engine.setPrefs(store.get());
        game::registerGamePlayScene(engine);
        game::registerMainScene(engine);
        engine.scenes().loadScene(game::MainSceneName);
        step(engine, 1);
        // Play picks the newest open level from the stored lock.
        if (engine::GameObject* play = engine.find("StartButton"))
            if (auto* button = play->getComponent<engine::Button>()) button->click();
        step(engine, 1);
        game::GameStatic::LoadOldGameRegular();
        engine.scenes().loadScene(game::GamePlaySceneName);
        step(engine, 2);
        engine.scenes().unloadAll();
    }
    Save::setStore(nullptr);
    return 0;
}
