#include "game/scenes/gameplay_scene.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/renderers.h"
#include "engine/ui.h"
#include "game/board/board_cursor.h"
#include "game/board/map.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/presentation/effects.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/scenes/ads_facade.h"
#include "game/scenes/board_templates.h"
#include "game/scenes/gameplay_panels.h"
#include "game/scenes/loading_overlay.h"
#include "game/ui/banner_room.h"
#include "game/ui/hud.h"
#include "game/ui/popup.h"
#include "game/ui/screen_awake.h"
#include "game/ui/small_behaviours.h"
#include "game/ui/sound_system.h"
#include "game/ui/upright_card.h"

namespace game {

using namespace engine;

namespace {

// The keys' and gamepad's cursor on the board, with its ring among the tiles.
// It presses the same buttons a click does and keeps off the board while one
// of the popups over it is open.
BoardCursor* boardCursor(Engine& e, GameObject* board, Map* map, std::vector<GameObject*> popups, Button* pause) {
    GameObject* ringObj = e.createObject("Cursor", board);
    auto* picture = ringObj->addComponent<SpriteRenderer>();
    picture->sprite = e.resources().loadSprite(BoardCursorPicture);
    picture->sortingOrder = BoardCursor::RingOrder;
    ringObj->setActive(false);
    BoardCursor* cursor = board->addComponent<BoardCursor>();
    cursor->map = map;
    cursor->ring = ringObj;
    auto buttonOf = [](ItemController* counter) {
        GameObject* badge = counter ? counter->gameObject() : nullptr;
        return badge && badge->parent() ? badge->parent()->getComponent<Button>() : nullptr;
    };
    cursor->hintButton = buttonOf(map->hintController);
    cursor->shuffleButton = buttonOf(map->randomController);
    cursor->pauseButton = pause;
    cursor->popups = std::move(popups);
    return cursor;
}

constexpr struct {
    Vec3 position{0, 0, -10};
    float orthographicSize = 160; // half the view's height, in world units
} CameraLayout{};

// The camera over the board and the scene's services: the sound player
// (effects and music on two sources), the ads facade (the first one placed
// lives on across scenes), the banner's room and the tile views' picture cache.
void cameraAndServices(Engine& engine) {
    GameObject* camObj = engine.createObject("Main Camera");
    camObj->setPosition(CameraLayout.position);
    Camera* cam = camObj->addComponent<Camera>();
    cam->orthographicSize = CameraLayout.orthographicSize;
    camObj->addComponent<CameraController>();
    cam->backgroundColor = Color::rgb(40, 52, 94);
    createSoundSystem(engine);
    placeAdsFacade(engine);
    engine.createObject("BannerRoom")->addComponent<BannerRoom>(); // the banner's strip stays out of the scene
    placeTileSpriteCache(engine);
}

// The handles the scene wires together once its panels are built.
struct PlayPanels {
    GameObject* canvas = nullptr;
    GameObject* board = nullptr;
    Map* map = nullptr;
    ResultBar* win = nullptr;
    ResultBar* fail = nullptr;
    PauseBar* pause = nullptr;
    SettingsDrawer settings;
    MessagePopup* offer = nullptr;
    Button* pauseButton = nullptr;
};

// The popups cover the buttons; the drawer opens over the pause popup, and
// its question over the drawer.
void stackPopups(const PlayPanels& p) {
    for (Component* card : std::initializer_list<Component*>{p.win, p.fail, p.pause}) coverOf(card)->setAsLastSibling();
    p.settings.cover->setAsLastSibling();
    coverOf(p.settings.removeAds)->setAsLastSibling();
}

// Back (Escape, or the gamepad's B) closes what is open, or pauses the game.
void wireBackKey(const PlayPanels& p) {
    KeyAction* escape = p.canvas->addComponent<KeyAction>();
    escape->inputAction = Action::Back;
    GameObject* winCover = coverOf(p.win);
    GameObject* failCover = coverOf(p.fail);
    GameObject* pauseCover = coverOf(p.pause);
    GameObject* offerCover = coverOf(p.offer);
    GameObject* questionCover = coverOf(p.settings.removeAds);
    escape->action = [p, winCover, failCover, pauseCover, offerCover, questionCover] {
        if (questionCover->activeSelf()) {
            p.settings.removeAds->cancel(); // the question over the drawer goes first
        } else if (p.settings.cover->activeSelf()) {
            p.settings.bar->toogle();
            p.map->HideSetting();
        } else if (offerCover->activeSelf()) {
            p.offer->hidePopup();
        } else if (pauseCover->activeSelf()) {
            p.pause->hideResult();
        } else if (p.map->mapState == MapState::result && (winCover->activeSelf() || failCover->activeSelf())) {
            (winCover->activeSelf() ? p.win : p.fail)->toMainMenu(); // as the popup's Menu
        } else if (!winCover->activeSelf() && !failCover->activeSelf()) {
            p.pauseButton->click(); // as a click of the pause button
        }
    };
}

// The board cursor keeps off the board while any popup over it is open.
void wireCursor(Engine& engine, const PlayPanels& p) {
    boardCursor(engine, p.board, p.map,
                {coverOf(p.win), coverOf(p.fail), coverOf(p.pause), p.settings.cover, coverOf(p.offer),
                 coverOf(p.settings.removeAds)},
                p.pauseButton);
}

// The popups over the board, in the order they stack, and the pause button
// that opens one of them.
void popupsOverBoard(Engine& engine, GameObject* hud, PlayPanels& p) {
    p.win = winPopup(engine, p.canvas, p.map);
    p.map->resultBar = p.win;
    p.fail = failPopup(engine, p.canvas, p.map);
    p.map->failBar = p.fail;
    p.pause = pausePopup(engine, p.canvas, p.map);
    p.settings = settingsDrawer(engine, p.canvas, p.map);
    p.pause->settingBar = p.settings.bar;
    settingsGear(engine, p.pause, p.settings.bar, p.map);
    coverOf(p.pause)->setActive(false);
    p.canvas->addComponent<PauseOnFocusLoss>()->pause = p.pause;
    p.canvas->addComponent<ScreenAwake>();
    p.pauseButton = pauseButton(engine, hud, p.pause);
    stackPopups(p);
    p.offer = itemOffer(engine, p.canvas);
    GameStatic::RecoverLifePopup = p.offer->refAs<MessagePopup>();
}

// The scene "GamePlay": behind the board the backdrop, out to the screen's
// edges, and the HUD; the popups in front, the toasts above every popup and
// the loading overlay above them.
void buildGamePlay(Engine& engine) {
    cameraAndServices(engine);
    PlayCanvases canvases = playCanvases(engine);
    GameStatic::canvas = canvases.popups->ref();
    TimeBar* timer = timeBarPanel(engine, canvases.hud);
    GameStatic::TimeBar = timer;
    RectTransform* toasts = toastContainer(engine, canvases.popups);
    GameStatic::ToastPool = toasts->gameObject()->ref();
    BoardCore core = boardCore(engine, timer);
    GameStatic::Map = core.map;
    ItemButtons items = itemButtons(engine, canvases.hud, core.map);
    core.map->hintController = items.hint;
    core.map->randomController = items.shuffle;
    ScoreBar* scoreBar = keptScoreBar(engine); // one bar for the whole run
    scoreBar->gameObject()->parent()->setActive(true);
    core.logic->scoreBar = scoreBar;
    PlayPanels panels;
    panels.canvas = canvases.popups;
    panels.board = core.board;
    panels.map = core.map;
    popupsOverBoard(engine, canvases.hud, panels);
    toasts->gameObject()->setAsLastSibling();
    placeLoadingOverlay(engine, canvases.popups);
    turnUprightCard(engine, canvases.popups, panels.pause); // a phone on its side pauses the level under it
    wireBackKey(panels);
    wireCursor(engine, panels);
}

} // namespace

void registerGamePlayScene(Engine& engine) {
    registerBoardTemplates(engine);
    engine.scenes().registerScene(GamePlaySceneName, [&engine](Scene&) { buildGamePlay(engine); },
                                  [&engine] { return boardPicturesToPreload(engine); });
}

} // namespace game
