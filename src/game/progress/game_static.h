#pragma once
// The game state both scenes share, and the board's save.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class Map;

// What the board's save needs of the level timer.
class LevelTimer {
public:
    virtual ~LevelTimer() = default;
    // The remaining whole seconds of the level.
    virtual int32_t getTimeRemain() const = 0;
};

class GameStatic {
public:
    static inline int32_t CurrentLevel = 1;
    static inline int32_t CurrentScore = 0;
    static inline int32_t MaxLevel = 0;
    // The saved board being continued, when there is one.
    static inline std::optional<nlohmann::json> MapData;

    // Scene references of the board scene, set when it starts.
    static inline ::game::Map* Map = nullptr;
    static inline LevelTimer* TimeBar = nullptr;

    // Saves the board in progress with its remaining time, the level and the
    // score, and marks the game as one to continue. Needs the level timer.
    static void SaveGame();
    // Refreshes the remaining time of the saved board, when there is one.
    static void SaveGameTime();
};

} // namespace game
