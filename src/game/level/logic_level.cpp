/*
 * Shifts tiles after removals, starts levels and keeps the score. Cells put into ListPosNeedUpdate
 * wait for UpdateMap, which runs each one against the level's rules in order; handleLogic picks
 * the direction, a logicMove method lists the cells, and pack moves the tiles through the Map.
 * setLevel loads the rules this depends on and starts the clock. Score and level are held both
 * here and in GameStatic, and the setters write both.
 */
#include "game/level/logic_level.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/level/shift_rules.h"
#include "game/level/time_bar.h"
#include "game/ui/hud.h"
#include "game/ui/how_to_play.h"
#include "game/ui/sound_system.h"
#include "game/ads/api.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/progress/saved_board.h"

namespace game {

void LogicLevel::UpdateMap() {
    for (const Vec2& cell : ListPosNeedUpdate)
        for (const ConstraintData& rule : _levelData.ListConstraint) handleLogic(cell, rule.cell1, rule.cell2, rule.direction);
    ListPosNeedUpdate.clear();
}

// A removed cell outside the rule's rectangle shifts nothing. Otherwise the edge the tiles pack
// against goes in as the start and the opposite edge as the limit; the 0 fills a parameter the
// move does not use.
void LogicLevel::handleLogic(const Vec2& POS, const Vec2& cell1, const Vec2& cell2, int32_t direction) {
    if (!isInBound(POS, cell1, cell2)) return;
    switch (direction) {
    case Const::DirectionLeft:
        logicMoveLeft(getBoundLeft(POS, cell1, cell2), 0, getBoundRight(POS, cell1, cell2).C);
        break;
    case Const::DirectionRight:
        logicMoveRight(getBoundRight(POS, cell1, cell2), getBoundLeft(POS, cell1, cell2).C, 0);
        break;
    case Const::DirectionUp:
        logicMoveUp(getBoundTop(POS, cell1, cell2), getBoundBottom(POS, cell1, cell2).R, 0);
        break;
    case Const::DirectionDown:
        logicMoveDown(getBoundBottom(POS, cell1, cell2), 0, getBoundTop(POS, cell1, cell2).R);
        break;
    default: break;
    }
}

// The list must begin at the packing end, as packSegment moves tiles towards its first cell. From
// (3,2) with col_right 5 it is (3,2), (3,3), (3,4), (3,5).
void LogicLevel::logicMoveLeft(const Vec2& POS, int32_t, int32_t col_right) {
    std::vector<Vec2> s;
    for (int32_t c = POS.C; c <= col_right; ++c) s.push_back(Vec2(POS.R, c));
    pack(s);
}

void LogicLevel::logicMoveRight(const Vec2& POS, int32_t colLeft, int32_t) {
    std::vector<Vec2> s;
    for (int32_t c = POS.C; c >= colLeft; --c) s.push_back(Vec2(POS.R, c));
    pack(s);
}

// Up means towards larger row numbers, so the list starts at the top row and counts down.
void LogicLevel::logicMoveUp(const Vec2& POS, int32_t row_down, int32_t) {
    std::vector<Vec2> s;
    for (int32_t r = POS.R; r >= row_down; --r) s.push_back(Vec2(r, POS.C));
    pack(s);
}

void LogicLevel::logicMoveDown(const Vec2& POS, int32_t, int32_t row_up) {
    std::vector<Vec2> s;
    for (int32_t r = POS.R; r <= row_up; ++r) s.push_back(Vec2(r, POS.C));
    pack(s);
}

void LogicLevel::pack(const std::vector<Vec2>& segment) {
    if (!map) return;
    // The segment's tiles, collected before any of them moves.
    std::vector<engine::GameObject*> tiles;
    // Empty cells are left out, so the list has one entry per tile, in the order packSegment will
    // report them.
    for (const Vec2& s : segment)
        if (map->MAP.contains(s) && !map->MAP.isEmpty(s)) tiles.push_back(map->getZorbit(s.R, s.C));
    size_t next = 0;
    bool moved = packSegment(map->MAP, segment, [&](const Vec2&, const Vec2& to) {
        // next advances on every call, even for a tile that stays put or has no Zorbit; otherwise
        // later tiles would be paired with the wrong targets.
        engine::GameObject* obj = tiles[next++];
        Zorbit* z = obj ? obj->getComponent<Zorbit>() : nullptr;
        return z ? map->changeZorbit(obj, z, to, _timeMove) : false;
    });
    if (moved) playSoundDrop(_timeMove);
}

engine::RoutineHandle LogicLevel::playSoundDrop(float time) {
    ++_drops;
    return startRoutine(engine::Sequence()
                            .wait(time)
                            .then([] {
                                // Looked up when the wait ends, since there may be no sound system
                                // by then.
                                if (sound()) sound()->play_sound_fall_down();
                            })
                            .build());
}

void LogicLevel::setLevel(int32_t level) {
    _maxLevel = GameStatic::MaxLevel;
    _score = GameStatic::CurrentScore;
    ListPosNeedUpdate.clear();
    if (Map::ins) Map::ins->changeState(MapState::playing);
    // Going on from the last level therefore starts that level again.
    level = std::min(level, _maxLevel);
    _levelData = LevelData(engine().resources(), level);
    // Has to follow the load above, because it is handed the new level's rules.
    SlideNote::levelStarted(engine(), _levelData);
    if (timeBar) {
        // With a saved board the clock resumes at its saved time, still measured against the full
        // TimeDead.
        if (GameStatic::MapData) timeBar->startBar(Const::TimeDead, savedTimeLeft(*GameStatic::MapData));
        else timeBar->startBar(Const::TimeDead);
    }
    _level = level;
    GameStatic::CurrentLevel = level;
    if (scoreBar) scoreBar->setInfo(level, GameStatic::CurrentScore);
}

void LogicLevel::NextLevel() {
    setLevel(_level + 1);
    API::ShowInterstitial();
}

void LogicLevel::updateScore(int32_t delta) { SetScore(saturatingAdd(_score, delta)); }

void LogicLevel::SetScore(int32_t score) {
    // setLevel reads the score back from GameStatic, so a score stored only in _score would be
    // lost at the next level.
    GameStatic::CurrentScore = score;
    _score = score;
    if (scoreBar) scoreBar->SetScore(score);
}

// Each whole second left above TimeStar3 earns BonusScoreStar3: 10 seconds above it give 10 times
// that. At the threshold, or without a time bar, the bonus is 0.
int32_t LogicLevel::GetScoreBonus() const {
    int32_t t = timeBar ? timeBar->getTimeRemain() : 0;
    if (t < static_cast<int32_t>(Const::TimeStar3)) return 0;
    return GameConfig::BonusScoreStar3 * (t - static_cast<int32_t>(Const::TimeStar3));
}

} // namespace game
