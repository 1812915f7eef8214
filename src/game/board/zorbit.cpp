/*
 * Runs the view of one tile: its picture, size and drawing order, and its hint, selection, miss
 * and removal looks. setInfo ties the view to a kind and a cell, and updateInfo later moves it to
 * another cell. start finds the animator and the board on the parent object, which the hint and
 * removal steps rely on. After that update drives the timed looks each frame, and Eat hands the
 * removal back to the board after a delay.
 */
#include "game/board/zorbit.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/level/game_config.h"

namespace game {

using engine::Color;
using engine::Vec3;

namespace {
const Color PictureSelected(0.7372549f, 1.0f, 0.76862746f, 1.0f);
const Color PlateSelected(0.47843137f, 0.47843137f, 0.47843137f, 0.88235295f);
const Color MissRed(1.0f, 0.38f, 0.36f, 1.0f);
} // namespace

// Row 3, column 5 gives "zorbit_clone_3_5". Both setInfo and updateInfo apply it, so the name
// follows the cell.
std::string Zorbit::objectName(const Vec2& pos) {
    return "zorbit_clone_" + std::to_string(pos.R) + "_" + std::to_string(pos.C);
}

void Zorbit::start() {
    _animator = gameObject()->getComponent<engine::Animator>();
    engine::GameObject* parent = gameObject()->parent();
    _map = parent ? parent->getComponent<Map>() : nullptr;
    _state = 0;
    // A non-empty list replaces the cached pictures; an empty one leaves those already loaded.
    if (!sprites.empty()) _spritesData = sprites;
}

void Zorbit::update() {
    // The hint repeats: once the machine is back at rest, hint again.
    if (_isHint && _animator && _animator->currentStateName(0) == "ItemDefault") Hint();
    if (_missLeft > 0) {
        // The frame that uses up the time goes to endMiss, so the tile finishes exactly white and
        // upright whatever the frame length.
        _missLeft -= time().deltaTime();
        if (_missLeft > 0) showMissAt(MissDuration - _missLeft);
        else endMiss();
    }
}

void Zorbit::showMiss() {
    _missLeft = MissDuration;
    showMissAt(0);
}

// Red at once, fading back to white; a quick wobble that dies away.
void Zorbit::showMissAt(float elapsed) {
    float u = std::min(1.f, elapsed / MissDuration);
    // The fade is slow at first: halfway through, the tint still has 0.75 of its strength.
    float fade = 1 - u * u;
    auto tint = [](engine::SpriteRenderer* r, float k) {
        if (!r) return;
        // Blends from white at k = 0 to MissRed at k = 1 and keeps the alpha. At k = 0.45 green is
        // 1 - 0.62 * 0.45 = 0.721.
        r->color = {1.f + (MissRed.r - 1.f) * k, 1.f + (MissRed.g - 1.f) * k, 1.f + (MissRed.b - 1.f) * k, r->color.a};
    };
    tint(plate(), fade);
    tint(picture(), 0.45f * fade); // lighter on the creature, so it stays recognisable
    // Three full swings under a shrinking limit: the first peak, at u = 1/12, is 9 * 11/12 = 8.25.
    // The angle is zero at both ends, so the tile neither jumps into the wobble nor out of it.
    gameObject()->setLocalRotation(9.f * std::sin(6 * engine::Pi * u) * (1 - u));
}

void Zorbit::endMiss() {
    _missLeft = 0;
    if (engine::SpriteRenderer* r = picture()) r->color = {1, 1, 1, r->color.a};
    if (engine::SpriteRenderer* p = plate()) p->color = {1, 1, 1, p->color.a};
    gameObject()->setLocalRotation(0);
}

void Zorbit::setInfo(int32_t item, int32_t row, int32_t col, Vec3 pos, float, float, engine::GameObject* parent) {
    id = item;
    POS = Vec2(row, col);
    gameObject()->setPosition({pos.x, pos.y + GameConfig::ValuePositionYBottom, pos.z});
    gameObject()->setParent(parent, true);
    // Needs id, which names the picture. It also runs after setParent, so the local scale it
    // writes is the one that stays.
    reloadUI();
    gameObject()->setName(objectName(POS));
}

// Kind 7 asks for "c7" or "h7", depending on the picture set. If loading fails, the picture is
// left empty, the old scale stays and the result is null.
const engine::Sprite* Zorbit::reloadUI() {
    std::string name = GameConfig::UseClassicItem(engine()) ? "c" : "h";
    name += std::to_string(id);
    const engine::Sprite* sprite = GetSprite(name);
    // A picture joins the shared cache the first time a tile asks for it, so
    // only the picture set in use is read (and the other one once it is chosen).
    if (!sprite) {
        std::string path = "Images/item/";
        path += name;
        if ((sprite = engine().resources().loadSprite(path))) _spritesData.push_back(sprite);
    }
    if (back) back->setActive(true);
    if (engine::SpriteRenderer* r = picture()) r->sprite = sprite;
    if (!sprite) {
        engine::Log::warn("Zorbit", "no picture named \"" + name + "\"");
        return nullptr;
    }
    engine::Vec2f b = sprite->bounds();
    // Each axis is fitted separately to 95% of the cell. A 28-unit cell and a picture 14 wide give
    // 26.6 / 14 = 1.9.
    _localScale = {std::fabs(static_cast<float>(Map::CELL_WIDH) * 0.95f / b.x),
                   std::fabs(static_cast<float>(Map::CELL_HEIGHT) * 0.95f / b.y), 1.0f};
    gameObject()->setLocalScale(_localScale);
    return sprite;
}

const engine::Sprite* Zorbit::GetSprite(const std::string& spriteName) {
    for (const engine::Sprite* s : _spritesData)
        if (s && s->name == spriteName) return s;
    return nullptr;
}

void Zorbit::SetOrder() {
    int32_t rows = Map::ins ? Map::ins->row : GameConfig::MapStartRow;
    int32_t n = rows - 2;
    // Lower rows get higher orders, and doubling leaves a free number above each plate for its
    // picture. With 10 rows, n is 8, so cell (3,2) gets 2 * (5 * 8 + 2) = 84 for the plate and 85
    // for the picture.
    int32_t order = 2 * ((n - POS.R) * n + POS.C);
    if (engine::SpriteRenderer* p = plate()) p->sortingOrder = order;
    if (engine::SpriteRenderer* r = picture()) r->sortingOrder = order + 1;
    if (engine::GameObject* glow = _selectParticle.get())
        if (auto* g = glow->getComponent<engine::SpriteRenderer>()) g->sortingOrder = order;
}

// The cell, order and name change at once and only the position takes timeMove, so code reading
// POS during the slide already sees the destination.
void Zorbit::updateInfo(const Vec2& pos, Vec3 worldPos, float timeMove) {
    POS = pos;
    SetOrder();
    gameObject()->setName(objectName(POS));
    engine().tweens().move(*gameObject(), {worldPos.x, worldPos.y + GameConfig::ValuePositionYBottom, worldPos.z}, timeMove);
}

// The miss look has to end before the colours are set, because endMiss paints both sprites white.
void Zorbit::Select() {
    if (_missLeft > 0) endMiss(); // chosen again mid-wobble: the selection look wins
    if (engine::SpriteRenderer* r = picture()) r->color = PictureSelected;
    if (engine::SpriteRenderer* p = plate()) p->color = PlateSelected;
    // Selecting a tile that already glows refreshes its colours without adding a second glow.
    if (_selectParticle) return;
    engine::GameObject* fx = engine().resources().instantiate("Prefab/Select", gameObject());
    if (!fx) return;
    fx->setLocalPosition({0, 0, 0});
    fx->setName("Select");
    _selectParticle = fx->ref();
    // Called again once the reference is stored, since SetOrder reaches the glow only through it.
    SetOrder();
}

void Zorbit::DeSelect() {
    if (engine::SpriteRenderer* r = picture()) r->color = Color::white();
    if (engine::SpriteRenderer* p = plate()) p->color = Color::white();
    if (engine::GameObject* fx = _selectParticle.get()) engine().destroy(fx);
    _selectParticle = {};
}

// update calls this again for each repeat, so the trigger comes before the ring check: the
// animation restarts while the tile keeps a single ring.
void Zorbit::Hint() {
    if (_animator) _animator->setTrigger("Hint");
    _isHint = true;
    if (_hintRing) return;
    engine::GameObject* ring = engine().resources().instantiate("Prefab/HintRing", gameObject());
    if (!ring) return;
    ring->setLocalPosition({0, 0, 0});
    ring->setName("HintRing");
    _hintRing = ring->ref();
}

void Zorbit::RemoveHint() {
    // An inactive tile keeps its hint flag and ring unchanged.
    if (!isActiveAndEnabled()) return;
    try {
        if (_animator) _animator->setTrigger("RemoveHint");
        _isHint = false;
        if (engine::GameObject* ring = _hintRing.get()) engine().destroy(ring);
        _hintRing = {};
    } catch (const std::exception& ex) {
        API::Log("Exception", ex.what());
    }
}

void Zorbit::Eat() {
    if (_map) _map->changeState(MapState::eating);
    if (_animator) _animator->setTrigger("Dissapear");
    startRoutine(engine::Sequence()
                     .wait(0.4)
                     .then([this] {
                         // The board and the cell are copied to locals because the members go away
                         // with the view.
                         Map* map = _map;
                         Vec2 pos = POS;
                         if (!map) return;
                         map->RemoveZorbit(pos); // destroys this view at once: nothing of it is used after
                         map->updateMap();
                         // Play resumes only if updateMap left the state at eating; a state it set
                         // itself is kept.
                         if (map->mapState == MapState::eating) map->changeState(MapState::playing);
                     })
                     .build());
    _state = 2;
}

} // namespace game
