#pragma once
// The state the game's parts share across scenes: one object, reset as a
// whole when a run ends and before the next one starts in the same process.
// The parts keep their own names for their slots (GameStatic::CurrentLevel,
// Map::ins, Save::_store, ...): each is a reference into this object.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ref.h"
#include "game/ads/ad_gate.h"
#include "game/level/game_config.h"
#include "game/shared_state_reset.h"
#include "game/ui/pool_game_object.h"

namespace engine {
class Analytics;
class GameObject;
class Prefs;
class Services;
struct Sprite;
} // namespace engine

namespace game {

class API;
class ItemController;
class LevelRank;
class LevelTimer;
class LoadingScene;
class Map;
class MessagePopup;
class ScoreBar;
class SoundSystem;
class Toast;

struct SharedState {
    // The game in play: level, score, items, the board being continued.
    struct Play {
        int32_t currentLevel = 1;
        int32_t currentScore = 0;
        int32_t currentHint = 10;
        int32_t currentRandom = 10;
        int32_t countPlayAgain = 0;
        int32_t maxLevel = 0;
        std::optional<nlohmann::json> mapData;
    } play;

    // What one scene's objects hand the others, set when the scene is built.
    struct Scene {
        Map* map = nullptr;
        LevelTimer* timeBar = nullptr;
        engine::Ref<engine::GameObject> toastPool;
        engine::Ref<MessagePopup> recoverLifePopup;
        engine::Ref<engine::GameObject> canvas;
        engine::Ref<MessagePopup> messagePopup;
        engine::Ref<ItemController> itemEnergy;
    } scene;

    // The player's store and the writes batched into one commit.
    struct Store {
        engine::Prefs* prefs = nullptr;
        int batchDepth = 0;
        bool batchDirty = false;
        int32_t keyLabelVersion = 1;
        int32_t itemVersion = 0;
        // Warnings given once a run.
        bool toldNoStore = false;
        bool toldNoTimer = false;
    } store;

    // The board's place and cell size on the screen, and its tile pictures.
    struct Board {
        Map* ins = nullptr;
        int32_t minX = 0, minY = 0;
        int32_t cellWidth = 28, cellHeight = 28;
        int32_t mapHeight = 28, mapWidth = 28;
        float valuePositionYBottom = 20.f;
        std::vector<const engine::Sprite*> sprites;
    } board;

    // Ads and analytics: the facade, its pacing, and the services it reports to.
    struct Ads {
        API* instance = nullptr;
        AdPacing pacing;
        engine::Analytics* analytics = nullptr;
        engine::Services* services = nullptr;
    } ads;

    // The screens' shared pieces: overlays, popups, toasts, sound, the level list.
    struct Screens {
        LoadingScene* loadingScreen = nullptr;
        engine::Ref<LevelRank> levelRank;
        std::map<std::string, int> keptObjects;
        ScoreBar* scoreBar = nullptr;
        MessagePopup* messagePopup = nullptr;
        SoundSystem* sound = nullptr;
        bool playSound = true;
        static constexpr float LoadingTimeOut = 20.0f; // Loading::TimeOutDef
        float loadingTimeOut = LoadingTimeOut;
        float loadingTime = 0;
        engine::Ref<engine::GameObject> loading;
        std::function<void(bool)> loadingDone;
        PoolGameObject toastPool;
        engine::Ref<Toast> toast;
        int32_t listCurrentLevel = 1;
        int32_t levelLock = 2;
        float saveNoticeHeight = 0;
        bool checkBonus = false;
        std::string redirectByEvent = Const::RedirectNone;
    } screens;
};

// The one shared state of this process.
SharedState& sharedState();

} // namespace game
