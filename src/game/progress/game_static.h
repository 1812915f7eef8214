#pragma once
// The game state both scenes share, and every save and load of a game.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/ref.h"

namespace engine {
class Engine;
class GameObject;
}

namespace game {

class ItemController;
class Map;
class MessagePopup;

// What the board's save needs of the level timer.
class LevelTimer {
public:
    virtual ~LevelTimer() = default;
    // The remaining whole seconds of the level.
    virtual int32_t getTimeRemain() const = 0;
};

class GameStatic {
public:
    // Slots of the shared state (see shared_state.h).
    static int32_t& CurrentLevel;
    static int32_t& CurrentScore;
    static int32_t& CurrentHint;
    static int32_t& CurrentRandom;
    static int32_t& _countPlayAgain;
    static int32_t& MaxLevel;
    // The saved board being continued, when there is one.
    static std::optional<nlohmann::json>& MapData;

    // Scene references, set by the scene that holds them when it is built.
    static ::game::Map*& Map;
    static LevelTimer*& TimeBar;
    static engine::Ref<engine::GameObject>& ToastPool;
    static engine::Ref<MessagePopup>& RecoverLifePopup;
    static engine::Ref<engine::GameObject>& canvas; // the canvas of the running scene
    // The menu's plain message popup and its energy counter.
    static engine::Ref<MessagePopup>& messagePopup;
    static engine::Ref<ItemController>& ItemEnergy;

    // Saves the board in progress with its remaining time, the level and the
    // score, and marks the game as one to continue. Needs the level timer.
    static void SaveGame();
    // Refreshes the remaining time of the saved board, when there is one.
    static void SaveGameTime();
    // A level was cleared and the next follows: level and score kept, board dropped.
    static void SaveGameWithoutMap();
    // The game is over: nothing left to continue; the high score kept.
    static void EndGame();
    static void LoadNewGameRegular();
    static void LoadOldGameRegular();
    // Appends one result to the level log (the newest 1000 are kept).
    static void LOGLevel(int32_t hintRemain, int32_t randomRemain, int32_t level, int32_t status, int32_t currentScore,
                         bool localOnly);
    static nlohmann::json GetLogLevelData();
    // The saved-board text refused when it is not a whole board: every inner
    // cell present, and readable as the time refresh reads it (a kind from -1
    // to 35 in each cell, nothing on the ring). The reason, or "" for a good board.
    static std::string savedBoardFault(const nlohmann::json& data);
    // The next level at once, in debug mode only (which needs the ads facade).
    static void debugNextLevel();
    static void OpenRateGame(engine::Engine& engine);

    static constexpr size_t LogLevelLimit = 1000;
    // The stored level log is read only within these bounds (1000 results
    // take about 140 KB and nest 2 deep); past them it is let go as unreadable.
    static constexpr size_t LogLevelMaxBytes = 1024 * 1024;
    static constexpr int LogLevelMaxDepth = 8;
};

} // namespace game
