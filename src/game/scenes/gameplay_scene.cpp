#include "game/scenes/gameplay_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/renderers.h"
#include "game/board/map.h"
#include "game/board/zorbit.h"
#include "game/level/logic_level.h"
#include "game/level/game_config.h"
#include "game/level/time_bar.h"
#include "engine/ui.h"
#include "game/progress/game_static.h"
#include "game/ui/toast.h"
#include "game/ui/popup.h"
#include "game/ui/ui_kit.h"
#include "game/progress/energy.h"
#include "game/progress/item_controller.h"

namespace game {

using namespace engine;

namespace {

constexpr int Kinds = 36;
constexpr const char* PlatePath = "Images/ui/tile";
constexpr const char* GlowPath = "Images/ui/glow";

// Fills the tile views' shared picture cache with both picture sets, and
// empties it when the scene goes, so no later engine reads stale pictures.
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
// from mint to amber to coral as the level runs out.
class TimeFillLook : public Component {
public:
    Image* image = nullptr;
    void lateUpdate() override {
        if (!image) return;
        float f = clamp01(image->fillAmount);
        if (auto* rt = gameObject()->rectTransform()) rt->anchorMax.x = f;
        const Color mint = Color::rgb(120, 232, 170), amber = Color::rgb(255, 200, 90), coral = Color::rgb(255, 110, 100);
        auto mix = [](Color a, Color b, float t) {
            return Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), 1.f};
        };
        float left = f * Const::TimeDead;
        image->color = left > 240 ? mint : left > 60 ? mix(amber, mint, (left - 60) / 180) : coral;
        image->setEnabled(f > 0);
    }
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

GameObject* glowSprite(Engine& e, const char* name, Vec3 at, float size, Color tint, int order) {
    GameObject* o = e.createObject(name);
    auto* r = o->addComponent<SpriteRenderer>();
    r->sprite = e.resources().loadSprite(GlowPath);
    r->color = tint;
    r->sortingOrder = order;
    float k = r->sprite ? size / r->sprite->bounds().x : 1.f;
    o->setPosition(at);
    o->setLocalScale({k, k, 1});
    return o;
}

} // namespace

void registerBoardTemplates(Engine& engine) {
    registerToastTemplate(engine);
    engine.resources().registerTemplate("item", makeTile);
    engine.resources().registerTemplate("Prefab/Select", makeSelect);
}

void registerGamePlayScene(Engine& engine) {
    registerBoardTemplates(engine);
    std::vector<std::string> preload{PlatePath, GlowPath};
    for (const char* set : {"c", "h"})
        for (int k = 0; k < Kinds; ++k) preload.push_back(std::string("Images/item/") + set + std::to_string(k));
    engine.scenes().registerScene(
        GamePlaySceneName,
        [&engine](Scene&) {
            GameObject* camObj = engine.createObject("Main Camera");
            camObj->setPosition({0, 0, -10});
            Camera* cam = camObj->addComponent<Camera>();
            cam->orthographicSize = 160;
            cam->backgroundColor = Color::rgb(40, 52, 94);

            // The background: two soft lights over the deep blue.
            glowSprite(engine, "LightTop", {-60, 150, 0}, 420, Color(0.45f, 0.8f, 1.f, 0.35f), -1000);
            glowSprite(engine, "LightBottom", {80, -150, 0}, 380, Color(1.f, 0.55f, 0.75f, 0.25f), -1000);

            // Both picture sets, for every tile view.
            GameObject* cacheObj = engine.createObject("TileSprites");
            Zorbit* cache = cacheObj->addComponent<Zorbit>();
            for (const char* set : {"c", "h"})
                for (int k = 0; k < Kinds; ++k)
                    if (const Sprite* s = engine.resources().loadSprite(std::string("Images/item/") + set + std::to_string(k)))
                        cache->sprites.push_back(s);
            cacheObj->addComponent<TileSpriteCache>();

            // The level's countdown, shown as a bar along the top.
            GameObject* canvasObj = engine.createObject("Canvas");
            canvasObj->addComponent<RectTransform>();
            canvasObj->addComponent<Canvas>();
            engine.resources().setSpriteBorder("Images/ui/rounded", 24, 24, 24, 24);
            auto* track = engine.createObject("TimeBar", canvasObj)->addComponent<RectTransform>();
            track->anchorMin = track->anchorMax = {0.5f, 1};
            track->anchoredPosition = {0, -112};
            track->sizeDelta = {880, 40};
            Image* trackImage = track->gameObject()->addComponent<Image>();
            trackImage->sprite = engine.resources().loadSprite("Images/ui/rounded");
            trackImage->type = Image::Type::Sliced;
            trackImage->pixelsPerUnitMultiplier = 0.9f;
            trackImage->color = Color(0.05f, 0.08f, 0.2f, 0.55f);
            auto* fill = engine.createObject("Fill", track->gameObject())->addComponent<RectTransform>();
            fill->anchorMin = {0, 0};
            fill->anchorMax = {1, 1};
            fill->pivot = {0, 0.5f};
            fill->anchoredPosition = {8, 0};
            fill->sizeDelta = {-16, -16};
            Image* fillImage = fill->gameObject()->addComponent<Image>();
            fillImage->sprite = engine.resources().loadSprite("Images/ui/rounded");
            fillImage->type = Image::Type::Sliced;
            fillImage->pixelsPerUnitMultiplier = 0.55f;
            fillImage->color = Color::rgb(120, 232, 170);
            fill->gameObject()->addComponent<TimeFillLook>()->image = fillImage;
            TimeBar* timer = track->gameObject()->addComponent<TimeBar>();
            timer->fillImage = fillImage;
            GameStatic::TimeBar = timer;

            // Toasts rise from near the bottom of the screen.
            auto* toasts = engine.createObject("Toasts", canvasObj)->addComponent<RectTransform>();
            toasts->anchorMin = toasts->anchorMax = {0.5f, 0.5f};
            toasts->anchoredPosition = {0, -560};
            toasts->sizeDelta = {0, 0};
            GameStatic::ToastPool = toasts->gameObject()->ref();

            GameObject* levelObj = engine.createObject("LogicLevel");
            LogicLevel* logic = levelObj->addComponent<LogicLevel>();
            logic->timeBar = timer;

            GameObject* board = engine.createObject("Map");
            Map* map = board->addComponent<Map>();
            map->logicLevel = logic;
            map->timeBar = timer;
            logic->map = map;
            GameStatic::Map = map;

            // The item buttons along the bottom, each with its counter.
            auto itemButton = [&](const char* name, const char* label, float x, ItemController::ItemType type,
                                  std::function<void()> onClick) {
                Button* b = ui::button(engine, name, canvasObj, {0.5f, 0}, {x, 76}, {300, 104}, label, ui::Cream,
                                       std::move(onClick));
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
            map->hintController = itemButton("HintButton", "Hint", -200, ItemController::ItemType::hint, [map] { map->Hint(); });
            map->randomController =
                itemButton("ShuffleButton", "Shuffle", 200, ItemController::ItemType::random, [map] { map->ItemRandomMap(); });

            // The recover-life popup: more hints and shuffles for a video.
            RectTransform* cover = ui::fill(engine, "RecoverLife", canvasObj);
            Image* dim = cover->gameObject()->addComponent<Image>();
            dim->color = Color(0.02f, 0.03f, 0.1f, 0.6f);
            RectTransform* panel = ui::rect(engine, "RecoverLifePopup", cover->gameObject(), {0.5f, 0.5f}, {0, 40}, {860, 720});
            ui::rounded(engine, panel->gameObject(), ui::Cream, 1.6f);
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
            ui::button(engine, "WatchButton", panel->gameObject(), {0.5f, 0}, {0, 200}, {520, 110}, "Watch video", ui::Mint,
                       [reward, popup] {
                           reward->RewardGetHintAndRandom();
                           popup->hidePopup();
                       });
            Button* no = ui::button(engine, "NoButton", panel->gameObject(), {0.5f, 0}, {0, 72}, {360, 84}, "No, thanks",
                                    Color(1, 1, 1, 0.0f), [popup] { popup->hidePopup(); });
            popup->no = no->gameObject();
            cover->gameObject()->setActive(false);
            GameStatic::RecoverLifePopup = popup->refAs<MessagePopup>();
            toasts->gameObject()->setAsLastSibling(); // toasts show above every popup
        },
        preload);
}

} // namespace game
