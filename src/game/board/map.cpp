/*
 * Runs a board of paired tiles from deal to win or loss. The kind grid MAP, the tile objects and
 * their positions describe the same cells, so code that moves or removes a tile has to keep grid
 * and objects in step. A tap passes through cellAt, tapCell and Select to CheckPair, and a match
 * starts a timed chain: eat, removal, updateMap, updateLogicLevel, end_update_map. During that
 * chain mapState is eating, which locks taps. After each turn the moves are recounted, and a board
 * without one is shuffled. start must lay out the geometry before it deals or restores.
 */
#include "game/board/map.h"

#include "game/board/board_layout.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/catalogue.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/level/string_utils.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/ui/haptics.h"
#include "game/ui/popup.h"
#include "game/ui/hud.h"
#include "game/ui/sound_system.h"
#include "game/ui/toast.h"
#include "game/presentation/path_system.h"

namespace game {

using engine::Log;
using engine::Vec3;

namespace {
// A float as the game's log writes it: at most 7 significant digits, no trailing zeros.
std::string shortFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

// Truncates towards zero; a value that is not finite is the smallest integer.
int32_t truncateCell(float v) {
    // Casting a float that does not fit to an integer is undefined in C++, so the range is tested
    // first. The largest int32_t rounds up to 2147483648 as a float, which no longer fits, hence
    // >= and not >.
    if (!std::isfinite(v) || v <= static_cast<float>(std::numeric_limits<int32_t>::min()) ||
        v >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
} // namespace

Map::~Map() {
    // The shared pointers are cleared only while they still name this board, so one that another
    // board has since taken over survives this destructor.
    if (ins == this) ins = nullptr;
    if (GameStatic::Map == this) GameStatic::Map = nullptr;
}

double Map::uniform() {
    // An injected source wins over the engine's generator, so a caller that sets _uniform decides
    // every draw of the deals and shuffles made here.
    if (_uniform) return _uniform();
    return static_cast<double>(engine().random().value());
}

int32_t Map::drawLevel() const { return GameStatic::CurrentLevel; }

// ---------------------------------------------------------------- creation, start, frames

void Map::awake() {
    engine::Camera* cam = engine().mainCamera();
    if (!cam) return;
    float aspect = cam->aspect();
    API::Log("MAP_DATA", "cameraAspect " + shortFloat(aspect) + " : Size : 9:" + shortFloat(9.f / aspect));
    struct Shape { float ratio, offset; };
    // Each ratio is width over height: 0.45 is 9:20, since 9 / 0.45 = 20. The offset lifts the
    // board, and cellAt subtracts the same value, so drawing and tapping must share it. A view not
    // within 0.001 of a listed ratio leaves the value as it was.
    static const Shape shapes[] = {{0.5f, 22}, {0.4864865f, 23}, {0.47368422f, 24}, {0.46153846f, 30},
                                   {0.45f, 32}, {0.42857143f, 36}, {0.75f, 21}};
    for (const Shape& s : shapes)
        if (std::fabs(aspect - s.ratio) < 0.001f) GameConfig::ValuePositionYBottom = s.offset;
}

void Map::start() {
    ins = this;
    nextScore = 10;
    pathSystem = gameObject()->getComponent<PathSystem>();
    col = GameConfig::MapStartCol;
    row = GameConfig::MapStartRow;
    prefap_wuggle = "item";
    _path.clearPath();
    // LMap sizes the grid and the slot and position arrays that dealing writes to, so it runs
    // before _randomMap. A saved board is laid over the fresh deal afterwards, reusing the tiles
    // that already stand there.
    LMap(row, col);
    if (logicLevel) logicLevel->setLevel(GameStatic::CurrentLevel);
    _randomMap();
    if (GameStatic::MapData) _loadOldMap(*GameStatic::MapData);
    API::ShowBanner();
}

// The callers here pass 1 for a cleared board and 0 for a lost one.
void Map::logLevel(int32_t status) {
    GameStatic::LOGLevel(ItemController::getNumHintItem(), ItemController::getNumRandomItem(), GameStatic::CurrentLevel,
                         status, GameStatic::CurrentScore, false);
}

void Map::_loadOldMap(const nlohmann::json& data) {
    RemoveHint();
    Log::debug([&] { return ":::::MAP DATA :: " + data.dump(); });
    // Only whole boards reach here: each inner cell holds a kind from -1 to 35.
    const auto& rows = data["map_data"];
    for (int32_t r = row - 2; r >= 1; --r) {
        for (int32_t c = 1; c <= col - 2; ++c) {
            const auto& v = rows[std::to_string(r)][std::to_string(c)];
            // A saved kind may be a number or a string of digits; both are accepted.
            int32_t k = v.is_string() ? std::stoi(v.get<std::string>()) : v.get<int32_t>();
            if (k == BoardGrid::Empty) {
                RemoveZorbit(Vec2(r, c));
                continue;
            }
            if (Zorbit* z = getZorbitClass(r, c)) {
                changeZorbit(z, k, Vec2(r, c));
                MAP.set(r, c, k);
            } else {
                AddZorbit(k, r, c); // no tile stood there: make one
            }
        }
    }
    // The count comes first because it also refreshes the hint cells and the number of tiles left.
    // A restored board with a move just redraws, a lost one offers the recovery popup, and the
    // rest are shuffled.
    if (getNumberZorbitCanEat() > 0) {
        _isResetting = false;
        reloadUI();
    } else if (checkGameOver()) {
        _isGameOver = true;
        logLevel(0);
        showRecoverLifePopupDelay();
    } else {
        _resetMap();
    }
}

void Map::update() {
    engine::Input& in = engine().input();
    // A press on a button or popup is the UI's, not a tap on the tile beneath it.
    if (in.pointerPressedThisFrame() && !engine().ui().pointerOverUi()) {
        // The board fills the engine's view, which leaves out the banner's strip.
        engine::Rect view = engine().viewport();
        engine::Vec2f p = in.pointerPosition();
        // A tap refused by tapCell ends this frame's update, so the clock, the saves and the loss
        // check below wait for the next frame.
        if (!tapCell(cellAt({p.x - engine().insetLeft(), p.y - engine().insetBottom()}, view.w, view.h))) return;
    }
    if (mapState != MapState::pause) {
        currentTime += time().deltaTime();
        // The time is saved about every three seconds: with the counter at 4 the save comes once
        // currentTime passes 12, the next past 15. After a long frame the counter catches up by
        // one step per frame.
        if (currentTime > _countSaveGameTime * 3) {
            GameStatic::SaveGameTime();
            _countSaveGameTime += 1;
        }
        // The first full save waits for the first frame that is not paused, then the flag keeps it
        // from repeating.
        if (!_saveGameFirstTime) {
            GameStatic::SaveGame();
            _saveGameFirstTime = true;
        }
        if (mapState == MapState::playing && !_isGameOver) updateLogicAutoGen();
    }
    API::ShowBanner();
}

Vec2 Map::cellAt(engine::Vec2f screen, float W, float H) const {
    float px = screen.x, py = screen.y;
    // Pixels become units measured from the view's centre, with the view's height taken as 320.
    // With 10 columns of 20 units MIN_X is -100, so a tap at the centre gives (0 + 100) / 20 =
    // column 5, which spans 0 to 20.
    float colValue = ((((px - 0.5f * W) / W) * (W / H)) * 320.f - static_cast<float>(MIN_X)) / static_cast<float>(CELL_WIDH);
    // MIN_Y is the middle of row 0, whereas MIN_X is the left edge of column 0. Half a cell is
    // therefore added here and not for the column; without it a tap on the lower half of a tile
    // would land one row down.
    float rowValue = ((((py - 0.5f * H) / H) * 320.f - GameConfig::ValuePositionYBottom) - static_cast<float>(MIN_Y) +
                      0.5f * static_cast<float>(CELL_HEIGHT)) /
                     static_cast<float>(CELL_HEIGHT);
    return Vec2(truncateCell(rowValue), truncateCell(colValue));
}

// ---------------------------------------------------------------- geometry and state

void Map::LMap(int32_t rows, int32_t cols) {
    engine::Camera* cam = engine().mainCamera();
    // Without a camera nothing is resized, so the grid, the arrays and the cell size keep their
    // former values.
    if (!cam) return;
    float h = cam->orthographicSize, a = cam->aspect();
    MAP_HEIGHT = 2 * static_cast<int32_t>(h);
    MAP_WIDTH = 2 * static_cast<int32_t>(h * a) - 6;
    CELL_WIDH = CELL_HEIGHT = boardCellUnits(h, a, rows, cols);
    row = rows;
    col = cols;
    MAP = BoardGrid(rows, cols);
    _mapZorbits.assign(static_cast<size_t>(rows * cols), {});
    _pos.assign(static_cast<size_t>(rows * cols), {});
    // Column centres add half a cell to MIN_X: with 10 columns of 20 units, column 3 sits at -100
    // + 60 + 10 = -30. Row positions need no such addition, as MIN_Y already has the half cell in
    // it. Changing either rule means changing cellAt too.
    MIN_X = -(cols * CELL_WIDH) / 2;
    MIN_Y = GameConfig::MapMarginBottom - static_cast<int32_t>(h) - CELL_HEIGHT / 2;
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j)
            _pos[static_cast<size_t>(i * cols + j)] =
                Vec3(static_cast<float>(MIN_X + CELL_WIDH * j + CELL_WIDH / 2), static_cast<float>(MIN_Y + i * CELL_HEIGHT),
                     static_cast<float>(i) / 10.f);
}

// Setting the current state again does nothing, so neither the tap lock nor a waiting action is
// touched by a repeated call.
void Map::changeState(MapState state) {
    if (state == mapState) return;
    bool turnEnded = mapState == MapState::eating;
    mapState = state;
    // The tap lock is derived from the state on each change; tapCell, Select and
    // updateLogicAutoGen all test it.
    checking_paire = state == MapState::eating || state == MapState::result || state == MapState::pause;
    if (turnEnded && _afterTurn) {
        // The action is moved out and the field emptied before the call, so the action may itself
        // queue another one. It runs only when eating gives way to playing; a turn that ends in a
        // result or a pause drops it.
        std::function<void()> action = std::move(_afterTurn);
        _afterTurn = nullptr;
        if (state == MapState::playing) action();
    }
}

void Map::afterTurn(std::function<void()> action) {
    // There is room for one waiting action: a second call during the same turn replaces the first.
    // With no turn under way the action runs at once.
    if (turnUnderWay()) _afterTurn = std::move(action);
    else if (action) action();
}

engine::GameObject* Map::getZorbit(int32_t r, int32_t c) const {
    // Cells off the board and a board not yet laid out give null, so callers can pass a cell
    // without checking it.
    if (_mapZorbits.empty() || !MAP.contains(r, c)) return nullptr;
    return _mapZorbits[static_cast<size_t>(r * col + c)].get();
}

Zorbit* Map::getZorbitClass(int32_t r, int32_t c) const {
    engine::GameObject* o = getZorbit(r, c);
    // A tile already being destroyed counts as absent, which keeps callers from selecting or
    // animating it.
    return o && !o->isDestroying() ? o->getComponent<Zorbit>() : nullptr;
}

namespace {
engine::Vec2f canvasSize() {
    engine::GameObject* c = GameStatic::canvas.get();
    auto* canvas = c ? c->getComponent<engine::Canvas>() : nullptr;
    // A missing canvas gives a size of zero, so positions scaled by it collapse to the origin.
    return canvas ? canvas->size() : engine::Vec2f{0, 0};
}
} // namespace

engine::Vec2f Map::getUIPosition(const Vec2& pos) const {
    engine::Camera* cam = engine().mainCamera();
    if (!cam || !MAP.contains(pos) || _pos.empty()) return {0, 0};
    engine::Vec3 v = cam->worldToViewportPoint(POS(pos.R, pos.C));
    engine::Vec2f s = canvasSize();
    // Viewport coordinates run from 0 to 1, while the result is measured from the canvas centre:
    // on a canvas 400 wide, 0.75 becomes 300 - 200 = 100.
    return {v.x * s.x - s.x * 0.5f, v.y * s.y - s.y * 0.5f};
}

float Map::getUISize() const {
    engine::Camera* cam = engine().mainCamera();
    if (!cam) return 0;
    return cam->worldToViewportPoint({static_cast<float>(CELL_WIDH), 0, 0}).x * canvasSize().x;
}

bool Map::checkPaired(const Cell& p1, const Cell& p2, bool showPath) {
    // The search leaves its outcome in _path, where CheckPair later takes the line to draw and
    // EatAnimation takes the shape that picks the movement.
    PathSearch search(MAP, _path);
    return search.checkPaired(p1, p2, showPath);
}

// ---------------------------------------------------------------- generation, moves, shuffle

void Map::_randomMap() {
    // The state is set directly, not through changeState, so a waiting action is not triggered. It
    // also makes the later change to playing a real one, which recomputes the tap lock; from
    // playing to playing it would be skipped.
    mapState = MapState::none;
    int32_t cells = (row - 2) * (col - 2);
    KindList kinds = buildKindList(cells, GameConfig::TotalZorbitKind);
    Log::debug([&] { return "Temp 2 " + std::to_string(kinds.missing); });
    // An odd shortfall cannot be filled with pairs, so nothing is dealt and the state stays none.
    if (!kinds.ok) {
        Log::debug("Amount of zorbit must be even");
        return;
    }
    fillBoard(MAP, kinds.kinds, drawLevel(), [this] { return uniform(); },
              [this](int32_t kind, int32_t r, int32_t c) { AddZorbit(kind, r, c); },
              Log::enabled(engine::LogLevel::Debug)
                  ? std::function<void(const std::string&)>([](const std::string& line) { Log::debug(line); })
                  : nullptr);
    for (int32_t r = row - 2; r >= 1; --r)
        for (int32_t c = 1; c <= col - 2; ++c)
            if (Zorbit* z = getZorbitClass(r, c)) z->SetOrder();
    // A fresh deal may hold no removable pair, in which case it is shuffled before play.
    if (getNumberZorbitCanEat() == 0) _resetMap();
    else changeState(MapState::playing);
}

int32_t Map::getNumberZorbitCanEat() {
    // The game:: prefix reaches the free function; without it this method's own name would hide
    // that one. The results in _moves are then copied to the fields that other code reads.
    game::getNumberZorbitCanEat(MAP, _path, _moves);
    numberZorbitRemain = _moves.numberZorbitRemain;
    HINT_POS1 = _moves.HINT_POS1;
    HINT_POS2 = _moves.HINT_POS2;
    // The moves shown follow every count: a new deal, a restore and a shuffle too.
    ScoreBar::setNumberZorbitCanEat(_moves.count);
    return _moves.count;
}

void Map::_resetMap() {
    ++shufflesRun;
    ShuffleHooks hooks;
    hooks.beforeAttempt = [this] {
        RemoveHint();
        Log::debug(":::::Reset MAP::::");
    };
    hooks.move = [this](const std::vector<Vec2>& from, const std::vector<Vec2>& to, const std::vector<int32_t>& kinds) {
        // Every tile reference is collected before any slot is written, because source and target
        // cells overlap. If tiles A and B swap places, storing A in B's slot first would lose B.
        std::vector<engine::Ref<engine::GameObject>> tiles;
        tiles.reserve(from.size());
        for (const Vec2& p : from) tiles.push_back(zorbitSlot(p.R, p.C));
        for (size_t k = 0; k < from.size(); ++k) {
            engine::GameObject* obj = tiles[k].get();
            Zorbit* z = obj ? obj->getComponent<Zorbit>() : nullptr;
            if (z) changeZorbit(z, z->id, to[k]);
            zorbitSlot(to[k].R, to[k].C) = tiles[k];
            // A cell whose tile object is missing still passes its kind on, taken from the list
            // the shuffle supplied.
            MAP.set(to[k], z ? z->id : kinds[k]);
        }
    };
    hooks.afterFailedAttempt = [] { Log::debug("Reset Map UI"); };
    // This may run many attempts in one call. The attempt counter lives in a field and goes back
    // to zero only after a playable result.
    ShuffleEnd end = shuffleUntilPlayable(MAP, drawLevel(), [this] { return uniform(); }, _numberResetMap, _path, _moves, hooks);
    ScoreBar::setNumberZorbitCanEat(_moves.count);
    numberZorbitRemain = _moves.numberZorbitRemain;
    HINT_POS1 = _moves.HINT_POS1;
    HINT_POS2 = _moves.HINT_POS2;
    switch (end) {
    case ShuffleEnd::Playable:
        reloadUI();
        _numberResetMap = 0;
        _isResetting = false;
        break;
    case ShuffleEnd::TooFewTiles:
        _isGameOver = true;
        showRecoverLifePopupDelay();
        logLevel(0);
        break;
    // Giving up ends the game like a loss, but the false argument means that no life is spent.
    case ShuffleEnd::GaveUp: gameOver(false); break;
    }
}

void Map::RandomMap() {
    // The batch is open until the method returns, so whatever the shuffle and the save below write
    // is committed together.
    Save::Batch batch;
    _resetMap();
    saveShuffledBoard();
    // The board shuffled itself: say why the tiles moved.
    if (!_isGameOver) ToastManager::ShowToast(engine(), engine::tr(NoMovesShuffled), false, 2.5f);
}

void Map::saveShuffledBoard() {
    // A lost board is not saved, or the next start would bring it back.
    if (!_isGameOver) GameStatic::SaveGame();
}

engine::RoutineHandle Map::StartResetMap() {
    if (sound()) sound()->play_sound_shuffle();
    // The flag goes up before the delay, so end_update_map does not start a second shuffle while
    // this one is pending.
    _isResetting = true;
    return startRoutine(engine::Sequence()
                            .wait(static_cast<double>(time().deltaTime()) + 0.05)
                            .then([this] { RandomMap(); })
                            .build());
}

bool Map::clearMap() const {
    // The rim is left out of the scan, as it never carries tiles.
    for (int32_t r = 1; r <= row - 2; ++r)
        for (int32_t c = 1; c <= col - 2; ++c)
            if (!MAP.isEmpty(r, c)) return false;
    return true;
}

// ---------------------------------------------------------------- tile operations

void Map::AddZorbit(int32_t type, int32_t r, int32_t c) {
    if (type == BoardGrid::Empty) return;
    // The kind enters the grid before the tile object exists. If the template is missing the cell
    // stays occupied without an object, which is why Select and the shuffle test their tile
    // pointers.
    MAP.set(r, c, type);
    engine::GameObject* clone = engine().resources().instantiate(prefap_wuggle);
    Zorbit* z = clone ? clone->getComponent<Zorbit>() : nullptr;
    if (!z) {
        if (clone) engine().destroyImmediate(clone);
        return; // the missing template was logged where it was looked up
    }
    Vec3 p = POS(r, c);
    Log::debug([&] { return "POS X : " + shortFloat(p.x); });
    Log::debug([&] { return "POS Y : " + shortFloat(p.y); });
    z->setInfo(type, r, c, p, static_cast<float>(CELL_WIDH), static_cast<float>(CELL_HEIGHT), gameObject());
    zorbitSlot(r, c) = clone->ref();
}

// Updates the tile and the kind at its new cell, but neither the object slots nor the cell it came
// from. The shuffle's move hook writes the slots itself.
void Map::changeZorbit(Zorbit* zorbit, int32_t type, const Vec2& nextPos) {
    if (type == BoardGrid::Empty || !zorbit) return;
    Log::debug("Change Zorbit");
    zorbit->setInfo(type, nextPos.R, nextPos.C, POS(nextPos.R, nextPos.C), static_cast<float>(CELL_WIDH),
                    static_cast<float>(CELL_HEIGHT), gameObject());
    MAP.set(nextPos, type);
}

// The timed variant also fills the target's slot, but leaves the old cell's kind and slot as they
// were. It returns false, changing nothing, when there is no tile or the tile already belongs to
// that cell.
bool Map::changeZorbit(engine::GameObject* obj, Zorbit* zorbit, const Vec2& next_pos, float time_move) {
    if (!zorbit || zorbit->POS == next_pos) return false;
    zorbit->updateInfo(next_pos, POS(next_pos.R, next_pos.C), time_move);
    MAP.set(next_pos, zorbit->id);
    zorbitSlot(next_pos.R, next_pos.C) = obj ? obj->ref() : engine::Ref<engine::GameObject>();
    return true;
}

void Map::RemoveZorbit(const Vec2& pos) {
    // Removing an empty or outside cell does nothing, so a restore or a replay can call this for
    // every inner cell.
    if (!MAP.contains(pos) || MAP.isEmpty(pos)) return;
    if (engine::GameObject* o = zorbitSlot(pos.R, pos.C).get()) engine().destroyImmediate(o);
    zorbitSlot(pos.R, pos.C) = {};
    MAP.set(pos, BoardGrid::Empty);
}

void Map::reloadUI() {
    for (int32_t r = row - 2; r >= 1; --r)
        for (int32_t c = 1; c <= col - 2; ++c)
            if (Zorbit* z = getZorbitClass(r, c)) {
                z->reloadUI();
                z->SetOrder();
            }
}

void Map::RemoveHint() {
    for (const auto* list : {&_listNumberHint1, &_listNumberHint2})
        for (const Vec2& p : *list)
            if (Zorbit* z = getZorbitClass(p.R, p.C)) z->RemoveHint();
    _isHinting = false;
}

// ---------------------------------------------------------------- selection

bool Map::tapCell(const Vec2& cell) {
    // True means that the tap was passed on, not that a tile was picked: Select may still ignore
    // an empty cell. The pointer and the key cursor both enter here and so obey the same locks.
    if (_isGameOver || _isShowSetting || checking_paire) return false;
    Select(cell);
    return true;
}

void Map::Select(const Vec2& pos) {
    if (checking_paire) return;
    // The bounds come before the grid lookup, since a tap beside the board can give any row or
    // column, including the smallest integer from truncateCell.
    if (pos.R < 1 || pos.R > row - 1 || pos.C < 1 || pos.C > col - 1 || MAP.isEmpty(pos)) return;
    Zorbit* z = getZorbitClass(pos.R, pos.C);
    if (z && z->getState() != 0) return;
    if (!POS1) {
        POS1 = pos;
        if (z) z->Select();
        RemoveHint();
        if (sound()) sound()->playSelect();
        return;
    }
    // Picking the chosen tile a second time takes the choice back instead of pairing the tile with
    // itself.
    if (*POS1 == pos) {
        DeSelect();
        if (sound()) sound()->playDeSelect();
        return;
    }
    if (POS2) return;
    POS2 = pos;
    if (z) z->Select();
    RemoveHint();
    CheckPair(pos);
}

void Map::DeSelect() {
    API::Log("Map", "DESELECT :::");
    // After a removal the tiles are gone and the lookup gives null; then only the two positions
    // are cleared.
    for (const Cell* c : {&POS1, &POS2})
        if (*c)
            if (Zorbit* z = getZorbitClass((*c)->R, (*c)->C)) z->DeSelect();
    POS1.reset();
    POS2.reset();
}

void Map::CheckPair(const Vec2& pos) {
    POS2 = pos;
    bool sameKind = !POS1 || MAP.at(*POS1) == MAP.at(*POS2);
    // The kinds are compared first, so two different tiles never cost a path search.
    if (sameKind && checkPaired(POS1, POS2, true)) {
        if (logicLevel) logicLevel->updateScore(nextScore);
        if (pathSystem) pathSystem->draw(_path.lPath, false);
        // POS1 and POS2 stay set through the removal, because updateLogicLevel still hands these
        // cells on; end_update_map clears them.
        eat(*POS1, *POS2);
        return;
    }
    if (sound()) sound()->play_sound_cant_move();
    Haptics::missed(engine());
    // DeSelect empties POS1 and POS2, so the cells are copied first to show the miss on both tiles
    // afterwards.
    Cell missed[2] = {POS1, POS2};
    DeSelect();
    _path.clearPath();
    for (const Cell& c : missed)
        if (c)
            if (Zorbit* z = getZorbitClass(c->R, c->C)) z->showMiss();
}

// ---------------------------------------------------------------- a turn

void Map::EatAnimation(const Vec2& pos1, const Vec2& pos2) {
    engine::GameObject* tiles[2] = {nullptr, nullptr};
    Vec3 at[2] = {};
    const Vec2* cells[2] = {&pos1, &pos2};
    // Both positions are gathered before any movement starts, because each tile heads for their
    // common midpoint: with x at 40 and 100, both go to 70.
    for (int i = 0; i < 2; ++i) {
        Zorbit* z = getZorbitClass(cells[i]->R, cells[i]->C);
        if (!z) continue; // counts as 0 in the midpoint
        if (z->back) z->back->setActive(false);
        tiles[i] = z->gameObject();
        at[i] = tiles[i]->position();
    }
    const std::string& shape = _path.typeEatAnimation;
    for (int i = 0; i < 2; ++i) {
        if (!tiles[i]) continue;
        if (shape == "horizontal") {
            engine().tweens().moveX(*tiles[i], (at[0].x + at[1].x) * 0.5f, 1.f);
        } else if (shape == "vertical") {
            engine().tweens().moveY(*tiles[i], (at[0].y + at[1].y) * 0.5f, 1.f);
        } else {
            Vec3 s = tiles[i]->localScale();
            engine().tweens().scale(*tiles[i], {s.x * 1.5f, s.y * 1.5f, s.z}, 1.f);
        }
    }
}

void Map::eat(const Vec2& pos1, const Vec2& pos2) {
    EatAnimation(pos1, pos2);
    if (sound()) sound()->playEat();
    Haptics::pairRemoved(engine());
    // Entering eating locks taps before the delayed removal, so no tile of the pair can be picked
    // again meanwhile.
    if (mapState != MapState::eating) changeState(MapState::eating);
    for (const Vec2& p : {pos1, pos2})
        if (engine::GameObject* tile = getZorbit(p.R, p.C))
            if (auto* a = tile->getComponent<engine::Animator>()) a->setTrigger("Dissapear");
    execute_check_paired(pos1, pos2);
}

engine::RoutineHandle Map::execute_check_paired(const Vec2& pos1, const Vec2& pos2) {
    // The handle is kept in _turn so that _replay can stop the removal. The cells are captured by
    // value, since the step runs 0.4 seconds later, when the reference parameters may no longer be
    // valid.
    return _turn = startRoutine(engine::Sequence()
                            .wait(0.4)
                            .then([this, pos1, pos2] {
                                RemoveZorbit(pos1);
                                RemoveZorbit(pos2);
                                ++pairsRemoved;
                                updateMap();
                            })
                            .build());
}

void Map::updateMap() {
    if (!clearMap()) {
        updateLogicLevel();
        return;
    }
    // The board is empty: the level is won.
    if (mapState == MapState::result) return;
    // The result state drops any action waiting for the turn's end and keeps taps locked.
    changeState(MapState::result);
    DeSelect();
    _path.clearPath();
    ScoreBar::setNumberZorbitCanEat(0); // nothing is left to remove
    bool last = GameStatic::CurrentLevel == GameStatic::MaxLevel;
    if (logicLevel) {
        // The bonus is added before the result is shown, because the panel reads the score from
        // logicLevel. Winning the last level adds BonusVictory on top.
        int32_t b = logicLevel->GetScoreBonus();
        logicLevel->updateScore(b + (last ? GameConfig::BonusVictory : 0));
    }
    if (resultBar)
        resultBar->showResult(timeBar ? timeBar->getNumStar() : 3, logicLevel ? logicLevel->getScore() : GameStatic::CurrentScore,
                              GameStatic::CurrentLevel, last);
    logLevel(1);
    // After the last level the game in progress ends; otherwise it is saved without a board, as
    // this one is empty.
    if (last) GameStatic::EndGame();
    else GameStatic::SaveGameWithoutMap();
    Save::countLevelPass();
}

engine::RoutineHandle Map::updateLogicLevel() {
    return _turn = startRoutine(engine::Sequence()
                            .wait(static_cast<double>(time().deltaTime()))
                            .then([this] {
                                if (logicLevel) {
                                    // Still the removed pair: taps are locked.
                                    if (POS1) logicLevel->ListPosNeedUpdate.push_back(*POS1);
                                    if (POS2) logicLevel->ListPosNeedUpdate.push_back(*POS2);
                                    // The removed cells have to be in the list before UpdateMap
                                    // runs, and the recount in end_update_map comes after it.
                                    logicLevel->UpdateMap();
                                }
                                end_update_map();
                            })
                            .build());
}

engine::RoutineHandle Map::end_update_map() {
    return _turn = startRoutine(engine::Sequence()
                            .wait(0.1)
                            .then([this] {
                                // The last step of the turn is running, so there is nothing left
                                // for _replay to stop.
                                _turn = 0;
                                if (mapState == MapState::result) {
                                    // The clock ran out during the removal: the lost
                                    // ending has closed the game, and a board saved
                                    // now would bring the lost level back.
                                    DeSelect();
                                    _path.clearPath();
                                    return;
                                }
                                GameStatic::SaveGame();
                                DeSelect();
                                _path.clearPath();
                                if (checkGameOver()) {
                                    _isGameOver = true;
                                    API::LogEvent("GameOver", "Score", GameStatic::CurrentScore);
                                    API::LogEvent("GameOver", "Level", GameStatic::CurrentLevel);
                                    logLevel(0);
                                }
                                // The count has to follow the removal and the level's own update,
                                // or moves would be judged on the board as it was before.
                                int32_t n = getNumberZorbitCanEat();
                                ScoreBar::setNumberZorbitCanEat(n);
                                Log::debug([&] { return "numberZorbitCanEat : " + std::to_string(n); });
                                // A shuffle needs tiles left but no move, say 0 moves with 6
                                // tiles, and none already pending. It runs after a short delay, so
                                // the state returns to playing first.
                                if (!_isResetting && n == 0 && numberZorbitRemain > 0) StartResetMap();
                                // Leaving eating reopens the board to taps and runs the action
                                // stored by afterTurn, if there is one.
                                if (mapState == MapState::eating) changeState(MapState::playing);
                            })
                            .build());
}

// ---------------------------------------------------------------- stuck and lost

void Map::Hint() {
    if (_isHinting) return;
    if (ItemController::getNumHintItem() == 0) VideoRewardOnClick();
    // With no removable pair the method ends before useHintItem, so no item is spent for nothing.
    if (_moves.listZorbitCanEat1.empty()) return;
    // One index serves both lists, as entry k of the first is the partner of entry k of the
    // second.
    int32_t k = engine().random().range(0, static_cast<int>(_moves.listZorbitCanEat1.size()));
    HINT_POS1 = _moves.listZorbitCanEat1[static_cast<size_t>(k)];
    HINT_POS2 = _moves.listZorbitCanEat2[static_cast<size_t>(k)];
    if (API::IsDebug()) {
        POS1 = HINT_POS1;
        Select(*HINT_POS2);
        return;
    }
    if (!hintController || !hintController->useHintItem()) return;
    _listNumberHint1.push_back(*HINT_POS1);
    if (Zorbit* z = getZorbitClass(HINT_POS1->R, HINT_POS1->C)) z->Hint();
    _listNumberHint2.push_back(*HINT_POS2);
    if (Zorbit* z = getZorbitClass(HINT_POS2->R, HINT_POS2->C)) z->Hint();
    _isHinting = true;
}

void Map::ItemRandomMap() {
    if (_isHinting) return;
    if (ItemController::getNumRandomItem() == 0) VideoRewardOnClick();
    // During a removal the pair still stands in the grid and would be shuffled along with the
    // rest. The test precedes useRandomItem, so a refused request costs nothing.
    if (mapState == MapState::eating) return;
    // The spent item and the board it bought are one commit.
    Save::Batch batch;
    if (!randomController || !randomController->useRandomItem()) return;
    if (sound()) sound()->play_sound_shuffle();
    _resetMap();
    saveShuffledBoard();
}

void Map::VideoRewardOnClick() {
    if (MessagePopup* popup = GameStatic::RecoverLifePopup.get()) popup->showPopup();
}

void Map::AutoWin() { AutoWinCallback(); }

engine::RoutineHandle Map::AutoWinCallback() {
    // Play runs at five times the speed, with one pair tried per half-second wait. Normal speed
    // returns once _isGameOver is seen.
    engine().time().setTimeScale(5);
    return startRoutine([this]() -> engine::Wait {
        if (_isGameOver) {
            engine().time().setTimeScale(1);
            return engine::Wait::done();
        }
        autoSelect();
        return engine::Wait::seconds(0.5);
    });
}

void Map::autoSelect() {
    // Any earlier choice is dropped, so the two Select calls below act as first and second pick.
    POS1.reset();
    POS2.reset();
    auto& first = _moves.listZorbitCanEat1;
    auto& second = _moves.listZorbitCanEat2;
    if (first.empty()) return;
    size_t k = static_cast<size_t>(engine().random().range(0, static_cast<int>(first.size())));
    Vec2 a = first[k], b = second[k];
    Select(a);
    Select(b);
    // Both lists lose the same index, or the remaining entries would no longer match up as pairs.
    first.erase(first.begin() + static_cast<long>(k));
    second.erase(second.begin() + static_cast<long>(k));
}

void Map::Replay() {
    if (sound()) sound()->play_music_back();
    // Only the first start of a continued board takes its saved time.
    GameStatic::MapData.reset();
    if (logicLevel) logicLevel->setLevel(logicLevel->getLevel());
    _replay();
}

void Map::nextLevel() {
    if (GameStatic::CurrentLevel > GameStatic::MaxLevel) return;
    GameStatic::MapData.reset();
    if (logicLevel) logicLevel->setLevel(logicLevel->getLevel() + 1);
    API::ShowInterstitial();
    _replay();
    if (sound()) sound()->play_music_back();
}

void Map::_replay() {
    // A turn still under way belongs to the board that goes now.
    if (_turn) stopRoutine(_turn);
    _turn = 0;
    // An action left here would run at the end of the new board's first turn.
    _afterTurn = nullptr;
    pairsRemoved = 0;
    shufflesRun = 0;
    for (int32_t r = 1; r <= row - 2; ++r)
        for (int32_t c = 1; c <= col - 2; ++c) RemoveZorbit(Vec2(r, c));
    _randomMap();
    _isGameOver = false;
    // The new deal is the game in progress from now on: a quit before its
    // first pair brings back this board, not the one before it.
    GameStatic::SaveGame();
}

void Map::updateLogicAutoGen() {
    if (checking_paire) return;
    if (checkGameOver()) {
        // Setting the flag also stops update from calling this again, so the loss is logged once.
        _isGameOver = true;
        logLevel(0);
    }
}

void Map::gameOver(bool timeOver) {
    _isGameOver = true;
    logLevel(0);
    // Only running out of time costs a life.
    if (timeOver) ItemController::spendEnergyOnLoss(engine().services().utcNow()); // a life
    if (MessagePopup* popup = GameStatic::RecoverLifePopup.get()) popup->hidePopup();
    if (failBar) failBar->showFail(StringUtils::TimeOver, logicLevel ? logicLevel->getScore() : GameStatic::CurrentScore);
    // A removal still under way finds this state in end_update_map and leaves without saving the
    // lost board.
    changeState(MapState::result);
    GameStatic::EndGame();
    API::LogEvent("GameOver", "Score", GameStatic::CurrentScore);
    API::LogEvent("GameOver", "Level", GameStatic::CurrentLevel);
    API::ShowInterstitial();
}

void Map::ShowRecoverLifePopup() {
    if (mapState == MapState::dialog_recover) return;
    if (MessagePopup* popup = GameStatic::RecoverLifePopup.get()) popup->showPopup();
    // The state is assigned directly, so changeState does not recompute the tap lock or consume a
    // waiting action. Where this file schedules the popup, _isGameOver is already set and refuses
    // taps.
    mapState = MapState::dialog_recover;
}

engine::RoutineHandle Map::showRecoverLifePopupDelay() {
    // The popup opens a fixed step later, once the code that found the loss has finished.
    return startRoutine(engine::Sequence().fixedStep().then([this] { ShowRecoverLifePopup(); }).build());
}

} // namespace game
