#include "game/scenes/board_templates.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/renderers.h"
#include "game/board/zorbit.h"
#include "game/level/game_config.h"
#include "game/presentation/effects.h"
#include "game/presentation/path_system.h"
#include "game/ui/toast.h"

namespace game {

using namespace engine;

namespace {

constexpr int Kinds = 36;
constexpr const char* PlatePath = "Images/ui/tile";
constexpr const char* GlowPath = "Images/ui/glow";
constexpr const char* RingPath = "Images/ui/ring";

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

// The scale that makes `sprite` about a cell and a quarter across, whatever
// the tile's own scale.
float cellAndAQuarter(Resources& res, const Sprite* sprite) {
    const Sprite* picture = res.loadSprite("Images/item/c0");
    if (!picture || !sprite) return 1.f;
    return 1.25f * picture->bounds().x / 0.95f / sprite->bounds().x;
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
    float k = cellAndAQuarter(e.resources(), glow->sprite);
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
    float k = cellAndAQuarter(e.resources(), ring->sprite);
    fx->setLocalScale({k, k, 1});
    Pulse* pulse = fx->addComponent<Pulse>();
    pulse->rest = {k, k, 1};
    pulse->amount = 0.04f;
    pulse->period = 0.8f;
    return fx;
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

std::vector<std::string> boardPicturesToPreload(Engine& engine) {
    std::vector<std::string> list{PlatePath, GlowPath, RingPath, BoardCursorPicture, "Images/ui/background", "Images/ui/line"};
    for (const std::string& path : tilePicturePaths(engine)) list.push_back(path);
    return list;
}

void placeTileSpriteCache(Engine& engine) {
    GameObject* cacheObj = engine.createObject("TileSprites");
    cacheObj->addComponent<Zorbit>();
    cacheObj->addComponent<TileSpriteCache>();
}

} // namespace game
