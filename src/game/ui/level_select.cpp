#include "game/ui/level_select.h"

#include <algorithm>
#include <cmath>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/level/game_config.h"
#include "game/level/string_utils.h"
#include "game/progress/save.h"
#include "game/ui/scene_flow.h"
#include "game/ui/toast.h"

namespace game {

using namespace engine;

// Integer division gives the column, and the remainder the row. Levels 5 and 6 share column 2;
// with w = 100 and h = 80, level 6 lies at x0 + 240, y0 - 130, and level 5 above it at y0.
Vec2f levelButtonPosition(int32_t lv, float w, float h, float x0, float y0) {
    float x = x0 + std::floor((w + 20) * static_cast<float>((lv - 1) / 2));
    float y = y0 + (h + 50) * static_cast<float>((lv % 2) - 1);
    return {x, y};
}

float levelStripOpening(int32_t newest, float w, float margin, float viewWidth, float contentWidth) {
    constexpr float gap = 20; // between two columns
    const float column = w + gap;
    int32_t newestColumn = (std::max(newest, 1) - 1) / 2;
    // Column k opens one gap from the left edge, so no sliver of the one before it shows.
    auto offsetOf = [&](int32_t k) { return k == 0 ? 0.f : std::floor(margin + column * static_cast<float>(k)) - gap; };
    auto fits = [&](int32_t k) { return margin + column * static_cast<float>(newestColumn) + w - offsetOf(k) <= viewWidth; };
    int32_t first = std::max(0, newestColumn - 1);
    if (!fits(first)) first = newestColumn;
    return std::clamp(offsetOf(first), 0.f, std::max(0.f, contentWidth - viewWidth));
}

void Star::SetActive(bool active) {
    if (Image* img = gameObject()->getComponent<Image>()) img->sprite = active ? on : off;
}

void Level::setParts(Image* back, GameObject* lock, GameObject* star1, GameObject* star2, GameObject* star3) {
    // From here on the parts given are final: a null one counts as absent and is not looked up by
    // name.
    _hasParts = true;
    _back = back;
    _lock = lock;
    _stars[0] = star1;
    _stars[1] = star2;
    _stars[2] = star3;
}

GameObject* Level::starObject(int index) const {
    static const char* const names[] = {"Star1", "Star2", "Star3"};
    // The index is not checked and must be 0 to 2.
    return _hasParts ? _stars[index] : gameObject()->find(names[index]);
}

Image* Level::back() const {
    if (_hasParts) return _back;
    GameObject* o = gameObject()->find("Back");
    return o ? o->getComponent<Image>() : nullptr;
}

GameObject* Level::lock() const { return _hasParts ? _lock : gameObject()->find("Lock"); }

void Level::SetLevel(int32_t lv) {
    _level = lv;
    if (txtLevel) txtLevel->text = std::to_string(lv);
    _star = Save::getInt(StringUtils::NumberStarLevel + std::to_string(lv), 0);
    // Only unearned stars are changed: with two stars, just index 2 is switched off. The others
    // keep the sprite the button came with, so the template must show them lit.
    for (int i = 2; i >= 0; --i)
        if (_star <= i)
            if (GameObject* o = starObject(i))
                if (Star* s = o->getComponent<Star>()) s->SetActive(false);
}

void Level::choose() {
    ListLevel::CurrentLevel = _level;
    if (LevelRank* rank = LevelRank::ins.get()) rank->showWithoutDownload();
}

std::string lockedLevelText(int32_t lv) {
    return engine::fill(engine::tr("Clear level %d to open level %d"), {std::to_string(lv - 1), std::to_string(lv)});
}

void Level::tapLocked() {
    Button* own = button ? button->getComponent<Button>() : gameObject()->getComponent<Button>();
    if (own && own->interactable) {
        choose();
        return;
    }
    ToastManager::ShowToast(engine(), lockedLevelText(_level), false, 2.5f);
    shake();
}

void Level::shake() {
    RectTransform* rt = gameObject()->rectTransform();
    if (!rt || _shaking) return; // a second tap lets the first shake finish where it started
    _shaking = true;
    const float homeX = rt->anchoredPosition.x;
    Ref<Level> self = refAs<Level>();
    engine()
        .tweens()
        .value(*gameObject(), 0.f, 1.f, ShakeTime)
        .setEase(Ease::Linear)
        .setOnUpdate([rt, homeX](float t) {
            // Three swings that die away.
            rt->anchoredPosition.x = homeX + ShakeReach * std::sin(t * 6 * Pi) * (1 - t);
        })
        .setOnComplete([self, rt, homeX] {
            rt->anchoredPosition.x = homeX;
            if (Level* l = self.get()) l->_shaking = false;
        });
}

void Level::grayScale() {
    if (Image* img = back()) img->sprite = gray;
    if (GameObject* padlock = lock()) padlock->setActive(true);
    // A locked level has no stars to show; its padlock sits where they go.
    for (int i = 0; i < 3; ++i)
        if (GameObject* o = starObject(i)) o->setActive(false);
}

void ListLevel::start() {
    if (Save::hasKey(StringUtils::LevelLock))
        level_lock = Save::getInt(StringUtils::LevelLock, 2);
    else
        // Written, and kept by the store's next commit: a run that ends before
        // one finds the key absent again next time and writes the same 2.
        Save::setInt(StringUtils::LevelLock, 2, false);
    if (DEFAULT_POSITON) {
        _w = DEFAULT_POSITON->sizeDelta.x;
        _h = DEFAULT_POSITON->sizeDelta.y;
        _origin = DEFAULT_POSITON->anchoredPosition;
    }
    if (panel) panel->sizeDelta.x = levelStripWidth(_w);
    // A lock read from the store may be any number; the strip opens within its ends.
    int32_t newest = std::clamp(level_lock, 2, GameConfig::MaxLevel + 1) - 1;
    if (scrollRect && panel)
        if (RectTransform* view = scrollRect->gameObject()->rectTransform()) {
            float viewWidth = view->canvasRect().w, contentWidth = panel->sizeDelta.x;
            float margin = DEFAULT_POSITON ? _origin.x - _w * DEFAULT_POSITON->pivot.x : 0.f;
            float range = contentWidth - viewWidth;
            float opening = levelStripOpening(newest, _w, margin, viewWidth, contentWidth);
            scrollRect->setHorizontalNormalizedPosition(range > 0 ? opening / range : 0.f);
        }
    _buttons.assign(static_cast<size_t>(GameConfig::MaxLevel) + 1, {});
    // Where Tab and Shift+Tab may land from outside the strip or across its
    // rows: levels 1 and 2, and the last open level of either row.
    int32_t lastOpen = API::IsDebug() ? GameConfig::MaxLevel : newest;
    buildColumn(0);
    buildColumn((lastOpen - 1) / 2 - 1);
    buildColumn((lastOpen - 1) / 2);
    buildAround();
    if (levelPrefab) levelPrefab->setActive(false);
}

void ListLevel::lateUpdate() {
    // After the view's own glide this frame, so the frame drawn next has its buttons.
    buildAround();
}

void ListLevel::buildAround() {
    if (_buttons.empty()) return;
    const int32_t columns = (GameConfig::MaxLevel + 1) / 2;
    RectTransform* view = scrollRect && panel ? scrollRect->gameObject()->rectTransform() : nullptr;
    GameObject* first = _buttons.size() > 1 ? _buttons[1].get() : nullptr;
    RectTransform* firstRt = first ? first->rectTransform() : nullptr;
    const float column = _w + 20;
    if (!view || !firstRt) {
        // No view to follow: every button at once.
        for (int32_t k = 0; k < columns; ++k) buildColumn(k);
        return;
    }
    // The first column's left edge on the canvas, wherever a shake has taken level 1's button.
    float home = levelButtonPosition(1, _w, _h, _origin.x, _origin.y).x;
    float left0 = firstRt->canvasRect().x - (firstRt->anchoredPosition.x - home);
    Rect v = view->canvasRect();
    float reach = column * static_cast<float>(BuiltMargin);
    int32_t from = static_cast<int32_t>(std::floor((v.x - reach - left0 - _w) / column));
    int32_t to = static_cast<int32_t>(std::floor((v.x + v.w + reach - left0) / column));
    for (int32_t k = std::max(from, 0); k <= std::min(to, columns - 1); ++k) buildColumn(k);
}

void ListLevel::buildColumn(int32_t column) {
    if (column < 0) return;
    for (int32_t lv = 2 * column + 1; lv <= std::min(2 * column + 2, GameConfig::MaxLevel); ++lv) build(lv);
}

void ListLevel::build(int32_t lv) {
    if (lv < 1 || static_cast<size_t>(lv) >= _buttons.size() || _buttons[static_cast<size_t>(lv)].get()) return;
    GameObject* parent = panel ? panel->gameObject() : gameObject();
    GameObject* clone = nullptr;
    {
        // A button's components first run once it is set up: a locked level's
        // stars never start only to stop again.
        Engine::ConstructionScope setUp(engine());
        clone = engine().resources().instantiate(levelPrefabPath, parent);
        if (!clone) return;
        clone->setActive(true);
        Level* level = clone->getComponent<Level>();
        if (level) level->SetLevel(lv);
        if (RectTransform* rt = clone->rectTransform())
            rt->anchoredPosition = levelButtonPosition(lv, _w, _h, _origin.x, _origin.y);
        clone->setLocalScale({1, 1, 1});
        if (lv >= level_lock) {
            if (!API::IsDebug()) {
                GameObject* carrier = level && level->button ? level->button : clone;
                if (Button* b = carrier->getComponent<Button>()) b->interactable = false;
            } else if (GameObject* padlock = clone->find("Lock")) {
                // The level's own button takes the tap, and keys reach it.
                if (Button* b = padlock->getComponent<Button>()) b->setEnabled(false);
            }
            if (level) level->grayScale();
        }
    }
    _buttons[static_cast<size_t>(lv)] = clone->ref();
    // The buttons keep the order of their levels among their siblings, whichever came first.
    for (size_t next = static_cast<size_t>(lv) + 1; next < _buttons.size(); ++next)
        if (GameObject* after = _buttons[next].get(); after && after->parent() == clone->parent()) {
            clone->setSiblingIndex(static_cast<size_t>(after->siblingIndex()));
            break;
        }
}

void TabHeader::setActive(bool isActive) {
    active = isActive;
    if (objActive) objActive->setActive(isActive);
    if (objInActive) objInActive->setActive(!isActive);
}

void ListVertical::scrollToTop() {
    if (scrollRect) scrollRect->setVerticalNormalizedPosition(1);
}
void ListVertical::showLoading() {
    if (loading) loading->setActive(true);
}
void ListVertical::hideLoading() {
    if (loading) loading->setActive(false);
}

void ListVertical::fitPanel(int32_t n) {
    // A column count of zero or less would make the division below meaningless.
    if (!panel || !cell || NUM_COL <= 0) return;
    // A part-filled row needs full height: 7 items in 3 columns take 3 rows. With cells 50 high
    // placed at y = -10, the panel becomes 160 high.
    float rows = std::ceil(static_cast<float>(n) / static_cast<float>(NUM_COL));
    panel->sizeDelta.y = rows * cell->sizeDelta.y + std::fabs(cell->anchoredPosition.y);
}

// The base version only empties the list; a subclass overrides it to fill in items.
void ListVertical::updateData() {
    _pool.deleteAllCurrent();
    fitPanel(0);
}

void ListVertical::update() {
    if (_dataVersion < _currentVersion) {
        // Marked as current before the rebuild, so a change() made during it brings another
        // rebuild next frame. Several changes between two frames cost just one.
        _dataVersion = _currentVersion;
        updateData();
    }
}

} // namespace game
