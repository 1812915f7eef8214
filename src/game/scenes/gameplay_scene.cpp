#include "game/scenes/gameplay_scene.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/renderers.h"
#include "engine/ui.h"
#include "game/board/board_cursor.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/presentation/effects.h"
#include "game/presentation/path_system.h"
#include "game/progress/game_static.h"
#include "game/progress/item_controller.h"
#include "game/scenes/ads_facade.h"
#include "game/scenes/gameplay_panels.h"
#include "game/scenes/loading_overlay.h"
#include "game/ui/banner_room.h"
#include "game/ui/hud.h"
#include "game/ui/popup.h"
#include "game/ui/screen_awake.h"
#include "game/ui/small_behaviours.h"
#include "game/ui/sound_system.h"
#include "game/ui/toast.h"
#include "game/ui/upright_card.h"

namespace game {

using namespace engine;

namespace {

constexpr int Kinds = 36;
constexpr const char* PlatePath = "Images/ui/tile";
constexpr const char* GlowPath = "Images/ui/glow";
constexpr const char* RingPath = "Images/ui/ring";
constexpr const char* CursorPath = "Images/ui/cursor";

// Empties the tile views' shared picture cache when the scene goes, so no
// later engine reads stale pictures.
class TileSpriteCache : public Component {
public:
    void onDestroy() override { Zorbit::_spritesData.clear(); }
};

// A soft, slow pulse of an effect's scale around its resting scale.
class Pulse : public Component {
public:
    Vec3 rest{1, 1, 1};
    float amount = 0.06f, period = 1.2f;
    void update() override {
        _t += time().deltaTime();
        float k = 1 + amount * std::sin(2 * Pi * _t / period);
        gameObject()->setLocalScale({rest.x * k, rest.y * k, rest.z});
    }

private:
    float _t = 0;
};

Zorbit* tileOf(GameObject& o) { return o.getComponent<Zorbit>(); }

void setAlpha(GameObject& o, float a) {
    if (auto* r = o.getComponent<SpriteRenderer>()) r->color.a = a;
    if (Zorbit* z = tileOf(o); z && z->back)
        if (auto* p = z->back->getComponent<SpriteRenderer>()) p->color.a = a;
}

std::shared_ptr<const AnimatorController> tileAnimations() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->entryState = "ItemDefault";
        auto baseScale = [](GameObject& o) { Zorbit* z = tileOf(o); return z ? z->_localScale : o.localScale(); };
        AnimatorState rest{"ItemDefault", 1.f, true, [baseScale](GameObject& o, float t) {
                               if (t == 0) o.setLocalScale(baseScale(o)); // back at rest: the plain size
                           }};
        // A gentle double beat that grows the tile a little and lets it settle.
        AnimatorState hint{"Hint", 0.8f, false, [baseScale](GameObject& o, float t) {
                               float k = 1 + 0.12f * std::sin(Pi * std::min(1.f, t / 0.8f)) *
                                                 (0.6f + 0.4f * std::cos(4 * Pi * std::min(1.f, t / 0.8f)));
                               Vec3 b = baseScale(o);
                               o.setLocalScale({b.x * k, b.y * k, b.z});
                           }};
        // Shrinks and fades over the 0.4 s before the tile is removed.
        AnimatorState gone{"Dissapear", 0.4f, false, [baseScale](GameObject& o, float t) {
                               float u = std::min(1.f, t / 0.4f);
                               Vec3 b = baseScale(o);
                               float k = 1 - 0.35f * u * u;
                               o.setLocalScale({b.x * k, b.y * k, b.z});
                               setAlpha(o, 1 - u * u);
                           }};
        c->states = {rest, hint, gone};
        using T = AnimatorTransition;
        c->transitions = {T::onTrigger("ItemDefault", "Hint", "Hint"), T::onTrigger("Hint", "ItemDefault", "RemoveHint"),
                          T::onTrigger("ItemDefault", "ItemDefault", "RemoveHint"), T::atExit("Hint", "ItemDefault", 1.f),
                          T::onTrigger("", "Dissapear", "Dissapear")};
        return c;
    }();
    return shared;
}

// How much larger than the picture's own size the plate is drawn: the
// picture fills 95% of a cell, the plate all of it.
float plateScale(Resources& res) {
    const Sprite* picture = res.loadSprite("Images/item/c0");
    const Sprite* plate = res.loadSprite(PlatePath);
    if (!picture || !plate || plate->bounds().x <= 0) return 1.f;
    return picture->bounds().x / 0.95f / plate->bounds().x;
}

GameObject* makeTile(Engine& e, GameObject* parent) {
    Resources& res = e.resources();
    GameObject* tile = e.createObject("item", parent);
    tile->addComponent<SpriteRenderer>();
    GameObject* back = e.createObject("back", tile);
    auto* plate = back->addComponent<SpriteRenderer>();
    plate->sprite = res.loadSprite(PlatePath);
    float k = plateScale(res);
    back->setLocalScale({k, k, 1});
    Zorbit* view = tile->addComponent<Zorbit>();
    view->back = back;
    tile->addComponent<Animator>()->setController(tileAnimations());
    return tile;
}

GameObject* makeSelect(Engine& e, GameObject* parent) {
    GameObject* fx = e.createObject("Select", parent);
    auto* glow = fx->addComponent<SpriteRenderer>();
    glow->sprite = e.resources().loadSprite(GlowPath);
    glow->color = Color(1.f, 0.93f, 0.45f, 0.95f);
    // About a cell and a quarter across, whatever the tile's own scale.
    float k = 1.f;
    if (const Sprite* picture = e.resources().loadSprite("Images/item/c0"); picture && glow->sprite)
        k = 1.25f * picture->bounds().x / 0.95f / glow->sprite->bounds().x;
    fx->setLocalScale({k, k, 1});
    fx->addComponent<Pulse>()->rest = {k, k, 1};
    return fx;
}

// The hint's ring: a bright outline on the plate's edge with a soft halo,
// over the neighbouring tiles so it reads at a glance in either picture set.
GameObject* makeHintRing(Engine& e, GameObject* parent) {
    GameObject* fx = e.createObject("HintRing", parent);
    auto* ring = fx->addComponent<SpriteRenderer>();
    ring->sprite = e.resources().loadSprite(RingPath);
    ring->color = Color(0.35f, 0.95f, 1.f, 1.f);
    ring->sortingOrder = 900; // under the path, over every tile
    float k = 1.f;
    if (const Sprite* picture = e.resources().loadSprite("Images/item/c0"); picture && ring->sprite)
        k = 1.25f * picture->bounds().x / 0.95f / ring->sprite->bounds().x;
    fx->setLocalScale({k, k, 1});
    Pulse* pulse = fx->addComponent<Pulse>();
    pulse->rest = {k, k, 1};
    pulse->amount = 0.04f;
    pulse->period = 0.8f;
    return fx;
}

// The keys' and gamepad's cursor on the board, with its ring among the tiles.
// It presses the same buttons a click does and keeps off the board while one
// of the popups over it is open.
BoardCursor* boardCursor(Engine& e, GameObject* board, Map* map, std::vector<GameObject*> popups, Button* pause) {
    GameObject* ringObj = e.createObject("Cursor", board);
    auto* picture = ringObj->addComponent<SpriteRenderer>();
    picture->sprite = e.resources().loadSprite(CursorPath);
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
    // Each picture joins the cache when a tile first shows it, so only the set in use is read.
    GameObject* cacheObj = engine.createObject("TileSprites");
    cacheObj->addComponent<Zorbit>();
    cacheObj->addComponent<TileSpriteCache>();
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
    GameObject* drawerObj = p.settings.cover;
    GameObject* recoverObj = coverOf(p.offer);
    GameObject* removeAdsObj = coverOf(p.settings.removeAds);
    escape->action = [=, map = p.map, win = p.win, fail = p.fail, pause = p.pause, settings = p.settings.bar,
                      removeAds = p.settings.removeAds, popup = p.offer, pauseButton = p.pauseButton] {
        if (removeAdsObj->activeSelf()) {
            removeAds->cancel(); // the question over the drawer goes first
        } else if (drawerObj->activeSelf()) {
            settings->toogle();
            map->HideSetting();
        } else if (recoverObj->activeSelf()) {
            popup->hidePopup();
        } else if (pauseCover->activeSelf()) {
            pause->hideResult();
        } else if (map->mapState == MapState::result && (winCover->activeSelf() || failCover->activeSelf())) {
            (winCover->activeSelf() ? win : fail)->toMainMenu(); // as the popup's Menu
        } else if (!winCover->activeSelf() && !failCover->activeSelf()) {
            pauseButton->click(); // as a click of the pause button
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

std::vector<std::string> tilePicturePaths(Engine& engine) {
    const std::string set = GameConfig::UseClassicItem(engine) ? "c" : "h";
    std::vector<std::string> paths;
    for (int k = 0; k < Kinds; ++k) paths.push_back("Images/item/" + set + std::to_string(k));
    return paths;
}

void registerBoardTemplates(Engine& engine) {
    registerToastTemplate(engine);
    registerLineTemplate(engine);
    registerEffectTemplates(engine);
    engine.resources().registerTemplate("item", makeTile);
    engine.resources().registerTemplate("Prefab/Select", makeSelect);
    engine.resources().registerTemplate("Prefab/HintRing", makeHintRing);
}

void registerGamePlayScene(Engine& engine) {
    registerBoardTemplates(engine);
    // Only the picture set in use is read ahead; a tile asks for the other
    // set's pictures when the set changes during play.
    auto preload = [&engine] {
        std::vector<std::string> list{PlatePath, GlowPath, RingPath, CursorPath, "Images/ui/background", "Images/ui/line"};
        for (const std::string& path : tilePicturePaths(engine)) list.push_back(path);
        return list;
    };
    engine.scenes().registerScene(GamePlaySceneName, [&engine](Scene&) { buildGamePlay(engine); }, preload);
}

} // namespace game
