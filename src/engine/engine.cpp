/*
 * Runs the game one frame at a time and guides components through awake, enable, start, the
 * per-frame calls, disable and destroy. An update takes in time, input and posted actions, then
 * does fixed steps, starts, updates, routines, tweens and late updates; rendering records the
 * picture and replays it into the device; finishing the frame carries out the destruction and
 * scene changes put off until then. The tree version ties these together: each change of the tree
 * raises it, and the cached component lists and main camera are rebuilt when their own version
 * lags behind. Between update and finishFrame the engine counts as inside a frame, so the two must
 * be called as a pair.
 */
#include "engine/engine.h"

#include <algorithm>

#include <typeinfo>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/focus.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render_walker.h"
#include "engine/ui.h"

namespace engine {

namespace {
// Failures inside a component never cross into the engine or other components.
template <class Fn>
void guarded(Component& c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        std::string obj = c.gameObject() ? c.gameObject()->name() : std::string("?");
        Log::error("Engine", std::string(what) + " of " + typeid(c).name() + " on \"" + obj + "\" failed: " + ex.what());
    }
}
} // namespace

// Members are built in the order engine.h declares them, so _time must stay ahead of _scheduler
// and _tweens, which take it here. The cosmetic seed is the config seed with some bits flipped:
// both sources repeat from run to run, yet start apart from each other.
Engine::Engine(EngineConfig config)
    : _config(std::move(config)),
      _random(_config.seed),
      _cosmetic(_config.seed ^ 0x5DEECE66Dull),
      _scheduler(_time),
      _tweens(_time),
      _scenes(*this),
      _resources(*this, _config.assetRoot),
      _ui(std::make_unique<UiSystem>(*this)),
      _navigator(std::make_unique<FocusNavigator>(*this)) {
    // These stand in until setServices points elsewhere, so services() can dereference its pointer
    // from the start.
    _ownedServices = std::make_unique<FixedServices>();
    _services = _ownedServices.get();
}

// Scenes are unloaded by hand while every member still exists, because removing a component calls
// into the scheduler. Tweens and scheduled work go first, so none is left for objects that are
// about to vanish.
Engine::~Engine() {
    _tweens.clear();
    _scheduler.clear();
    _scenes.unloadAll();
}

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
    if (parent) {
        // The raw pointer is taken before the move, since the parent or the scene owns the object
        // from then on; the caller's pointer owns nothing.
        std::unique_ptr<GameObject> obj(new GameObject(*this, parent->scene(), name));
        GameObject* raw = obj.get();
        parent->adopt(std::move(obj));
        return raw;
    }
    if (!_scenes.activeScene()) {
        _scenes._active = std::make_unique<Scene>(*this, "Untitled");
    }
    Scene* scene = _scenes.activeScene();
    std::unique_ptr<GameObject> obj(new GameObject(*this, scene, name));
    GameObject* raw = obj.get();
    scene->adoptRoot(std::move(obj));
    return raw;
}

// The mark makes a second call do nothing, so an object is queued once. The queue holds a ref,
// which reads as null if the object goes sooner by another path. Outside a frame the object is
// destroyed before this returns, and the caller's pointer must not be used again.
void Engine::destroy(GameObject* object) {
    if (!object || object->isDestroying()) return;
    object->markDestroying();
    _pendingDestroy.push_back(object->ref());
    if (!_inFrame) processDestroyed();
}

// Components carry no such mark and may be queued twice; processDestroyed passes over refs that
// have become null.
void Engine::destroy(Component* component) {
    if (!component) return;
    _pendingComponentDestroy.push_back(component->ref());
    if (!_inFrame) processDestroyed();
}

void Engine::destroyImmediate(GameObject* object) {
    if (!object) return;
    // Teardown comes while the owner still holds the object; only then is ownership taken out and
    // the object deleted.
    object->teardown();
    std::unique_ptr<GameObject> owned = object->releaseFromOwner();
    owned.reset();
}

// Climbs to the root first, so passing a child keeps the entire tree it belongs to.
void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent()) object = object->parent();
    Scene& keep = _scenes.persistentScene();
    if (object->scene() == &keep) return;
    std::unique_ptr<GameObject> owned = object->releaseFromOwner();
    if (owned) keep.adoptRoot(std::move(owned));
}

GameObject* Engine::find(const std::string& name) const {
    // The active scene is asked first, so its object wins over a persistent one of the same name.
    if (auto* s = _scenes.activeScene())
        if (auto* f = s->find(name)) return f;
    if (_scenes._persistent) return _scenes._persistent->find(name);
    return nullptr;
}

Camera* Engine::mainCamera() const {
    if (_mainCameraVersion == _treeVersion) return _mainCamera;
    _mainCamera = nullptr;
    // The version is noted before the search, so finding no camera is remembered too and is not
    // searched for again until the tree changes.
    _mainCameraVersion = _treeVersion;
    std::vector<Camera*> cams;
    auto scan = [&](Scene* s) {
        if (!s) return;
        for (size_t i = 0; i < s->rootCount(); ++i) s->root(i)->getComponentsInChildren(cams);
    };
    scan(_scenes.activeScene());
    scan(_scenes._persistent.get());
    for (Camera* c : cams)
        if (c->isActiveAndEnabled()) return _mainCamera = c;
    return nullptr;
}

// Lists persistent objects before those of the active scene, and a parent's components before its
// children's. An inactive or dying object cuts off its entire subtree, while a disabled component
// is left out alone: its siblings and the children below are still visited.
void Engine::collect(std::vector<Ref<Component>>& out) {
    out.clear();
    auto walk = [&](auto&& self, GameObject* o) -> void {
        if (!o->activeSelf() || o->isDestroying()) return;
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->component(i);
            if (c->enabled()) out.push_back(c->ref());
        }
        for (size_t i = 0; i < o->childCount(); ++i) self(self, o->child(i));
    };
    if (auto* p = _scenes._persistent.get())
        for (size_t i = 0; i < p->rootCount(); ++i) walk(walk, p->root(i));
    if (auto* s = _scenes.activeScene())
        for (size_t i = 0; i < s->rootCount(); ++i) walk(walk, s->root(i));
}

std::vector<Ref<Component>>& Engine::liveFor(Walk walk) {
    switch (walk) {
    case Walk::Start: return _waitingStart;
    case Walk::FixedUpdate: return _fixedUpdaters;
    case Walk::Update: return _updaters;
    case Walk::LateUpdate: return _lateUpdaters;
    }
    return _live;
}

// Each list keeps the order of _live. A component stays off a per-frame list once the bit for that
// hook is set in _emptyHooks, and off the start list once it has started.
void Engine::refreshLive() {
    collect(_live);
    _liveVersion = _treeVersion;
    _waitingStart.clear();
    _fixedUpdaters.clear();
    _updaters.clear();
    _lateUpdaters.clear();
    for (auto& r : _live) {
        Component* c = r.get();
        if (!c) continue;
        if (!c->_started) _waitingStart.push_back(r);
        if (!(c->_emptyHooks & Component::FixedUpdateHook)) _fixedUpdaters.push_back(r);
        if (!(c->_emptyHooks & Component::UpdateHook)) _updaters.push_back(r);
        if (!(c->_emptyHooks & Component::LateUpdateHook)) _lateUpdaters.push_back(r);
    }
}

template <class Fn>
void Engine::forEachLive(Walk walk, Fn&& fn) {
    if (_liveWalks > 0) { // a walk from inside a walk sees the tree as it is now
        std::vector<Ref<Component>> list;
        collect(list);
        for (auto& r : list)
            if (Component* c = r.get()) fn(*c);
        return;
    }
    // Reached only when no other walk is running, so a refresh cannot clear a vector that an outer
    // loop is still indexing.
    if (_liveVersion != _treeVersion) refreshLive();
    std::vector<Ref<Component>>& list = liveFor(walk);
    // Counts the walk in a destructor so that the count also falls when fn throws; a count left
    // above zero would send every later walk down the slow path.
    struct Walking {
        int& walks;
        explicit Walking(int& w) : walks(w) { ++walks; }
        ~Walking() { --walks; }
    } walking(_liveWalks);
    // Whether this walk has nothing more to do for a component, ever.
    auto done = [walk](const Ref<Component>& r) {
        const Component* c = r.get();
        if (!c) return true;
        switch (walk) {
        case Walk::Start: return c->_started;
        case Walk::FixedUpdate: return (c->_emptyHooks & Component::FixedUpdateHook) != 0;
        case Walk::Update: return (c->_emptyHooks & Component::UpdateHook) != 0;
        case Walk::LateUpdate: return (c->_emptyHooks & Component::LateUpdateHook) != 0;
        }
        return false;
    };
    // What changes on the way is seen by the next walk, as with a fresh list.
    bool dropSome = false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i].get()) fn(*c);
        // Asked after the call, because the call itself may finish the component off, as a start
        // does. Entries are erased only after the loop, so no index shifts: with three components
        // waiting to start, all three run, then the list is emptied and the next frame's walk has
        // nothing to do.
        dropSome = dropSome || done(list[i]);
    }
    if (dropSome) std::erase_if(list, done);
}

template <class Fn>
void Engine::forEachComponent(Walk walk, Fn&& fn) {
    forEachLive(walk, [&](Component& c) {
        // While the tree is as the list found it, all on the list are live.
        if (!c._started) return;
        if (_liveVersion != _treeVersion && !c.isActiveAndEnabled()) return;
        fn(c);
    });
}

void Engine::runStarts() {
    forEachLive(Walk::Start, [&](Component& c) {
        if (c._started || !c._awoken) return;
        if (_liveVersion != _treeVersion && !c.isActiveAndEnabled()) return;
        // Set before the call, so a walk begun inside start does not start it again, and a start
        // that throws is not retried.
        c._started = true;
        guarded(c, "start", [&] { c.start(); });
    });
}

void Engine::update(double realDelta) {
    _inFrame = true;
    _time.beginFrame(realDelta, cover() != nullptr);
    _input.beginFrame(realDelta);
    runPosted();
    _ui->processInput();
    _navigator->processInput();
    // Asked again, since posted actions and input handling may have set or lifted the cover after
    // the clock was told about it.
    if (cover()) {
        updateCover();
        return;
    }
    // A frame may owe several steps or none. With three due, the fixed updates and the scheduler's
    // fixed step alternate three times before any start or update runs.
    int steps = _time.takeFixedSteps();
    for (int s = 0; s < steps; ++s) {
        _time.beginFixedStep();
        forEachComponent(Walk::FixedUpdate, [](Component& c) { guarded(c, "fixedUpdate", [&] { c.fixedUpdate(); }); });
        _scheduler.runFixedStep();
    }
    // Starts go ahead of the update walk, so a component that starts here also gets its first
    // update in this frame. Late updates follow routines and tweens and so see what those changed.
    runStarts();
    forEachComponent(Walk::Update, [](Component& c) { guarded(c, "update", [&] { c.update(); }); });
    _scheduler.runFrame();
    _tweens.update();
    forEachComponent(Walk::LateUpdate, [](Component& c) { guarded(c, "lateUpdate", [&] { c.lateUpdate(); }); });
    _scenes.stepAsync();
}

void Engine::setScreenInsets(float top, float bottom) {
    // Only negatives are cut here. The upper limit depends on the device's size, which may change,
    // so it is applied on each read.
    _insetTop = std::max(0.f, top);
    _insetBottom = std::max(0.f, bottom);
}

void Engine::setSafeInsets(Insets insets) {
    _safe = {std::max(0.f, insets.top), std::max(0.f, insets.right), std::max(0.f, insets.bottom),
             std::max(0.f, insets.left)};
}

Rect Engine::safeArea() const {
    float w = _render ? static_cast<float>(_render->width()) : 540.f;
    float h = _render ? static_cast<float>(_render->height()) : 960.f;
    // The top and left edges are served first and the opposite ones get what remains, so no size
    // falls below zero. On a height of 100 with top 70 and bottom 50, the bottom is cut to 30 and
    // the height is 0.
    float top = std::min(_safe.top, h), bottom = std::min(_safe.bottom, h - top);
    float left = std::min(_safe.left, w), right = std::min(_safe.right, w - left);
    return {left, top, w - left - right, h - top - bottom};
}

// On a 540 by 960 screen with safe edges of 40 at the top and 20 at the bottom, the safe area is
// 900 high from y 40. A bottom strip of 50 then leaves 850 from y 40.
Rect Engine::viewport() const {
    Rect safe = safeArea();
    float top = std::min(_insetTop, safe.h), bottom = std::min(_insetBottom, safe.h - top);
    return {safe.x, safe.y + top, safe.w, safe.h - top - bottom};
}

Rect Engine::sceneArea() const {
    Rect v = viewport();
    float w = _render ? static_cast<float>(_render->width()) : 540.f;
    float h = _render ? static_cast<float>(_render->height()) : 960.f;
    // A side without a strip runs on to the screen's edge, past the safe area; a side with one
    // stops at the viewport. In the example above this gives y 0 to 890 at full width.
    float top = _insetTop > 0 ? v.y : 0, bottom = _insetBottom > 0 ? v.y + v.h : h;
    return {0, top, w, bottom - top};
}

float Engine::insetTop() const { return viewport().y; }

// Covers the unsafe edge and the strip together: 960 - 40 - 850 = 70 in that example, 20 of it the
// edge and 50 the strip.
float Engine::insetBottom() const {
    Rect v = viewport();
    return (_render ? static_cast<float>(_render->height()) : 960.f) - v.y - v.h;
}

float Engine::insetLeft() const { return viewport().x; }

float Engine::insetRight() const {
    Rect v = viewport();
    return (_render ? static_cast<float>(_render->width()) : 540.f) - v.x - v.w;
}

namespace {
// The root counts as under itself, so components on the cover object are kept as well.
bool isUnder(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
} // namespace

// Works on its own list, leaving the cached ones alone. The cover pointer is used only for
// filtering, before any component code can destroy it. The passes are separate so that all starts
// precede the first update and all updates the first late update; each pass checks again, as an
// earlier call may have disabled or destroyed a component. Those added on the way wait for the
// next frame.
void Engine::updateCover() {
    GameObject* cover = _cover.get();
    std::vector<Ref<Component>> list;
    collect(list);
    std::erase_if(list, [cover](const Ref<Component>& r) { return !r.get() || !isUnder(r.get()->gameObject(), cover); });
    for (auto& r : list) {
        Component* c = r.get();
        if (!c || c->_started || !c->_awoken || !c->isActiveAndEnabled()) continue;
        c->_started = true;
        guarded(*c, "start", [&] { c->start(); });
    }
    for (auto& r : list)
        if (Component* c = r.get(); c && c->_started && c->isActiveAndEnabled()) guarded(*c, "update", [&] { c->update(); });
    for (auto& r : list)
        if (Component* c = r.get(); c && c->_started && c->isActiveAndEnabled())
            guarded(*c, "lateUpdate", [&] { c->lateUpdate(); });
}

void Engine::render() {
    composeFrame();
    presentFrame();
}

bool Engine::composeFrame() {
    if (!_render) return false;
    if (!_walker) _walker = std::make_unique<RenderWalker>(*this);
    if (!_composed) _composed = std::make_unique<DrawList>();
    _composed->setTarget(_render);
    _walker->draw(*_composed);
    // True for a new device even when the keys match, since nothing was presented there yet.
    // Nothing is noted as presented here, so composing again without presenting compares with the
    // same old frame.
    return _presentedOn != _render || _composed->key() != _presentedKey;
}

void Engine::presentFrame(bool draw) {
    // A frame composed for another device is not presented; after a change of device, composeFrame
    // must run first.
    if (!_render || !_composed || _composed->target() != _render) return;
    if (draw) {
        // Must be read before _drawn and _presentedOn are overwritten below, as both still
        // describe the previous frame here. An empty region tells replay to draw the whole frame.
        bool over = _drawn && _presentedOn == _render && !_render->screenshotPending();
        _composed->replay(*_render, over ? _composed->changedRegion(*_drawn) : std::vector<Rect>{});
        if (!_drawn) _drawn = std::make_unique<DrawList>();
        *_drawn = *_composed;
    } else {
        _drawn.reset(); // the device's pixels are no longer the frame presented
    }
    _presentedKey = _composed->key();
    _presentedOn = _render;
}

double Engine::nextChangeIn() const {
    if (!_posted.empty() || _scenes.isLoading() || !_pendingDestroy.empty() || !_pendingComponentDestroy.empty()) return 0;
    // A stale list may hide components that have not started, so it counts as a change due at
    // once.
    if (_liveVersion != _treeVersion || !_waitingStart.empty()) return 0; // starts to run
    double next = std::min(_scheduler.nextChangeIn(), _tweens.nextChangeIn());
    // Something overdue gives a negative time, reported as 0: waits of 2.5 and 0.4 give 0.4, but
    // -0.1 gives 0.
    return next < 0 ? 0 : next;
}

// End-of-frame routines run while objects marked for destruction still exist. The frame flag falls
// last, so anything destroyed by a hook in here is queued for the next finishFrame instead of
// being processed in the middle of this one.
void Engine::finishFrame() {
    if (!cover()) _scheduler.runEndOfFrame();
    processDestroyed();
    _scenes.applyPending();
    _inFrame = false;
}

void Engine::frame(double realDelta) {
    update(realDelta);
    render();
    finishFrame();
}

void Engine::processDestroyed() {
    // The queue is moved out first because hooks may call destroy and add to it during the loop.
    // Components go before objects, while their owners are still there.
    auto components = std::move(_pendingComponentDestroy);
    _pendingComponentDestroy.clear();
    for (auto& r : components) {
        Component* c = r.get();
        if (!c) continue;
        GameObject* owner = c->gameObject();
        // The removal hooks run while the component is still attached, so they can still reach its
        // object.
        componentRemoved(*c);
        owner->detachComponent(c);
    }
    auto objects = std::move(_pendingDestroy);
    _pendingDestroy.clear();
    for (auto& r : objects)
        if (GameObject* o = r.get()) destroyImmediate(o);
}

void Engine::runPosted() {
    // An action that posts another adds to the emptied queue, so the new one waits for the next
    // frame and cannot keep this loop going.
    auto actions = std::move(_posted);
    _posted.clear();
    for (auto& a : actions) {
        try {
            a();
        } catch (const std::exception& ex) {
            Log::error("Engine", std::string("posted action failed: ") + ex.what());
        }
    }
}

void Engine::setApplicationFocus(bool hasFocus) {
    if (_inFrame) deliverFocus(hasFocus);
    else post([this, hasFocus] { deliverFocus(hasFocus); });
}

void Engine::deliverFocus(bool hasFocus) {
    // Set before the calls, so components asking hasFocus() see the new state.
    _hasFocus = hasFocus;
    std::vector<Ref<Component>> list;
    collect(list);
    for (auto& r : list)
        if (Component* c = r.get(); c && c->isActiveAndEnabled())
            guarded(*c, "onApplicationFocus", [&] { c->onApplicationFocus(hasFocus); });
    // Whatever was written without a commit (settings, counters) is kept
    // should the application never come back.
    if (!hasFocus && _prefs && _prefs->hasPendingChanges()) _prefs->commit();
    // Outside the check for pending changes and after the commit, so it runs on every loss of
    // focus when there is a store.
    if (!hasFocus && _prefs) _prefs->checkpoint();
}

Engine::ConstructionScope::ConstructionScope(Engine& engine) : _engine(engine) { ++_engine._constructionDepth; }

Engine::ConstructionScope::~ConstructionScope() {
    // Scopes nest, and only the last one to close releases the held calls. The depth is already 0
    // then, so componentActivated acts instead of queueing again.
    if (--_engine._constructionDepth == 0) _engine.flushPendingActivations();
}

void Engine::flushPendingActivations() {
    // Activations may queue more (a component adding objects in awake).
    while (!_pendingActivation.empty()) {
        // Each entry is checked again, as its object may have been switched off or destroyed while
        // the calls were held.
        auto list = std::move(_pendingActivation);
        _pendingActivation.clear();
        for (auto& r : list)
            if (Component* c = r.get(); c && c->gameObject()->activeInHierarchy() && !c->gameObject()->isDestroying())
                componentActivated(*c);
    }
}

void Engine::componentActivated(Component& c) {
    if (_constructionDepth > 0) {
        _pendingActivation.push_back(c.ref());
        return;
    }
    // Taken before awake, since c may no longer exist afterwards and a plain reference could not
    // tell.
    Ref<Component> alive = c.ref();
    if (!c._awoken) {
        c._awoken = true;
        guarded(c, "awake", [&] { c.awake(); });
        // Outside a frame, an object that destroys itself in awake is gone now.
        if (!alive) return;
    }
    // A disabled component is awoken but not enabled. If awake switched the component itself and
    // onEnable has already run, _enableCalled prevents a second call.
    if (c._enabled && !c._enableCalled && c.gameObject()->activeInHierarchy()) {
        c._enableCalled = true;
        guarded(c, "onEnable", [&] { c.onEnable(); });
    }
}

void Engine::componentDeactivated(Component& c) {
    _scheduler.stopAll(c);
    _scheduler.cancelInvoke(c, nullptr);
    // Pairs each onDisable with an earlier onEnable; a component that was never enabled gets
    // neither.
    if (c._enableCalled) {
        c._enableCalled = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
}

void Engine::componentRemoved(Component& c) {
    componentDeactivated(c);
    // A component that never awoke gets no onDestroy, and clearing the flag first keeps a repeated
    // removal from calling it twice.
    if (c._awoken) {
        c._awoken = false;
        guarded(c, "onDestroy", [&] { c.onDestroy(); });
    }
}

} // namespace engine
