#pragma once
// The level rules on the board: shifting after every removal, starting a
// level, and the running score.
#include <vector>

#include "engine/component.h"
#include "game/level/constraint_data.h"
#include "game/level/level_data.h"

namespace game {

class Map;
class ScoreBar;
class TimeBar;

class LogicLevel : public engine::Component {
public:
    Map* map = nullptr;
    TimeBar* timeBar = nullptr;
    ScoreBar* scoreBar = nullptr; // may be absent
    std::vector<Vec2> ListPosNeedUpdate;
    float _timeMove = 0.1f;

    // Shifting.
    void UpdateMap();
    void handleLogic(const Vec2& POS, const Vec2& cell1, const Vec2& cell2, int32_t direction);
    void logicMoveLeft(const Vec2& POS, int32_t col_left, int32_t col_right);
    void logicMoveRight(const Vec2& POS, int32_t colLeft, int32_t colRight);
    void logicMoveUp(const Vec2& POS, int32_t row_down, int32_t row_up);
    void logicMoveDown(const Vec2& POS, int32_t row_down, int32_t row_up);
    engine::RoutineHandle playSoundDrop(float time);
    // Drop sounds started since the level began (one per pass that moved a tile).
    int32_t dropSoundsStarted() const { return _drops; }

    // The level and the score.
    void setLevel(int32_t level);
    void NextLevel();
    void Replay() { setLevel(_level); }
    int32_t getLevel() const { return _level; }
    int32_t getScore() const { return _score; }
    // Adds to the score; it stops at the largest 32-bit value.
    void updateScore(int32_t delta);
    void SetScore(int32_t score);
    int32_t GetScoreBonus() const;
    const LevelData& levelData() const { return _levelData; }
    void setLevelData(LevelData data) { _levelData = std::move(data); }

private:
    // Packs one segment, given from its packing end, through the board's tile move.
    void pack(const std::vector<Vec2>& segment);

    int32_t _score = 0;
    int32_t _maxLevel = 300;
    int32_t _level = 5;
    LevelData _levelData;
    int32_t _drops = 0;
};

} // namespace game
