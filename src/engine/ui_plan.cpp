// The frame's plan: the root canvases, what each one's tree draws and where,
// and the walk that draws it.
#include "engine/ui.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui_layout.h"

namespace engine {

namespace {
void collectCanvases(Scene* s, std::vector<Canvas*>& out) {
    if (!s) return;
    for (size_t i = 0; i < s->rootCount(); ++i) s->root(i)->getComponentsInChildren(out);
}
} // namespace

std::vector<Canvas*> sortedCanvases(Engine& engine) {
    std::vector<Canvas*> roots = engine.ui().rootCanvases();
    // Sorting orders are plain fields, read afresh every time.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

const std::vector<Canvas*>& UiSystem::rootCanvases() {
    if (_rootCanvasesVersion == _engine.treeVersion()) return _rootCanvases;
    _rootCanvasesVersion = _engine.treeVersion();
    Engine& engine = _engine;
    std::vector<Canvas*> all;
    collectCanvases(engine.scenes().activeScene(), all);
    std::vector<Canvas*> roots;
    for (Canvas* c : all) {
        if (!c->isActiveAndEnabled()) continue;
        GameObject* p = c->gameObject()->parent();
        if (p && p->getComponentInParent<Canvas>()) continue; // nested canvases draw with their parent
        roots.push_back(c);
    }
    std::vector<Canvas*> persistent;
    collectCanvases(&engine.scenes().persistentScene(), persistent);
    for (Canvas* c : persistent)
        if (c->isActiveAndEnabled() && !(c->gameObject()->parent() && c->gameObject()->parent()->getComponentInParent<Canvas>()))
            roots.push_back(c);
    _rootCanvases = std::move(roots);
    return _rootCanvases;
}

// What a root canvas's tree draws: its active objects in drawing order with
// the components the walk looks at, found once for as long as the tree stays
// as it is; and, worked out each frame, where each rectangle lies and what
// part of the canvas each object's subtree draws on.
struct CanvasPlan {
    static constexpr uint32_t NoParent = UINT32_MAX;
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        const Canvas* canvas = nullptr; // a canvas on this object
        CanvasGroup* group = nullptr;
        ScrollRect* scroll = nullptr;
        uint32_t parent = NoParent;
        uint32_t end = 0; // one past the last node of its subtree
        uint32_t firstGraphic = 0, graphicCount = 0;
    };
    // A part of the canvas in canvas units; `unknown` when some graphic in it cannot tell.
    struct Box {
        bool unknown = false, any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        void add(const Rect& r) {
            if (!(r.w >= 0 && r.h >= 0 && r.x == r.x && r.y == r.y)) { // not a number: no telling
                unknown = true;
                return;
            }
            add(r.x, r.y, r.x + r.w, r.y + r.h);
        }
        void add(const Box& b) {
            unknown = unknown || b.unknown;
            if (b.any) add(b.x0, b.y0, b.x1, b.y1);
        }
        void add(float ax, float ay, float bx, float by) {
            if (!any) { x0 = ax; y0 = ay; x1 = bx; y1 = by; any = true; return; }
            x0 = std::min(x0, ax); y0 = std::min(y0, ay);
            x1 = std::max(x1, bx); y1 = std::max(y1, by);
        }
    };

    const Canvas* canvas = nullptr;
    uint64_t version = 0; // of the tree it was made from
    std::vector<Node> nodes; // each object before its children
    std::vector<Graphic*> graphics;
    std::vector<LaidOut> laid; // where each rectangle lies this frame
    std::vector<Box> own, subtree; // an object's graphics; them and all below
};

namespace {
void addToPlan(CanvasPlan& plan, GameObject* o, uint32_t parent) {
    if (!o->activeSelf()) return;
    CanvasPlan::Node n;
    n.object = o;
    n.parent = parent;
    n.firstGraphic = static_cast<uint32_t>(plan.graphics.size());
    // The first of each kind, as getComponent finds them.
    for (size_t i = 0; i < o->componentCount(); ++i) {
        Component* c = o->component(i);
        if (auto* g = dynamic_cast<Graphic*>(c)) plan.graphics.push_back(g);
        else if (!n.rect && (n.rect = dynamic_cast<RectTransform*>(c))) {}
        else if (!n.canvas && (n.canvas = dynamic_cast<Canvas*>(c))) {}
        else if (!n.group && (n.group = dynamic_cast<CanvasGroup*>(c))) {}
        else if (!n.scroll && (n.scroll = dynamic_cast<ScrollRect*>(c))) {}
    }
    n.graphicCount = static_cast<uint32_t>(plan.graphics.size()) - n.firstGraphic;
    auto index = static_cast<uint32_t>(plan.nodes.size());
    plan.nodes.push_back(n);
    for (size_t i = 0; i < o->childCount(); ++i) addToPlan(plan, o->child(i), index);
    plan.nodes[index].end = static_cast<uint32_t>(plan.nodes.size());
}
} // namespace

UiSystem::UiSystem(Engine& engine) : _engine(engine) {}
UiSystem::~UiSystem() = default;

CanvasPlan& UiSystem::plan(const Canvas& canvas) {
    if (_plansVersion != _engine.treeVersion()) {
        _plans.clear();
        _plansVersion = _engine.treeVersion();
    }
    for (auto& p : _plans)
        if (p->canvas == &canvas) return *p;
    auto p = std::make_unique<CanvasPlan>();
    p->canvas = &canvas;
    p->version = _plansVersion;
    addToPlan(*p, canvas.gameObject(), CanvasPlan::NoParent);
    _plans.push_back(std::move(p));
    return *_plans.back();
}

namespace {
Rect boundsOf(const LaidOut& l) { return transformedBounds(l.local, l.matrix); }

// A hint that the walk reads an object soon: its first two cache lines.
inline void readSoon(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
#else
    (void)p;
#endif
}
constexpr size_t ReadAhead = 6;

struct DrawWalk {
    Engine& engine;
    UiDrawContext& ctx;
    RenderDevice& device;
    CanvasPlan& plan;
    Rect unclipped;
    float screenH, scale;
    Rect area;
    std::vector<float> groups; // the fades of the objects above, outermost first
    bool clipping = false;
    Rect current{};

    void setLayoutFor(const CanvasPlan::Node& n, const LaidOut& here) {
        if (n.rect && here.rect) ctx.setLayout(n.rect, here.matrix, here.local);
        else ctx.setLayout(nullptr, {}, {});
    }

    // Where every rectangle lies this frame and what part of the canvas each
    // object draws on, from the canvas down; then what each subtree draws
    // on, from the leaves up.
    void layOutAll(const LaidOut& above) {
        size_t count = plan.nodes.size();
        plan.laid.resize(count);
        plan.own.assign(count, {});
        for (size_t i = 0; i < count; ++i) {
            if (i + ReadAhead < count) {
                // The objects lie scattered in memory: ask for those a few nodes on early.
                const CanvasPlan::Node& ahead = plan.nodes[i + ReadAhead];
                readSoon(ahead.object);
                readSoon(ahead.rect);
                if (ahead.graphicCount) readSoon(plan.graphics[ahead.firstGraphic]);
            }
            const CanvasPlan::Node& n = plan.nodes[i];
            const LaidOut& parent = n.parent == CanvasPlan::NoParent ? above : plan.laid[n.parent];
            plan.laid[i] = n.rect ? layOut(*n.object, *n.rect, n.canvas, parent) : LaidOut{};
            CanvasPlan::Box& own = plan.own[i];
            for (uint32_t j = 0; j < n.graphicCount; ++j) {
                Graphic* g = plan.graphics[n.firstGraphic + j];
                if (!g->enabled()) continue;
                setLayoutFor(n, plan.laid[i]);
                DrawnExtent e;
                try {
                    e = g->drawnExtent(ctx);
                } catch (const std::exception&) {
                    e = {}; // its drawing reports the failure
                }
                if (!e.known) own.unknown = true;
                else if (!e.empty) own.add(transformedBounds(e.area, plan.laid[i].matrix));
            }
        }
        plan.subtree = plan.own;
        for (size_t i = count; i-- > 1;) {
            uint32_t parent = plan.nodes[i].parent;
            if (parent != CanvasPlan::NoParent) plan.subtree[parent].add(plan.subtree[i]);
        }
    }

    Rect deviceClip(Rect clip, bool clipped) const {
        return clipped ? Rect{clip.x, screenH - clip.y - clip.h, clip.w, clip.h} : unclipped;
    }

    // Whether nothing of a box can show: it draws nothing, or lies wholly
    // outside the clip with a pixel to spare beyond the per-shape test.
    bool hidden(const CanvasPlan::Box& b, Rect clip) const {
        if (b.unknown) return false;
        if (!b.any) return true;
        Vec2f p = ctx.toDevice({b.x0, b.y0}), q = ctx.toDevice({b.x1, b.y1});
        return ctx.outside(clip, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y),
                           UiDrawContext::Slack + 1.f);
    }

    void draw(Graphic& g, Rect clip, bool clipped, const CanvasPlan::Node& n, const LaidOut& here) {
        if (clipped != clipping || (clipped && !(clip == current))) {
            Rect c = deviceClip(clip, clipped);
            device.setClip(c);
            ctx.setClip(c);
            clipping = clipped;
            current = clip;
        }
        // Multiplied from the graphic's own object outwards.
        ctx.alpha = 1.f;
        for (size_t i = groups.size(); i-- > 0;) ctx.alpha *= groups[i];
        if (ctx.alpha <= 0) return;
        setLayoutFor(n, here);
        try {
            g.draw(ctx);
        } catch (const std::exception& ex) {
            Log::error("UI", "drawing \"" + g.gameObject()->name() + "\" failed: " + ex.what());
        }
    }

    // In drawing order, as the pointer's walk: an object's graphics, then its
    // children; a subtree that cannot show is passed over whole.
    void walk(uint32_t i, Rect clip, bool clipped) {
        if (engine.treeVersion() != plan.version) return; // drawing never changes the tree; should it, stop
        const CanvasPlan::Node& n = plan.nodes[i];
        Rect dclip = deviceClip(clip, clipped);
        if (hidden(plan.subtree[i], dclip)) return;
        const LaidOut& here = plan.laid[i];
        if (n.group) groups.push_back(n.group->alpha);
        if (!hidden(plan.own[i], dclip))
            for (uint32_t j = 0; j < n.graphicCount; ++j)
                if (Graphic* g = plan.graphics[n.firstGraphic + j]; g->enabled()) draw(*g, clip, clipped, n, here);
        if (n.scroll && n.scroll->enabled() && n.rect) {
            Rect r = boundsOf(here);
            Rect screen{area.x + r.x * scale, area.y + r.y * scale, r.w * scale, r.h * scale}; // bottom-left origin
            clipTo(screen, clip, clipped);
        }
        for (uint32_t c = i + 1; c < n.end; c = plan.nodes[c].end) walk(c, clip, clipped);
        if (n.group) groups.pop_back();
    }
};
} // namespace

void drawCanvas(Engine& engine, RenderDevice& device, Canvas& canvas) {
    UiDrawContext ctx(engine, device, canvas);
    float screenH = static_cast<float>(device.height());
    // Device clips are top-left based. A canvas in the viewport never draws
    // over the banner's strips; what it stretches past the safe area (a
    // popup's dimming) still shows over the unsafe edges.
    Rect area = canvas.screenArea();
    Rect drawn = canvas.fullScreen ? Rect{0, 0, static_cast<float>(device.width()), screenH}
                 : canvas.overStrips ? Rect{area.x, screenH - area.y - area.h, area.w, area.h}
                                     : engine.sceneArea();
    Rect unclipped = drawn.h < screenH || drawn.w < static_cast<float>(device.width()) ? drawn : Rect{0, 0, -1, -1};
    device.setClip(unclipped);
    ctx.setClip(unclipped);
    CanvasPlan& plan = engine.ui().plan(canvas);
    DrawWalk w{engine, ctx, device, plan, unclipped, screenH, canvas.scaleFactor(), area, {}, false, Rect{}};
    // Fades above the canvas count too.
    GameObject* root = canvas.gameObject();
    for (GameObject* o = root->parent(); o; o = o->parent())
        if (auto* group = o->getComponent<CanvasGroup>()) w.groups.insert(w.groups.begin(), group->alpha);
    // A canvas under another rectangle lies where that one puts it.
    LaidOut above;
    if (GameObject* p = root->parent(); p && p->rectTransform()) above = layOutOf(*p->rectTransform());
    if (!plan.nodes.empty()) {
        w.layOutAll(above);
        w.walk(0, Rect{}, false);
    }
    device.setClip(Rect{0, 0, -1, -1});
}

} // namespace engine
