#include "game/scenes/gameplay_scene.h"

#include "game/scenes/ads_facade.h"
#include "game/scenes/loading_overlay.h"
#include "game/ui/banner_room.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/renderers.h"
#include "game/board/board_cursor.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/logic_level.h"
#include "game/level/game_config.h"
#include "game/level/time_bar.h"
#include "engine/ui.h"
#include "game/progress/game_static.h"
#include "game/ui/toast.h"
#include "game/presentation/path_system.h"
#include "game/presentation/effects.h"
#include "game/ui/popup.h"
#include "game/ui/scene_flow.h"
#include "game/ui/small_behaviours.h"
#include "game/ui/ui_kit.h"
#include "game/ui/upright_card.h"
#include "game/ui/hud.h"
#include "game/ui/install_entry.h"
#include "game/ui/screen_awake.h"
#include "game/ui/sound_system.h"
#include "engine/audio_source.h"
#include "game/progress/energy.h"
#include "game/progress/item_controller.h"
#include "game/progress/save.h"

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

// Draws the timer's fill as a rounded bar as wide as the time left, turning
// from mint to amber to coral as the level runs out, and the time left as
// m:ss in the same colour at the bar's left end.
class TimeFillLook : public Component {
public:
    Image* image = nullptr;
    Text* label = nullptr;
    TimeBar* timer = nullptr;
    float start = 0; // where the fill begins, as a part of the track's width
    void lateUpdate() override {
        if (!image) return;
        float f = clamp01(image->fillAmount);
        if (auto* rt = gameObject()->rectTransform()) rt->anchorMax.x = start + f * (1 - start);
        const Color mint = Color::rgb(120, 232, 170), amber = Color::rgb(255, 200, 90), coral = Color::rgb(255, 110, 100);
        auto mix = [](Color a, Color b, float t) {
            return Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), 1.f};
        };
        float left = f * Const::TimeDead;
        image->color = left > 240 ? mint : left > 60 ? mix(amber, mint, (left - 60) / 180) : coral;
        image->setEnabled(f > 0);
        if (label) {
            label->text = timeLeftText(timer ? timer->currentTime() : left);
            label->color = image->color;
        }
    }
};

// The time left, in a slot at the left end of the timer's track.
Text* timeLeftLabel(Engine& e, RectTransform* track, float width) {
    RectTransform* rt = ui::rect(e, "TimeLeft", track->gameObject(), {0, 0.5f}, {width / 2 + 2, 1}, {width - 12, 48});
    Text* t = ui::text(e, "Text", rt->gameObject(), timeLeftText(Const::TimeDead), 34, Color::rgb(120, 232, 170), true);
    t->shadowColor = Color(0, 0, 0, 0.45f);
    t->shadowOffset = {1.5f, -2};
    return t;
}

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

// The three stars of the win popup pop in one after another while the
// "ThreeStar" boolean is set, and vanish on "Reset".
std::shared_ptr<const AnimatorController> starAnimations() {
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->entryState = "Idle";
        auto starsAt = [](GameObject& bar, float t) {
            for (size_t i = 0; i < bar.childCount(); ++i) {
                float u = clamp01((t - 0.15f * static_cast<float>(i)) / 0.35f);
                float k = u <= 0 ? 0 : 1 + 0.35f * std::sin(Pi * u) * (1 - u); // overshoot, then settle
                bar.child(i)->setLocalScale({k, k, 1});
            }
        };
        c->states = {{"Idle", 1.f, true, [](GameObject& bar, float) {
                          for (size_t i = 0; i < bar.childCount(); ++i) bar.child(i)->setLocalScale({0, 0, 1});
                      }},
                     {"Stars", 0.8f, false, starsAt}};
        c->transitions = {AnimatorTransition::onBool("Idle", "Stars", "ThreeStar", true),
                          AnimatorTransition::onTrigger("", "Idle", "Reset")};
        return c;
    }();
    return shared;
}

Text* line(Engine& e, GameObject* card, const std::string& name, float y, float h, const std::string& value, float size,
           bool bold = false) {
    RectTransform* rt = ui::rect(e, name, card, {0.5f, 1}, {0, y}, {760, h});
    return ui::text(e, "Text", rt->gameObject(), value, size, ui::Ink, bold);
}


// The bar of level, score and moves along the top. It lives on a canvas of
// its own that is kept across scene loads: the first board scene makes it,
// later ones show the same bar again (the menu hides it).
ScoreBar* keptScoreBar(Engine& engine) {
    if (ScoreBar* running = ScoreBar::_instance; running && &running->engine() == &engine) return running;
    GameObject* barCanvas = engine.createObject("ScoreBarCanvas");
    barCanvas->addComponent<RectTransform>();
    barCanvas->addComponent<Canvas>()->sortingOrder = -1; // over the backdrop, behind the board
    engine.dontDestroyOnLoad(barCanvas);
    RectTransform* hud = ui::rect(engine, "ScoreBar", barCanvas, {0.5f, 1}, {0, -48}, {1000, 60});
    ScoreBar* scoreBar = hud->gameObject()->addComponent<ScoreBar>();
    auto hudText = [&](const char* name, float x, TextAnchor align) {
        RectTransform* rt = ui::rect(engine, name, hud->gameObject(), {0.5f, 0.5f}, {x, 0}, {320, 60});
        Text* t = ui::text(engine, "Text", rt->gameObject(), "", 36, ui::Cream, true);
        t->alignment = align;
        t->shadowColor = Color(0, 0, 0, 0.3f);
        return t;
    };
    scoreBar->levelTxt = hudText("Level", -330, TextAnchor::MiddleLeft);
    scoreBar->scoreTxt = hudText("Score", 0, TextAnchor::MiddleCenter);
    RectTransform* movesRt = ui::rect(engine, "Moves", hud->gameObject(), {0.5f, 0.5f}, {380, 0}, {230, 62});
    ui::rounded(engine, movesRt->gameObject(), Color(1, 1, 1, 0.16f), 1.0f)->raycastTarget = false;
    RectTransform* movesCaption = ui::rect(engine, "Caption", movesRt->gameObject(), {0.5f, 0.5f}, {-36, 0}, {130, 60});
    ui::text(engine, "Text", movesCaption->gameObject(), "moves", 28, Color(1, 1, 1, 0.75f));
    RectTransform* movesCount = ui::rect(engine, "Count", movesRt->gameObject(), {0.5f, 0.5f}, {62, 0}, {80, 60});
    scoreBar->zorbitTxt = ui::text(engine, "Text", movesCount->gameObject(), "", 36, ui::Cream, true);
    return scoreBar;
}

// While the pause popup is open the board is hidden under an opaque backdrop,
// so a pause gives no free look at the tiles; it comes and goes with the popup.
void coverBoardWhilePaused(Engine& e, RectTransform* pauseCard) {
    GameObject* container = pauseCard->gameObject()->parent();
    RectTransform* cover = ui::fill(e, "BoardCover", container);
    cover->gameObject()->addComponent<ToScreenEdges>();
    Image* backdrop = cover->gameObject()->addComponent<Image>();
    backdrop->sprite = e.resources().loadSprite("Images/ui/background");
    backdrop->color = Color(0.62f, 0.64f, 0.72f, 1.f);
    pauseCard->gameObject()->setAsLastSibling(); // the card stays in front of it
    RectTransform* note = ui::rect(e, "BoardHidden", pauseCard->gameObject(), {0.5f, 1}, {0, -222}, {680, 60});
    ui::text(e, "Text", note->gameObject(), "The board is hidden while you pause.", 32, Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.7f));
}

// Menu at the foot of a result popup, under its other buttons.
void resultMenuButton(Engine& e, RectTransform* card, const std::string& name, ResultBar* result) {
    ui::button(e, name, card->gameObject(), {0.5f, 0}, {0, 72}, {300, 88}, "Menu", Color::rgb(255, 214, 120),
               [result] { result->toMainMenu(); });
}

// "Vibration: On" or "Off" in the settings drawer; a press turns it and keeps the choice.
void vibrationSwitch(Engine& e, GameObject* drawer, Vec2f offset) {
    auto label = [] { return std::string("Vibration: ") + (Save::getVibration() ? "On" : "Off"); };
    Button* button = ui::button(e, "VibrationButton", drawer, {0.5f, 0.5f}, offset, {420, 100}, label(), ui::Sky, nullptr);
    Text* text = button->gameObject()->find("Label")->getComponent<Text>();
    button->addListener([text, label] {
        Save::turnVibration(!Save::getVibration());
        text->text = label();
    });
}

// "Remove ads?" over the settings drawer.
RemoveAdsQuestion* removeAdsQuestion(Engine& e, GameObject* canvas) {
    RectTransform* card =
        ui::questionCard(e, canvas, "RemoveAds", {820, 560}, RemoveAdsQuestion::Question, RemoveAdsQuestion::Detail);
    RemoveAdsQuestion* question = card->gameObject()->addComponent<RemoveAdsQuestion>();
    ui::answers(e, card, {"CancelButton", "Cancel", ui::Sky, [question] { question->cancel(); }},
                {"ConfirmRemoveAdsButton", "Remove ads", ui::Coral, [question] { question->confirm(); }});
    question->mainButton = card->gameObject()->find("CancelButton")->getComponent<Button>(); // the safe answer
    return question;
}

// The toast container, whose toasts keep off the board's tiles (and the buttons).
RectTransform* toastContainer(Engine& engine, GameObject* canvasObj) {
    RectTransform* toasts = ui::rect(engine, "Toasts", canvasObj, {0.5f, 0.5f}, {0, -560}, {0, 0});
    ToastRoom* room = toasts->gameObject()->addComponent<ToastRoom>();
    room->keepClear = [&engine, canvasObj]() -> std::vector<Rect> {
        Map* map = Map::ins;
        Camera* cam = engine.mainCamera();
        Canvas* canvas = canvasObj->getComponent<Canvas>();
        if (!map || !cam || !canvas || map->row < 17 || map->col < 10) return {};
        // Every cell that holds a tile at the start, edge to edge.
        auto toCanvas = [&](Vec3 world) {
            world.y += GameConfig::ValuePositionYBottom;
            Vec3 p = cam->worldToScreenPoint(world);
            return canvas->screenToCanvas({p.x, p.y});
        };
        float half = static_cast<float>(Map::CELL_WIDH) / 2, halfH = static_cast<float>(Map::CELL_HEIGHT) / 2;
        Vec3 lo = map->POS(1, 1), hi = map->POS(15, 8);
        Vec2f a = toCanvas({std::min(lo.x, hi.x) - half, std::min(lo.y, hi.y) - halfH, 0});
        Vec2f b = toCanvas({std::max(lo.x, hi.x) + half, std::max(lo.y, hi.y) + halfH, 0});
        return {Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
    };
    return toasts;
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
    engine.scenes().registerScene(
        GamePlaySceneName,
        [&engine](Scene&) {
            GameObject* camObj = engine.createObject("Main Camera");
            camObj->setPosition({0, 0, -10});
            Camera* cam = camObj->addComponent<Camera>();
            cam->orthographicSize = 160;
            camObj->addComponent<CameraController>();
            cam->backgroundColor = Color::rgb(40, 52, 94);

            // The sound player: effects and music on two sources.
            createSoundSystem(engine);
            // The ads facade: the first one placed lives on across scenes.
            placeAdsFacade(engine);
            engine.createObject("BannerRoom")->addComponent<BannerRoom>(); // the banner's strip stays out of the scene

            // The tile views' picture cache: each picture joins it when a tile first
            // shows it, so only the set in use is read.
            GameObject* cacheObj = engine.createObject("TileSprites");
            cacheObj->addComponent<Zorbit>();
            cacheObj->addComponent<TileSpriteCache>();

            // Behind the board the backdrop, out to the screen's edges, and the
            // HUD, so a path round the board's edge shows over the bars; popups in front.
            GameObject* hudObj = engine.createObject("HudCanvas");
            hudObj->addComponent<RectTransform>();
            hudObj->addComponent<Canvas>()->sortingOrder = -2;
            ui::backdrop(engine, "Images/ui/background");
            GameObject* canvasObj = engine.createObject("Canvas");
            canvasObj->addComponent<RectTransform>();
            canvasObj->addComponent<Canvas>();
            GameStatic::canvas = canvasObj->ref();

            // The level's countdown, shown as a bar along the top.
            engine.resources().setSpriteBorder("Images/ui/rounded", 24, 24, 24, 24);
            auto* track = engine.createObject("TimeBar", hudObj)->addComponent<RectTransform>();
            track->anchorMin = track->anchorMax = {0.5f, 1};
            track->anchoredPosition = {0, -112};
            track->sizeDelta = {880, 40};
            Image* trackImage = track->gameObject()->addComponent<Image>();
            trackImage->sprite = engine.resources().loadSprite("Images/ui/rounded");
            trackImage->type = Image::Type::Sliced;
            trackImage->pixelsPerUnitMultiplier = 0.9f;
            trackImage->color = Color(0.05f, 0.08f, 0.2f, 0.55f);
            auto* fill = engine.createObject("Fill", track->gameObject())->addComponent<RectTransform>();
            constexpr float TimeLeftWidth = 150; // the m:ss slot before the fill
            fill->anchorMin = {TimeLeftWidth / 880, 0};
            fill->anchorMax = {1, 1};
            fill->pivot = {0, 0.5f};
            fill->anchoredPosition = {0, 0};
            fill->sizeDelta = {-8, -16};
            Image* fillImage = fill->gameObject()->addComponent<Image>();
            fillImage->sprite = engine.resources().loadSprite("Images/ui/rounded");
            fillImage->type = Image::Type::Sliced;
            fillImage->pixelsPerUnitMultiplier = 0.55f;
            fillImage->color = Color::rgb(120, 232, 170);
            TimeFillLook* fillLook = fill->gameObject()->addComponent<TimeFillLook>();
            fillLook->image = fillImage;
            fillLook->start = TimeLeftWidth / 880;
            fillLook->label = timeLeftLabel(engine, track, TimeLeftWidth);
            TimeBar* timer = track->gameObject()->addComponent<TimeBar>();
            fillLook->timer = timer;
            timer->fillImage = fillImage;
            GameStatic::TimeBar = timer;

            // Toasts rise where they cover no tile and no button.
            RectTransform* toasts = toastContainer(engine, canvasObj);
            GameStatic::ToastPool = toasts->gameObject()->ref();

            GameObject* levelObj = engine.createObject("LogicLevel");
            LogicLevel* logic = levelObj->addComponent<LogicLevel>();
            logic->timeBar = timer;

            GameObject* board = engine.createObject("Map");
            Map* map = board->addComponent<Map>();
            PathSystem* paths = board->addComponent<PathSystem>();
            paths->map = board;
            paths->mapCS = map;
            map->logicLevel = logic;
            map->timeBar = timer;
            logic->map = map;
            GameStatic::Map = map;

            // The item buttons along the bottom, each with its icon and its counter.
            auto itemButton = [&](const char* name, const char* label, const char* icon, float x,
                                  ItemController::ItemType type, std::function<void()> onClick) {
                Button* b = ui::button(engine, name, hudObj, {0.5f, 0}, {x, 76}, {290, 104}, label, ui::Cream,
                                       std::move(onClick));
                // A touch smaller than a plain button's label, so the icon and the badge both have room.
                b->gameObject()->find("Label")->getComponent<Text>()->fontSize = 40;
                ui::iconBesideLabel(engine, b, icon, 64);
                RectTransform* badge = ui::rect(engine, "Count", b->gameObject(), {1, 1}, {-8, -8}, {64, 64});
                Image* disc = badge->gameObject()->addComponent<Image>();
                disc->sprite = engine.resources().loadSprite("Images/ui/circle");
                disc->color = ui::Coral;
                disc->raycastTarget = false;
                Text* count = ui::text(engine, "Text", badge->gameObject(), "", 30, Color::white(), true);
                ItemController* counter = badge->gameObject()->addComponent<ItemController>();
                counter->itemType = type;
                counter->label = count;
                return counter;
            };
            map->hintController = itemButton("HintButton", "Hint", "Images/ui/hint", -300, ItemController::ItemType::hint,
                                             [map] { map->Hint(); });
            map->randomController = itemButton("ShuffleButton", "Shuffle", "Images/ui/shuffle", 300,
                                               ItemController::ItemType::random, [map] { map->ItemRandomMap(); });

            // Level, score and moves along the top: one bar for the whole run.
            ScoreBar* scoreBar = keptScoreBar(engine);
            scoreBar->gameObject()->parent()->setActive(true);
            logic->scoreBar = scoreBar;

            // The win popup: stars, score, best, next level or replay.
            RectTransform* winCard = ui::popupCard(engine, canvasObj, "Win", {860, 880});
            ResultBar* win = winCard->gameObject()->addComponent<ResultBar>();
            line(engine, winCard->gameObject(), "Title", -90, 90, "Level cleared!", 60, true);
            RectTransform* stars = ui::rect(engine, "Stars", winCard->gameObject(), {0.5f, 1}, {0, -250}, {600, 170});
            for (int i = 0; i < 3; ++i) {
                RectTransform* st = ui::rect(engine, "Star", stars->gameObject(), {0.5f, 0.5f}, {-190.f + 190.f * i, i == 1 ? 22.f : 0.f},
                                             {170, 170});
                Text* glyph = ui::text(engine, "Text", st->gameObject(), "\xE2\x98\x85", i == 1 ? 170 : 140,
                                       Color::rgb(255, 196, 60), true);
                glyph->shadowColor = Color(0.6f, 0.35f, 0.f, 0.5f);
            }
            Animator* starAnim = stars->gameObject()->addComponent<Animator>();
            starAnim->setController(starAnimations());
            win->starBar = starAnim;
            win->txtLevel = line(engine, winCard->gameObject(), "Level", -400, 60, "", 40);
            win->txtTime = line(engine, winCard->gameObject(), "Score", -470, 70, "", 50, true);
            win->txtBest = line(engine, winCard->gameObject(), "Best", -540, 60, "", 36);
            Button* next = ui::button(engine, "NextButton", winCard->gameObject(), {0.5f, 0}, {150, 200}, {330, 110}, "Next",
                                      ui::Mint, [map, win] {
                                          win->hideResult();
                                          map->nextLevel();
                                      });
            win->btnNext = next->gameObject();
            win->mainButton = next;
            ui::button(engine, "ReplayButton", winCard->gameObject(), {0.5f, 0}, {-200, 200}, {280, 110}, "Replay", ui::Sky,
                       [map, win] {
                           win->hideResult();
                           map->Replay();
                       });
            resultMenuButton(engine, winCard, "WinMenuButton", win);
            winCard->gameObject()->parent()->setActive(false);
            map->resultBar = win;

            // The fail popup.
            RectTransform* failCard = ui::popupCard(engine, canvasObj, "Fail", {860, 700});
            ResultBar* fail = failCard->gameObject()->addComponent<ResultBar>();
            line(engine, failCard->gameObject(), "Title", -90, 90, "Out of time", 60, true);
            fail->txtLevel = line(engine, failCard->gameObject(), "Level", -200, 60, "", 40);
            fail->txtTime = line(engine, failCard->gameObject(), "Score", -280, 70, "", 50, true);
            fail->txtBest = line(engine, failCard->gameObject(), "Best", -350, 60, "", 36);
            fail->mainButton = ui::button(engine, "TryAgainButton", failCard->gameObject(), {0.5f, 0}, {0, 200}, {420, 110},
                                          "Try again", ui::Mint, [map, fail] {
                                              fail->hideResult();
                                              map->Replay();
                                          });
            fail->mainButton->gameObject()->addComponent<EnergyUsing>(); // needs a point of energy
            resultMenuButton(engine, failCard, "FailMenuButton", fail);
            failCard->gameObject()->parent()->setActive(false);
            map->failBar = fail;

            // Pause: a button between the items, and its popup.
            RectTransform* pauseCard = ui::popupCard(engine, canvasObj, "Pause", {760, 760});
            PauseBar* pause = pauseCard->gameObject()->addComponent<PauseBar>();
            coverBoardWhilePaused(engine, pauseCard);
            line(engine, pauseCard->gameObject(), "Title", -100, 90, "Paused", 60, true);
            pause->mainButton = ui::button(engine, "ResumeButton", pauseCard->gameObject(), {0.5f, 0}, {0, 370}, {440, 110},
                                           "Resume", ui::Mint, [pause] { pause->hideResult(); });
            ui::button(engine, "RestartButton", pauseCard->gameObject(), {0.5f, 0}, {0, 230}, {440, 100}, "Replay level",
                       ui::Sky, [pause, map] {
                           pause->hideResult();
                           map->Replay();
                       });
            // Back to the menu; the board is kept for continue.
            ui::button(engine, "MenuButton", pauseCard->gameObject(), {0.5f, 0}, {0, 100}, {440, 100}, "Menu",
                       Color::rgb(255, 214, 120), [] {
                           PlayOffUI::saveGame();
                           PlayOffUI::BackToMainMenu();
                       });
            canvasObj->addComponent<LoadingScene>(); // loads the menu for the button above
            // Settings: a drawer from the pause popup, with the sound and vibration switches.
            // Its cover takes every tap while it is open, so nothing under it reacts.
            RectTransform* drawerCover = ui::fill(engine, "Settings", canvasObj);
            drawerCover->gameObject()->addComponent<Image>()->color = Color(0.02f, 0.03f, 0.1f, 0.25f);
            RectTransform* drawer = ui::rect(engine, "SettingsDrawer", drawerCover->gameObject(), {0.5f, 0}, {0, -300}, {1000, 560});
            ui::rounded(engine, drawer->gameObject(), ui::Cream, 1.6f);
            SettingBar* settings = drawer->gameObject()->addComponent<SettingBar>();
            settings->_rect = drawer;
            settings->hidePos = {0, -300};
            settings->showPos = {0, 300};
            pause->settingBar = settings;
            line(engine, drawer->gameObject(), "Title", -70, 80, "Settings", 48, true);
            auto soundLabel = [] { return std::string("Sound: ") + (Save::getSound() ? "On" : "Off"); };
            settings->mainButton = soundSwitch(engine, drawer->gameObject(), {0.5f, 0.5f}, {-235, 60}, {420, 100}, soundLabel);
            vibrationSwitch(engine, drawer->gameObject(), {235, 60});
            RemoveAdsQuestion* removeAds = removeAdsQuestion(engine, canvasObj);
            Button* removeEntry = ui::button(engine, "RemoveAdsButton", drawer->gameObject(), {0.5f, 0.5f}, {0, -60},
                                             {420, 100}, "Remove ads", ui::Sky, [removeAds] { removeAds->ask(); });
            removeAds->entry = removeEntry;
            removeAds->entryLabel = removeEntry->gameObject()->find("Label")->getComponent<Text>();
            removeAds->refreshEntry();
            ui::button(engine, "CloseSettingsButton", drawer->gameObject(), {0.5f, 0}, {0, 80}, {300, 90}, "Close", ui::Mint,
                       [settings, map] {
                           settings->toogle();
                           map->HideSetting();
                       });
            // "Install app" beside the title, over the right of the row below, where the platform can put the game on the home screen.
            InstallEntry* install = drawer->gameObject()->addComponent<InstallEntry>();
            install->entry = ui::button(engine, "InstallAppButton", drawer->gameObject(), {0.5f, 1}, {305, -70}, {280, 84},
                                        InstallEntry::Label, ui::Sky, [install] { install->install(); })
                                 ->gameObject();
            install->entry->setActive(false);
            drawerCover->gameObject()->setActive(false);
            ui::button(engine, "SettingsButton", pauseCard->gameObject(), {1, 1}, {-70, -70}, {96, 96}, "\xE2\x9A\x99", ui::Sky,
                       [settings, map] {
                           settings->toogle();
                           map->ShowSetting();
                       });
            pauseCard->gameObject()->parent()->setActive(false);
            canvasObj->addComponent<PauseOnFocusLoss>()->pause = pause;
            canvasObj->addComponent<ScreenAwake>();
            Button* pauseButton = ui::button(engine, "PauseButton", hudObj, {0.5f, 0}, {0, 76}, {120, 104}, "II",
                                             Color(1, 1, 1, 0.9f), [pause] { pause->showResult(); });
            // The popups cover the buttons.
            for (RectTransform* card : {winCard, failCard, pauseCard}) card->gameObject()->parent()->setAsLastSibling();
            drawerCover->gameObject()->setAsLastSibling(); // the drawer opens over the pause popup
            removeAds->gameObject()->parent()->setAsLastSibling(); // and its question over the drawer

            // The recover-life popup: more hints and shuffles for a video.
            RectTransform* panel = ui::popupCard(engine, canvasObj, "RecoverLife", {860, 720});
            GameObject* cover = panel->gameObject()->parent();
            MessagePopup* popup = panel->gameObject()->addComponent<MessagePopup>();
            popup->_rect = panel;
            RectTransform* title = ui::rect(engine, "Title", panel->gameObject(), {0.5f, 1}, {0, -90}, {760, 90});
            ui::text(engine, "Text", title->gameObject(), "Need a hand?", 58, ui::Ink, true);
            RectTransform* body = ui::rect(engine, "Body", panel->gameObject(), {0.5f, 1}, {0, -190}, {760, 90});
            popup->text = ui::text(engine, "Text", body->gameObject(), "Watch a short video for more items", 34, ui::Ink);
            auto gift = [&](const char* name, const char* label, float x) {
                RectTransform* box = ui::rect(engine, name, panel->gameObject(), {0.5f, 0.5f}, {x, 20}, {300, 170});
                ui::rounded(engine, box->gameObject(), Color(0.55f, 0.8f, 1.f, 0.35f), 1.2f);
                RectTransform* top = ui::rect(engine, "Label", box->gameObject(), {0.5f, 1}, {0, -45}, {280, 60});
                ui::text(engine, "Text", top->gameObject(), label, 34, ui::Ink);
                RectTransform* n = ui::rect(engine, "Count", box->gameObject(), {0.5f, 0}, {0, 55}, {280, 80});
                return ui::text(engine, "Text", n->gameObject(), "+2", 60, ui::Ink, true);
            };
            popup->numHint = gift("Hints", "Hints", -170);
            popup->numRandom = gift("Shuffles", "Shuffles", 170);
            RewardedVideo* reward = panel->gameObject()->addComponent<RewardedVideo>();
            popup->mainButton = ui::button(engine, "WatchButton", panel->gameObject(), {0.5f, 0}, {0, 200}, {520, 110},
                                           "Watch video", ui::Mint, [reward, popup] {
                                               reward->RewardGetHintAndRandom();
                                               popup->hidePopup();
                                           });
            Button* no = ui::button(engine, "NoButton", panel->gameObject(), {0.5f, 0}, {0, 72}, {360, 84}, "No, thanks",
                                    Color(1, 1, 1, 0.0f), [popup] { popup->hidePopup(); });
            popup->no = no->gameObject();
            cover->setActive(false);
            cover->addComponent<HoldLevelClock>(); // deciding takes no time off the level
            GameStatic::RecoverLifePopup = popup->refAs<MessagePopup>();
            toasts->gameObject()->setAsLastSibling(); // toasts show above every popup
            placeLoadingOverlay(engine, canvasObj);    // and the loading overlay above them
            turnUprightCard(engine, canvasObj, pause); // a phone on its side pauses the level under it

            // Back (Escape, or the gamepad's B) closes what is open, or pauses the game.
            KeyAction* escape = canvasObj->addComponent<KeyAction>();
            escape->inputAction = Action::Back;
            GameObject* winCover = winCard->gameObject()->parent();
            GameObject* failCover = failCard->gameObject()->parent();
            GameObject* pauseCover = pauseCard->gameObject()->parent();
            GameObject* drawerObj = drawerCover->gameObject();
            GameObject* recoverObj = cover;
            GameObject* removeAdsObj = removeAds->gameObject()->parent();
            escape->action = [=] {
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
            boardCursor(engine, board, map,
                        {winCover, failCover, pauseCover, drawerObj, recoverObj, removeAds->gameObject()->parent()},
                        pauseButton);
        },
        preload);
}

} // namespace game
