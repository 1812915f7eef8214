/*
 * Lets keys and gamepads work the UI by keeping one focused button, moving or pressing it, and
 * drawing a ring around it. A frame runs through processInput: keepValid confirms or replaces the
 * focus, act applies the pressed actions, and showRing then puts the ring on whatever has the
 * focus. Whether a button can be reached is settled by a raycast at its centre, so a popup lying
 * over it takes it out of play. Raycasts cost more than flag tests, so cheaplyFine filters first,
 * and _stale tells when the focused button must be asked again. The ring is a child of the focused
 * button and lives and dies with it.
 */
#include "engine/focus.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"

namespace engine {

// ---------------------------------------------------------------- FocusRing

namespace {
// Points of a rounded rectangle `grow` units outside `r` (inside when
// negative), counter-clockwise from the bottom-right corner, the same count
// for every `grow`, so two of them make a band.
constexpr int CornerSteps = 6;

// The corner radius grows with the outline but is held to half the shorter side: a 100 by 50
// rectangle with radius 26 and grow 10 asks for 36 and gets 35. A radius that would fall below
// zero becomes 0, which stacks a corner's points on one spot yet keeps the count at 4 * 7 = 28.
void outline(const Rect& r, float radius, float grow, std::vector<Vec2f>& out) {
    out.clear();
    float x0 = r.x - grow, y0 = r.y - grow, x1 = r.x + r.w + grow, y1 = r.y + r.h + grow;
    float rad = std::max(0.f, std::min(radius + grow, std::min(x1 - x0, y1 - y0) / 2));
    const Vec2f centres[4] = {{x1 - rad, y0 + rad}, {x1 - rad, y1 - rad}, {x0 + rad, y1 - rad}, {x0 + rad, y0 + rad}};
    for (int k = 0; k < 4; ++k) {
        float start = -Pi / 2 + static_cast<float>(k) * Pi / 2;
        // Both ends of the quarter turn are included, so the straight sides are simply the gaps
        // between one corner's last point and the next corner's first.
        for (int i = 0; i <= CornerSteps; ++i) {
            float a = start + (Pi / 2) * static_cast<float>(i) / CornerSteps;
            out.push_back({centres[k].x + rad * std::cos(a), centres[k].y + rad * std::sin(a)});
        }
    }
}
} // namespace

void FocusRing::draw(UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = ctx.localRect(*rt);
    Affine2 m = ctx.canvasMatrix(*rt);
    // Measured by sending a unit vector through the matrix, which leaves out the translation. A
    // button scaled to nothing gives 0 and must return here, because the soft edge below divides
    // by this value.
    float pixelsPerUnit = m.applyVector({1, 0}).length() * ctx.scaleFactor();
    if (pixelsPerUnit <= 0 || r.w <= 0 || r.h <= 0) return;
    // The ring's bounds on the canvas tell a cover that spans it.
    Vec2f lo = m.apply({r.x, r.y}), hi = m.apply({r.x + r.w, r.y + r.h});
    Vec2f canvasSize = ctx.canvas().size();
    // Absolute values keep the test right for a mirrored button, and one canvas unit of slack
    // absorbs rounding.
    bool spansCanvas = std::fabs(hi.x - lo.x) >= canvasSize.x - 1 && std::fabs(hi.y - lo.y) >= canvasSize.y - 1;
    float base = spansCanvas ? -inset : outset;
    float radius = std::min(cornerRadius, std::min(r.w, r.h) / 2);
    float soft = 1.2f / pixelsPerUnit; // a soft pixel on both sides, so the edges do not step
    Color tint = drawColor();
    // The transparent end keeps the dark edge's own colour, so the soft rim fades in alpha without
    // drifting towards another colour.
    Color dark = edge * tint, light = band * tint, none = dark.withAlpha(0);
    struct Band {
        float from, to;
        Color inner, outer;
    };
    // Distances from the button's edge, growing outwards. With the default sizes they are 7, 10,
    // 18 and 21; for a button that spans the canvas they are -37, -34, -26 and -23, so the whole
    // ring lies inside.
    const float a = base - edgeWidth, b = base, c = base + bandWidth, d = c + edgeWidth;
    const Band bands[] = {{a - soft, a, none, dark}, {a, b, dark, dark}, {b, c, light, light},
                          {c, d, dark, dark},       {d, d + soft, dark, none}};
    std::vector<Vertex> verts;
    std::vector<int> idx;
    std::vector<Vec2f> inner, outer;
    for (const Band& band : bands) {
        outline(r, radius, band.from, inner);
        outline(r, radius, band.to, outer);
        // Bands do not share vertices: where dark meets light the same point needs two colours,
        // and sharing it would blend them across the band.
        int first = static_cast<int>(verts.size());
        int n = static_cast<int>(inner.size());
        for (int i = 0; i < n; ++i) {
            // Inner and outer points alternate, so point i of this band sits at first + 2 * i and
            // its outer partner right after it. The indices below rely on that order.
            verts.push_back({m.apply(inner[static_cast<size_t>(i)]), band.inner, {0, 0}});
            verts.push_back({m.apply(outer[static_cast<size_t>(i)]), band.outer, {0, 0}});
        }
        for (int i = 0; i < n; ++i) {
            // Wraps to close the ring: with 28 points, i = 27 joins back to point 0.
            int j = (i + 1) % n;
            int in0 = first + 2 * i, out0 = in0 + 1, in1 = first + 2 * j, out1 = in1 + 1;
            idx.insert(idx.end(), {in0, out0, out1, in0, out1, in1});
        }
    }
    ctx.triangles(0, verts, idx);
}

// ---------------------------------------------------------------- FocusNavigator

namespace {

// A rectangle's place on the screen, in pixels from the bottom-left corner,
// as the pointer sees it.
Rect screenRect(const RectTransform& rt) {
    // Without a canvas the rectangle is empty, and reachable turns down a button of no size.
    Canvas* c = rt.canvas();
    if (!c) return {};
    Rect r = rt.canvasRect();
    float k = c->scaleFactor();
    Rect area = c->screenArea();
    return {area.x + r.x * k, area.y + r.y * k, r.w * k, r.h * k};
}

// The button that takes a press landing on a graphic: the nearest one above it.
Button* buttonAbove(Graphic* g) {
    // A button that is disabled or inactive is passed over and the search goes on upwards.
    // Interactable is not looked at here; cheaplyFine has tested it for the button in question.
    for (GameObject* o = g ? g->gameObject() : nullptr; o; o = o->parent())
        if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

// The search begins at the parent, so a ScrollRect on the button's own object does not count. The
// rectTransform test lets reachable use the view's rectangle without a null check.
ScrollRect* scrollAround(const Button& b) {
    for (GameObject* o = b.gameObject()->parent(); o; o = o->parent())
        if (auto* s = o->getComponent<ScrollRect>(); s && s->isActiveAndEnabled() && o->rectTransform()) return s;
    return nullptr;
}

// An object counts as being under itself; a null object is under nothing.
bool under(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Edges that merely touch do not overlap: 0 to 10 and 10 to 20 share a length of 0.
bool overlaps(float a0, float aLen, float b0, float bLen) { return std::min(a0 + aLen, b0 + bLen) - std::max(a0, b0) > 0; }

} // namespace

// A null graphic is an answer too: it records that nothing was hit, so an empty spot is not
// raycast twice.
struct FocusNavigator::Hit {
    Vec2f point;
    Graphic* graphic;
};

// Accepts null. The rectTransform test matters beyond this method: reachable, nearest and
// focusables dereference it unchecked, so they may be given only buttons that passed here.
bool FocusNavigator::cheaplyFine(Button* b) const {
    return b && b->interactable && b->isActiveAndEnabled() && !b->gameObject()->isDestroying() &&
           !b->gameObject()->getComponent<Unfocusable>() && b->gameObject()->rectTransform();
}

// Expects a button that passed cheaplyFine. The answers in `asked` hold just while nothing on the
// screen changes, so a caller starts a fresh list for each question and does not keep it.
bool FocusNavigator::reachable(Button& b, std::vector<Hit>& asked) {
    auto hitAt = [&](Vec2f p) {
        for (const Hit& h : asked)
            if (h.point == p) return h.graphic;
        Graphic* g = _engine.ui().raycast(p);
        asked.push_back({p, g});
        return g;
    };
    Rect r = screenRect(*b.gameObject()->rectTransform());
    if (r.w <= 0 || r.h <= 0) return false;
    Vec2f p = r.center();
    if (ScrollRect* s = scrollAround(b)) {
        Rect view = screenRect(*s->gameObject()->rectTransform());
        // The clamp below goes from one pixel inside one edge to one pixel inside the other. Under
        // 2 pixels the lower bound would exceed the upper, which std::clamp does not allow.
        if (view.w < 2 || view.h < 2) return false;
        if (!view.contains(p)) {
            // Out of the view: the view must take a tap where the button would come into it.
            Vec2f q{std::clamp(p.x, view.x + 1, view.x + view.w - 1), std::clamp(p.y, view.y + 1, view.y + view.h - 1)};
            // For a view from y = 0 to 400 and a centre at y = -150, the point asked is at y = 1.
            // Buttons in one column below the view share that point and so one raycast. Any
            // graphic inside the view will do, since another button may be showing there now.
            Graphic* g = hitAt(q);
            return g && under(g->gameObject(), s->gameObject());
        }
    }
    // The hit is often a label or picture inside the button, hence the climb to its button before
    // comparing. Something lying on top leads to another button or to none.
    return buttonAbove(hitAt(p)) == &b;
}

bool FocusNavigator::isFocusable(Button* button) {
    if (!cheaplyFine(button)) return false;
    std::vector<Hit> asked;
    return reachable(*button, asked);
}

// Covers the active scene, if there is one, and then the persistent scene. This order also settles
// ties in the stable sorts of focusables and nearest.
std::vector<Button*> FocusNavigator::candidates() const {
    std::vector<Button*> all;
    auto scan = [&](Scene* s) {
        if (!s) return;
        for (size_t i = 0; i < s->rootCount(); ++i) s->root(i)->getComponentsInChildren(all);
    };
    scan(_engine.scenes().activeScene());
    scan(&_engine.scenes().persistentScene());
    std::erase_if(all, [this](Button* b) { return !cheaplyFine(b); });
    return all;
}

std::vector<Button*> FocusNavigator::focusables() {
    struct Placed {
        Button* button;
        Rect rect;
    };
    // Rectangles are taken once, so both sorts and the row test work from the same numbers.
    std::vector<Placed> placed;
    std::vector<Hit> asked; // buttons out of a view ask the same few points
    for (Button* b : candidates())
        if (reachable(*b, asked)) placed.push_back({b, screenRect(*b->gameObject()->rectTransform())});
    // Top to bottom first (y grows upwards), then rows.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.center().y > b.rect.center().y; });
    std::vector<Button*> out;
    out.reserve(placed.size());
    for (size_t i = 0; i < placed.size();) {
        // Rows are measured from their topmost button, not from neighbour to neighbour, so a
        // slowly falling staircase does not merge into one row. With a top button 60 high at y =
        // 500, one 40 high at 485 joins it (15 <= 20) and one at 475 starts a new row. The
        // reference is not to be used after the sort below, which moves the elements.
        const Placed& top = placed[i];
        size_t end = i + 1;
        while (end < placed.size() && top.rect.center().y - placed[end].rect.center().y <=
                                          0.5f * std::min(top.rect.h, placed[end].rect.h))
            ++end;
        std::stable_sort(placed.begin() + static_cast<long>(i), placed.begin() + static_cast<long>(end),
                         [](const Placed& a, const Placed& b) { return a.rect.center().x < b.rect.center().x; });
        for (size_t k = i; k < end; ++k) out.push_back(placed[k].button);
        i = end;
    }
    return out;
}

// Expects `dir` to be a unit vector along one axis. Returns null when no button lies that way, and
// act then leaves the focus where it is.
Button* FocusNavigator::nearest(Button& from, Vec2f dir) {
    Rect fr = screenRect(*from.gameObject()->rectTransform());
    Vec2f fc = fr.center();
    // The nearest by the look of the screen first; only those are asked
    // whether a tap would reach them, in that order, until one would.
    std::vector<std::pair<float, Button*>> ranked;
    for (Button* b : candidates()) {
        if (b == &from) continue;
        Rect r = screenRect(*b->gameObject()->rectTransform());
        Vec2f d = r.center() - fc;
        // Distance along the direction, with the sideways distance after it. Sideways counts
        // double in the score: going right, a button 200 along and 50 off scores 300 and loses to
        // one 280 straight ahead.
        float along = d.x * dir.x + d.y * dir.y;
        float off = std::fabs(d.x * dir.y - d.y * dir.x);
        if (along < 1) continue; // not that way (a pixel of slack for rows a little out of line)
        // Overlap across the direction lets a button through that the cone would drop. Going up
        // from a button 600 wide, one 60 wide lying 80 up and 250 aside is outside the cone but
        // still above it.
        bool inLine = dir.x != 0 ? overlaps(fr.y, fr.h, r.y, r.h) : overlaps(fr.x, fr.w, r.x, r.w);
        if (!inLine && off > along * ConeSlope) continue;
        ranked.push_back({along + 2 * off, b});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Hit> asked;
    for (const auto& [score, b] : ranked)
        if (reachable(*b, asked)) return b;
    return nullptr;
}

// Dropping an older entry for the same button before adding it keeps entries unique and the latest
// use last. Past eight, the oldest is forgotten.
void FocusNavigator::remember(Button* b) {
    if (!b) return;
    std::erase_if(_earlier, [b](const Ref<Button>& r) { return !r.get() || r.get() == b; });
    _earlier.push_back(b->refAs<Button>());
    constexpr size_t Kept = 8;
    if (_earlier.size() > Kept) _earlier.erase(_earlier.begin());
}

// The new button leaves the history before the old one enters it, so fallback will not later
// return to a stale entry for it. Reachability is not tested here; _stale hands that to the next
// keepValid.
void FocusNavigator::focus(Button* button) {
    Button* now = _focused.get();
    if (now == button) return;
    if (button) std::erase_if(_earlier, [button](const Ref<Button>& r) { return r.get() == button; });
    remember(now);
    _focused = button ? button->refAs<Button>() : Ref<Button>();
    _stale = true;
}

void FocusNavigator::prefer(Button* button) { _preferred = button ? button->refAs<Button>() : Ref<Button>(); }

// The ring goes at once rather than at the next processInput. The focus itself is kept, and is
// asked again after enabling because _stale stays set meanwhile.
void FocusNavigator::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    _stale = true;
    if (!enabled) hideRing();
}

// Tries the history, then the preferred button, then, while steering, the first in reading order.
// Walking backwards makes erasing at i harmless to the indices still to come. Live buttons that
// cannot be reached now stay in the history for a later call.
Button* FocusNavigator::fallback(bool steering) {
    // The latest button that had the focus and can be reached again.
    for (size_t i = _earlier.size(); i-- > 0;) {
        Button* b = _earlier[i].get();
        if (!b) {
            _earlier.erase(_earlier.begin() + static_cast<long>(i));
            continue;
        }
        if (isFocusable(b)) {
            _earlier.erase(_earlier.begin() + static_cast<long>(i));
            return b;
        }
    }
    if (Button* p = _preferred.get(); p && isFocusable(p)) return p;
    if (!steering) return nullptr; // the first in reading order waits until the player steers
    std::vector<Button*> all = focusables();
    return all.empty() ? nullptr : all.front();
}

void FocusNavigator::keepValid(bool steering) {
    if (_treeVersion != _engine.treeVersion()) {
        _treeVersion = _engine.treeVersion();
        _stale = true;
    }
    Button* f = _focused.get();
    // The flag test runs on each call, the raycast just when something may have changed.
    bool fine = cheaplyFine(f);
    if (fine && _stale) fine = isFocusable(f);
    // With no focus and nothing changed, a new search would find what the last one did, so it is
    // skipped.
    if (fine || (!f && !_stale)) {
        _stale = false;
        return;
    }
    _stale = false;
    if (f && !f->gameObject()->isDestroying()) remember(f); // back to it once it can be reached again
    Button* next = fallback(steering);
    _focused = next ? next->refAs<Button>() : Ref<Button>();
}

// Confirm comes first and ends the method: its listeners may destroy the button or move the focus,
// so nothing here touches either afterwards.
void FocusNavigator::act(Input& in) {
    Button* f = _focused.get();
    if (!f) return;
    if (in.actionPressed(Action::Confirm)) {
        f->click(); // the same listeners, in the same order, as a tap's release
        return;
    }
    // Reading order needs a raycast for many buttons, so it is built on the first Tab press and
    // then reused. The separate flag keeps an empty result from being built again.
    std::vector<Button*> all;
    bool listed = false;
    auto list = [&]() -> const std::vector<Button*>& {
        if (!listed) all = focusables();
        listed = true;
        return all;
    };
    const struct {
        Action action;
        Vec2f direction;
    } moves[] = {{Action::Up, {0, 1}}, {Action::Down, {0, -1}}, {Action::Left, {-1, 0}}, {Action::Right, {1, 0}}};
    for (const auto& mv : moves) {
        // The focus is read again for each direction, so Up and Right in one frame make two steps,
        // the second from where the first ended.
        if (!in.actionPressed(mv.action) || !(f = _focused.get())) continue;
        // Written directly rather than through focus(), so buttons the player steers away from do
        // not enter the history.
        if (Button* n = nearest(*f, mv.direction)) _focused = n->refAs<Button>();
    }
    for (Action a : {Action::Next, Action::Previous}) {
        if (!in.actionPressed(a) || list().empty()) continue;
        const std::vector<Button*>& order = list();
        auto n = static_cast<long>(order.size());
        auto at = std::find(order.begin(), order.end(), _focused.get());
        long i = at == order.end() ? -1 : at - order.begin();
        // With five buttons, Next from 4 gives 0 and Previous from 0 gives 4. A focus missing from
        // the list has i = -1, which sends Next to 0 and Previous to 4.
        long next = a == Action::Next ? (i + 1) % n : (i < 0 ? n - 1 : (i - 1 + n) % n);
        _focused = order[static_cast<size_t>(next)]->refAs<Button>();
    }
}

void FocusNavigator::reveal(Button& button) {
    RectTransform* brt = button.gameObject()->rectTransform();
    if (!brt) return;
    // How far the content must move along one axis. In a view from 0 to 400, a button from -10 to
    // 50 gives 34 and one from 370 to 430 gives -54. The low edge is tested first and wins when
    // both stick out.
    auto shift = [](float vMin, float vLen, float rMin, float rLen) {
        constexpr float m = ScrollMargin;
        if (rMin - m < vMin) return vMin - (rMin - m);
        if (rMin + rLen + m > vMin + vLen) return (vMin + vLen) - (rMin + rLen + m);
        return 0.f;
    };
    // Goes from the innermost view outwards and reads the rectangles anew each time, as scrolling
    // an inner view has moved the button.
    for (GameObject* o = button.gameObject()->parent(); o; o = o->parent()) {
        auto* s = o->getComponent<ScrollRect>();
        if (!s || !s->isActiveAndEnabled() || !s->content || !o->rectTransform()) continue;
        Rect view = o->rectTransform()->canvasRect(), content = s->content->canvasRect(), r = brt->canvasRect();
        if (s->horizontal && content.w > view.w)
            if (float dx = shift(view.x, view.w, r.x, r.w); dx != 0)
                s->setHorizontalNormalizedPosition((view.x - (content.x + dx)) / (content.w - view.w));
        // The position is the share of the surplus lying below the view. View 0 to 400, content
        // 1000 high from -300, button at -50: dy is 74 and the result 226 / 600, about 0.38. The
        // margin can push it slightly past 0 or 1 at the content's ends. Content no larger than
        // the view is left alone, which also keeps the divisor positive.
        if (s->vertical && content.h > view.h)
            if (float dy = shift(view.y, view.h, r.y, r.h); dy != 0)
                s->setVerticalNormalizedPosition((view.y - (content.y + dy)) / (content.h - view.h));
    }
}

void FocusNavigator::showRing() {
    Button* f = _focused.get();
    if (!f) {
        hideRing();
        return;
    }
    GameObject* host = f->gameObject();
    // Reveals once per button, so the player can scroll it away afterwards without being pulled
    // back each frame.
    if (_shownOn.get() != f) {
        reveal(*f);
        _shownOn = f->refAs<Button>();
    }
    GameObject* ring = _ring.get();
    if (!ring) {
        ring = _engine.createObject(RingName, host);
        ring->addComponent<RectTransform>()->stretchToParent();
        ring->addComponent<FocusRing>();
        _ring = ring->ref();
    } else if (ring->parent() != host) {
        // False keeps the local values, so the ring stretches over its new button instead of
        // holding its old place.
        ring->setParent(host, false);
    }
    // Over the button's label and pictures.
    if (host->child(host->childCount() - 1) != ring) ring->setAsLastSibling();
    if (!ring->activeSelf()) ring->setActive(true);
    _shown = true;
}

// The ring object is kept for reuse. Clearing _shownOn makes the next showRing scroll to the
// button again.
void FocusNavigator::hideRing() {
    if (GameObject* ring = _ring.get(); ring && ring->activeSelf()) ring->setActive(false);
    _shown = false;
    _shownOn = {};
}

void FocusNavigator::processInput() {
    Input& in = _engine.input();
    bool typing = _engine.ui().focusedField() != nullptr;
    bool typed = typing || _fieldWasFocused; // Enter that ends an entry is the field's
    _fieldWasFocused = typing;
    if (!_enabled || typed) {
        hideRing();
        _wasSteering = false;
        return;
    }
    bool steering = in.steering();
    bool asked = false;
    for (Action a : {Action::Up, Action::Down, Action::Left, Action::Right, Action::Next, Action::Previous, Action::Confirm})
        asked = asked || in.actionPressed(a);
    // Moving an object does not change the tree version, so a press or the start of steering also
    // forces a new raycast.
    if (asked || (steering && !_wasSteering)) _stale = true;
    _wasSteering = steering;
    keepValid(steering);
    if (!steering) {
        hideRing();
        return;
    }
    // The first press only shows where the focus is; later ones move or press it.
    if (_shown) act(in);
    // Runs after act, so the ring reaches the new button in the same frame.
    showRing();
}

} // namespace engine
