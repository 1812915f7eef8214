/*
 * Shows short messages in lanes that keep off the active buttons and whatever else the scene wants
 * clear. ToastManager::ShowToast picks or clones a toast, asks the container's ToastRoom for a
 * place, assigns a lane and starts the rise. The panel always moves between the same two local
 * points, and its parent lane object is shifted to put that movement in the right spot. When the
 * rise ends, the toast is hidden and goes back to the pool that the manager draws from.
 */
#include "game/ui/toast.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "game/progress/game_static.h"

namespace game {

using namespace engine;

namespace {

constexpr Vec2f PanelStart{0, -243}; // where a panel starts in its lane
constexpr Vec2f PanelSize{1040, 44};  // one line of text

// The rectangles of the scene's active buttons, in canvas units.
void collectButtons(GameObject* o, std::vector<Rect>& out) {
    // An inactive object hides its whole subtree, so the walk stops here; a disabled button is
    // merely not counted, and its children are still visited.
    if (!o->activeSelf()) return;
    if (Button* b = o->getComponent<Button>(); b && b->enabled())
        if (RectTransform* rt = o->rectTransform()) out.push_back(rt->canvasRect());
    for (size_t i = 0; i < o->childCount(); ++i) collectButtons(o->child(i), out);
}

} // namespace

std::optional<Vec2f> toastPlace(Rect area, const std::vector<Rect>& keepClear, Vec2f size, float rise, float gap,
                                int32_t lanes) {
    const float margin = ToastMargin;
    // The full height swept by the column, including the top panel's rise. With 44-high panels, a
    // gap of 4 and a rise of 50, two lanes need 142 and one needs 94.
    const float stackH = size.y * static_cast<float>(lanes) + gap * static_cast<float>(lanes - 1) + rise;
    const float w = std::min(size.x, area.w - 2 * margin);
    if (w <= 0 || stackH > area.h - 2 * margin) return std::nullopt;
    // Candidate columns: the middle, then against either side.
    const float xs[3] = {area.x + area.w / 2, area.x + margin + w / 2, area.x + area.w - margin - w / 2};
    // Candidate bottoms of the stack: the area's foot, on top of anything,
    // and right under anything (the stack's top against its bottom).
    std::vector<float> bottoms{area.y + margin, area.y + area.h - margin - stackH};
    // Resting just above or hanging just below an obstacle are the tight fits, so testing these
    // heights replaces a search over every position.
    for (const Rect& k : keepClear) {
        bottoms.push_back(k.y + k.h + margin);
        bottoms.push_back(k.y - margin - stackH);
    }
    // Lowest first, so the first clear spot found is the lowest of the candidates; at equal height
    // the middle column wins over the sides.
    std::sort(bottoms.begin(), bottoms.end());
    for (float bottom : bottoms) {
        // The small tolerance keeps a candidate that sits exactly on the margin from being lost to
        // float rounding.
        if (bottom < area.y + margin - 0.01f || bottom + stackH > area.y + area.h - margin + 0.01f) continue;
        for (float x : xs) {
            Rect stack{x - w / 2, bottom, w, stackH};
            bool clear = std::none_of(keepClear.begin(), keepClear.end(), [&](const Rect& k) { return stack.overlaps(k); });
            // Turns the stack's bottom into the centre of lane 0's panel before it rises. For two
            // lanes at bottom 3 that is 3 + 142 - 50 - 22 = 73; lane 1 then sits at 25, its lower
            // edge back on 3.
            if (clear) return Vec2f{x, bottom + stackH - rise - size.y / 2};
        }
    }
    return std::nullopt;
}

int32_t ToastRoom::place(Vec2f panelSize, bool keepPlace) {
    // While other toasts are up their column must not move, or the new lane would not line up with
    // theirs.
    if (keepPlace && _place) return _lanes;
    RectTransform* rt = gameObject()->rectTransform();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    _place.reset();
    _lanes = 0;
    // With no place set, laneStart falls back to PanelStart.
    if (!canvas) return 0; // where toasts always rose
    Rect area{0, 0, canvas->size().x, canvas->size().y};
    _width = std::min(panelSize.x, area.w - 2 * ToastMargin);
    std::vector<Rect> clear = keepClear ? keepClear() : std::vector<Rect>{};
    Scene* scene = engine().scenes().activeScene();
    for (size_t i = 0; scene && i < scene->rootCount(); ++i) collectButtons(scene->root(i), clear);
    // Obstacles wholly outside the canvas cannot be covered and would only add useless candidates.
    clear.erase(std::remove_if(clear.begin(), clear.end(), [&](const Rect& r) { return !r.overlaps(area); }), clear.end());
    Vec2f size{_width, panelSize.y};
    // Two lanes are preferred; one is tried only when two fit nowhere.
    for (int32_t lanes : {2, 1})
        if ((_place = toastPlace(area, clear, size, Toast::Rise, Gap, lanes))) {
            _lanes = lanes;
            return _lanes;
        }
    // Nowhere quite clear: one at a time along the top, over the bars.
    _place = Vec2f{area.x + area.w / 2, area.y + area.h - ToastMargin - Toast::Rise - size.y / 2};
    _lanes = 1;
    return _lanes;
}

Vec2f ToastRoom::laneStart(int32_t lane, Vec2f panelSize) const {
    RectTransform* rt = gameObject()->rectTransform();
    if (!_place || !rt) return PanelStart;
    // Canvas y grows upwards, so a higher lane number goes down: 48 units a lane for 44-high
    // panels.
    Vec2f at{_place->x, _place->y - static_cast<float>(lane) * (panelSize.y + Gap)};
    Vec2f origin = rt->canvasRect().center(); // the container's own point
    return {at.x - origin.x, at.y - origin.y};
}

void Toast::MoveGuiElement(Vec2f position) {
    if (_rect) _rect->anchoredPosition = position;
}

void Toast::ShowToast(const std::string& info, float time) {
    infoText = info;
    // A reused toast may still be rising; its old tween would go on moving the panel and hide the
    // new message early.
    engine().tweens().cancel(*gameObject());
    MoveGuiElement(PanelStart);
    if (_text) _text->text = info;
    engine()
        .tweens()
        .value(*gameObject(), Vec3{PanelStart.x, PanelStart.y, 0}, Vec3{PanelStart.x, PanelStart.y + Rise, 0}, time)
        .setEase(Ease::OutQuart)
        .setOnUpdateVec3([this](Vec3 v) { MoveGuiElement({v.x, v.y}); })
        .setOnComplete([this] { OnComplete(); });
}

void Toast::OnComplete() {
    gameObject()->setActive(false);
    ToastManager::pool.backToCache(gameObject());
}

void ToastManager::ShowToast(Engine& engine, const std::string& info, bool useLastToast, float time) {
    if (!useLastToast) {
        Toast* last = instance.get();
        // The same text still on screen restarts its own toast instead of stacking a copy.
        bool reuse = last && last->infoText == info && last->gameObject()->activeInHierarchy();
        if (!reuse) {
            GameObject* idle = pool.getInCache();
            // With nothing idle in the pool the reference becomes empty, which leads to a new
            // clone below.
            instance = idle && idle->getComponent<Toast>() ? idle->getComponent<Toast>()->refAs<Toast>() : Ref<Toast>();
        }
    }
    if (!instance) {
        GameObject* clone = engine.resources().instantiate("Prefab/Toast");
        Toast* t = clone ? clone->getComponent<Toast>() : nullptr;
        if (!t) return; // a failed clone shows nothing
        instance = t->refAs<Toast>();
        pool.cacheNew(clone);
    }
    Toast* t = instance.get();
    GameObject* container = GameStatic::ToastPool.get();
    if (container) t->gameObject()->setParent(container, true);
    t->gameObject()->setLocalScale({1, 1, 1});
    // A toast goes under the others still up, so its text never runs over
    // theirs; where there is no room for it there, the others make way.
    ToastRoom* room = container ? container->getComponent<ToastRoom>() : nullptr;
    // Gathered before any is dismissed, so the child list is not walked while toasts are being put
    // away.
    std::vector<Toast*> others;
    int32_t lane = -1;
    if (container)
        for (size_t i = 0; i < container->childCount(); ++i) {
            Toast* other = container->child(i)->getComponent<Toast>();
            if (other && other != t && other->gameObject()->activeSelf()) {
                others.push_back(other);
                lane = std::max(lane, other->_lane);
            }
        }
    int32_t lanes = 0;
    if (room && t->_rect) {
        lanes = room->place(PanelSize, !others.empty());
        t->_rect->sizeDelta = {room->panelWidth(), PanelSize.y};
    }
    // `lane` is the lowest lane in use, or -1. With two lanes, one toast in lane 0 sends the new
    // one to lane 1; if lane 1 is taken, the others are dismissed and it starts again at 0.
    // Without a room there is one lane, so any other toast makes way.
    if (lane + 1 >= std::max(lanes, 1)) {
        for (Toast* other : others) other->OnComplete();
        lane = -1;
    }
    t->_lane = lane + 1;
    t->gameObject()->setActive(true);
    t->ShowToast(info, time);
    if (RectTransform* rt = t->gameObject()->rectTransform(); rt && room && t->_rect) {
        Vec2f start = room->laneStart(t->_lane, t->_rect->sizeDelta);
        // The panel starts at PanelStart inside this object, so that offset is taken off here: for
        // a start of y -100 the object goes to 143, and 143 - 243 = -100.
        rt->anchoredPosition = {start.x - PanelStart.x, start.y - PanelStart.y};
    }
}

// `instance` still refers to the hidden toast, so a later call with `useLastToast` shows that
// object again.
void ToastManager::HideLastToast() {
    if (Toast* t = instance.get()) {
        t->gameObject()->setActive(false);
        pool.backToCache(t->gameObject());
    }
}

void registerToastTemplate(Engine& engine) {
    engine.resources().registerTemplate("Prefab/Toast", [](Engine& e, GameObject* parent) {
        GameObject* o = e.createObject("Toast", parent);
        auto* lane = o->addComponent<RectTransform>();
        lane->anchorMin = lane->anchorMax = {0.5f, 0.5f};
        // A zero-sized root at the container's centre acts as a bare origin, so its position and
        // the panel's simply add up.
        lane->sizeDelta = {0, 0};
        GameObject* panel = e.createObject("Panel", o);
        auto* rt = panel->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->sizeDelta = PanelSize;
        Image* back = panel->addComponent<Image>();
        e.resources().setSpriteBorder("Images/ui/rounded", 24, 24, 24, 24);
        back->sprite = e.resources().loadSprite("Images/ui/rounded");
        back->type = Image::Type::Sliced;
        back->pixelsPerUnitMultiplier = 1.2f; // corners meet: a pill
        back->color = Color(0.08f, 0.1f, 0.2f, 0.9f);
        back->raycastTarget = false;
        auto* textRt = e.createObject("Text", panel)->addComponent<RectTransform>();
        textRt->stretchToParent();
        // On a stretched rectangle the size is relative to the parent: 20 units less at each side
        // and 2 at top and bottom, also when ShowToast changes the panel's width.
        textRt->sizeDelta = {-40, -4};
        Text* text = textRt->gameObject()->addComponent<Text>();
        text->fontSize = 25;
        text->wrap = false; // one line, so it stays inside its lane
        text->color = Color::rgb(255, 250, 240);
        Toast* toast = o->addComponent<Toast>();
        toast->_text = text;
        toast->_rect = rt;
        return o;
    });
}

} // namespace game
