#pragma once
// The board controller: the grid of kinds and of tile views, its geometry on
// screen, the mapping of taps to cells, the connection search, the deal, the
// move count, the shuffle and the tile operations.
#include <functional>

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/component.h"
#include "engine/math.h"
#include "game/board/board_deal.h"
#include "game/board/board_grid.h"
#include "game/board/map_state.h"
#include "game/board/move_count.h"
#include "game/board/path_search.h"
#include "game/board/vec2.h"

namespace game {

class ItemController;
class PathSystem;
class ResultBar;
class LogicLevel;
class TimeBar;
class Zorbit;

class Map : public engine::Component {
public:
    static Map*& ins;

    MapState mapState = MapState::none;
    bool checking_paire = false;
    int32_t row = 0, col = 0;
    BoardGrid MAP;
    static int32_t &MIN_X, &MIN_Y;
    static int32_t &CELL_WIDH, &CELL_HEIGHT;
    static int32_t &MAP_HEIGHT, &MAP_WIDTH;
    // The tile template, cloned once per tile.
    std::string prefap_wuggle;
    Cell POS1, POS2, HINT_POS1, HINT_POS2;
    std::vector<Vec2> _listNumberHint1, _listNumberHint2;
    int32_t numberZorbitRemain = 0;
    bool _isResetting = false;
    int32_t _numberResetMap = 0;
    bool _isGameOver = false;
    bool _isShowSetting = false;
    bool _isHinting = false;
    int32_t nextScore = 10;
    float currentTime = 0;
    float _countSaveGameTime = 0;
    bool _saveGameFirstTime = false;
    // What this level has seen so far: pairs removed, shuffles run.
    int32_t pairsRemoved = 0;
    int32_t shufflesRun = 0;
    // Scene references.
    LogicLevel* logicLevel = nullptr;
    TimeBar* timeBar = nullptr;
    PathSystem* pathSystem = nullptr;
    ResultBar* resultBar = nullptr;
    ResultBar* failBar = nullptr;
    ItemController* hintController = nullptr;
    ItemController* randomController = nullptr;

    ~Map() override;

    // The path and shape of the last connection found.
    const std::vector<Vec2>& _lPath() const { return _path.lPath; }
    const std::vector<std::string>& _keyLPath() const { return _path.keyLPath; }
    const std::string& _typeEatAnimation() const { return _path.typeEatAnimation; }
    void clearPath() { _path.clearPath(); }
    const std::vector<Vec2>& _listZorbitCanEat1() const { return _moves.listZorbitCanEat1; }
    const std::vector<Vec2>& _listZorbitCanEat2() const { return _moves.listZorbitCanEat2; }

    // World position of a cell's centre, before the vertical offset.
    engine::Vec3 POS(int32_t r, int32_t c) const { return _pos[static_cast<size_t>(r * col + c)]; }
    bool hasGrid() const { return !_pos.empty(); }

    // Engine calls: the creation step, the start step and the per-frame step.
    void awake() override;
    void start() override;
    void update() override;

    void LMap(int32_t rows, int32_t cols);
    void changeState(MapState state);
    // Runs `action` once the turn under way has ended with the board back in
    // play, at once when no turn is under way. A turn that ends the level
    // drops it: the level's popup is what the player sees then.
    void afterTurn(std::function<void()> action);
    bool turnUnderWay() const { return mapState == MapState::eating; }
    engine::GameObject* getZorbit(int32_t r, int32_t c) const;
    Zorbit* getZorbitClass(int32_t r, int32_t c) const;
    // The cell under a screen point (pixels from the bottom-left corner).
    Vec2 cellAt(engine::Vec2f screen, float screenWidth, float screenHeight) const;

    // The connection search (recording into _lPath when showPath is set).
    bool checkPaired(const Cell& POS1, const Cell& POS2, bool showPath);

    // Generation, the move count and the shuffle.
    void _randomMap();
    int32_t getNumberZorbitCanEat();
    void _resetMap();
    // The reshuffle of a board with no move left; the new board is saved at
    // once and a toast says what happened.
    static constexpr const char* NoMovesShuffled = engine::trMark("No moves left: shuffled");
    void RandomMap();
    engine::RoutineHandle StartResetMap();
    bool clearMap() const;
    bool checkGameOver() const { return hasFewerThanTwoTiles(MAP); }

    // Tile operations.
    void AddZorbit(int32_t type, int32_t r, int32_t c);
    void changeZorbit(Zorbit* zorbit, int32_t type, const Vec2& nextPos);
    bool changeZorbit(engine::GameObject* obj, Zorbit* zorbit, const Vec2& next_pos, float time_move);
    void RemoveZorbit(const Vec2& pos);
    // Re-applies the picture, scale and drawing order of every tile.
    void reloadUI();
    // Stops the hint animation on every cell ever hinted.
    void RemoveHint();

    // A tap on a cell, by the pointer or by the cursor's Enter: the same
    // selection, sounds and turn. False while the board takes no taps (the
    // level is over, the settings are open or a pair is being removed).
    bool tapCell(const Vec2& cell);
    // Selection of tiles by taps.
    void Select(const Vec2& pos);
    void DeSelect();
    void CheckPair(const Vec2& pos);

    // The removed pair's look: slide together along a straight path, or swell on a bent one.
    void EatAnimation(const Vec2& pos1, const Vec2& pos2);

    // A matched pair: the removal and what follows it, spread over routines.
    void eat(const Vec2& pos1, const Vec2& pos2);
    engine::RoutineHandle execute_check_paired(const Vec2& pos1, const Vec2& pos2);
    void updateMap();
    engine::RoutineHandle updateLogicLevel();
    engine::RoutineHandle end_update_map();

    // A cell's centre in canvas units from the canvas centre, and a cell's
    // size as the board measures it for the UI; 0 without a camera.
    engine::Vec2f getUIPosition(const Vec2& pos) const;
    float getUISize() const;

    // Gives the freshly dealt tiles the kinds of a saved board.
    void _loadOldMap(const nlohmann::json& data);
    // The level log entry this board writes: items left, level, status, score.
    static void logLevel(int32_t status);

    // The hint and shuffle items (button entry points).
    void Hint();
    void ItemRandomMap();
    void VideoRewardOnClick();

    // The settings panel blocks taps while open.
    void ShowSetting() { _isShowSetting = !_isShowSetting; }
    void HideSetting() { _isShowSetting = false; }

    // Auto-play: picks a listed pair every 0.5 s of scaled time, at time scale 5.
    void AutoWin();
    engine::RoutineHandle AutoWinCallback();
    void autoSelect();

    // The same level again, or the next one, on this board.
    void Replay();
    void nextLevel();
    void _replay();

    // The end check of every playing frame: a board with fewer than two tiles is over.
    void updateLogicAutoGen();

    // The board is stuck or lost.
    void gameOver(bool timeOver);
    void ShowRecoverLifePopup();
    engine::RoutineHandle showRecoverLifePopupDelay();

    // The uniform source of the deal and the shuffle; the engine's game random by default.
    void setUniformSource(UniformSource source) { _uniform = std::move(source); }
    // The level steering the draws (GameStatic.CurrentLevel).
    int32_t drawLevel() const;

private:
    // A shuffled board in play goes to the store, so a restart brings back
    // this board and not the one before it.
    void saveShuffledBoard();
    engine::Ref<engine::GameObject>& zorbitSlot(int32_t r, int32_t c) {
        return _mapZorbits[static_cast<size_t>(r * col + c)];
    }
    double uniform();

    std::vector<engine::Ref<engine::GameObject>> _mapZorbits;
    std::vector<engine::Vec3> _pos;
    // The step of the turn under way, and what waits for the turn's end.
    engine::RoutineHandle _turn = 0;
    std::function<void()> _afterTurn;
    PathRecord _path;
    MoveCount _moves;
    UniformSource _uniform;
};

} // namespace game
