/*
 * Holds the one SharedState object and binds static members of the game's classes to its fields,
 * so GameStatic::CurrentLevel and sharedState().play.currentLevel are the same integer. The
 * bindings last as long as the process: a reset assigns fresh values into the same object, and no
 * reference has to be bound again. A new shared static needs both a field in SharedState and a
 * binding here, or a reset will pass it by.
 */
#include "game/shared_state.h"

#include "engine/catalogue.h"

#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"
#include "game/ui/hud.h"
#include "game/ui/level_select.h"
#include "game/ui/overlay.h"
#include "game/ui/parse_controller.h"
#include "game/ui/popup.h"
#include "game/ui/redirect_controller.h"
#include "game/ui/save_notice.h"
#include "game/ui/scene_flow.h"
#include "game/ui/sound_system.h"
#include "game/ui/toast.h"

namespace game {

namespace {
SharedState state;
} // namespace

// Also the way to fields that have no alias below, such as store.toldNoTimer.
SharedState& sharedState() { return state; }

// Assigning in place keeps the object's address, on which the references below depend. Raw
// pointers such as Map::ins just become null; nothing is deleted through them.
void resetSharedState() {
    state = SharedState{};
    // The current catalogue is kept outside SharedState, so the assignment above does not reach
    // it.
    engine::setCurrentCatalogue({}); // English, as before any catalogue is read
}

// The number is written in both places, and changing just one of them stops the build here.
static_assert(SharedState::Screens::LoadingTimeOut == Loading::TimeOutDef);

int32_t& GameStatic::CurrentLevel = state.play.currentLevel;
int32_t& GameStatic::CurrentScore = state.play.currentScore;
int32_t& GameStatic::CurrentHint = state.play.currentHint;
int32_t& GameStatic::CurrentRandom = state.play.currentRandom;
int32_t& GameStatic::_countPlayAgain = state.play.countPlayAgain;
int32_t& GameStatic::MaxLevel = state.play.maxLevel;
std::optional<nlohmann::json>& GameStatic::MapData = state.play.mapData;

::game::Map*& GameStatic::Map = state.scene.map;
LevelTimer*& GameStatic::TimeBar = state.scene.timeBar;
engine::Ref<engine::GameObject>& GameStatic::ToastPool = state.scene.toastPool;
engine::Ref<MessagePopup>& GameStatic::RecoverLifePopup = state.scene.recoverLifePopup;
engine::Ref<engine::GameObject>& GameStatic::canvas = state.scene.canvas;
engine::Ref<MessagePopup>& GameStatic::messagePopup = state.scene.messagePopup;
engine::Ref<ItemController>& GameStatic::ItemEnergy = state.scene.itemEnergy;

engine::Prefs*& Save::_store = state.store.prefs;
// A reset in the middle of a batch puts the depth back to 0 and drops the dirty mark with it.
int& Save::_batchDepth = state.store.batchDepth;
bool& Save::_batchDirty = state.store.batchDirty;
bool& Save::_toldNoStore = state.store.toldNoStore;
int32_t& Save::keyLabelVersion = state.store.keyLabelVersion;
int32_t& ItemController::_currentVersion = state.store.itemVersion;

// A separate pointer from GameStatic::Map, which lives in the scene group: setting or clearing one
// leaves the other as it was.
Map*& Map::ins = state.board.ins;
int32_t& Map::MIN_X = state.board.minX;
int32_t& Map::MIN_Y = state.board.minY;
int32_t& Map::CELL_WIDH = state.board.cellWidth;
int32_t& Map::CELL_HEIGHT = state.board.cellHeight;
int32_t& Map::MAP_HEIGHT = state.board.mapHeight;
int32_t& Map::MAP_WIDTH = state.board.mapWidth;
float& GameConfig::ValuePositionYBottom = state.board.valuePositionYBottom;
std::vector<const engine::Sprite*>& Zorbit::_spritesData = state.board.sprites;

API*& API::_instance = state.ads.instance;
AdPacing& API::_pacing = state.ads.pacing;
engine::Analytics*& API::_analytics = state.ads.analytics;
engine::Services*& API::_services = state.ads.services;

LoadingScene*& LoadingScene::loadingScreen = state.screens.loadingScreen;
engine::Ref<LevelRank>& LevelRank::ins = state.screens.levelRank;
std::map<std::string, int>& DontDestroy::Collection = state.screens.keptObjects;
ScoreBar*& ScoreBar::_instance = state.screens.scoreBar;
MessagePopup*& MessagePopup::Instance = state.screens.messagePopup;
SoundSystem*& SoundSystem::ins = state.screens.sound;
bool& SoundSystem::isPlaySound = state.screens.playSound;
float& Loading::_timeOut = state.screens.loadingTimeOut;
float& Loading::_time = state.screens.loadingTime;
engine::Ref<engine::GameObject>& Loading::loading = state.screens.loading;
std::function<void(bool)>& Loading::_callback = state.screens.loadingDone;
PoolGameObject& ToastManager::pool = state.screens.toastPool;
engine::Ref<Toast>& ToastManager::instance = state.screens.toast;
// Not GameStatic::CurrentLevel: both start at 1, but each has its own integer.
int32_t& ListLevel::CurrentLevel = state.screens.listCurrentLevel;
int32_t& ListLevel::level_lock = state.screens.levelLock;
float& SaveNotice::_shownHeight = state.screens.saveNoticeHeight;
bool& ParseController::_isCheckBonus = state.screens.checkBonus;
std::string& RedirectController::REDIRECT_BY_EVENT = state.screens.redirectByEvent;

} // namespace game
