/*
 * Owns the object trees of scenes and switches between them. A load request ends up as a name in
 * _pending, directly from loadScene during a frame or from stepAsync once the preloading is
 * through, and applyPending hands it to activate, which tears down the old scene before building
 * the new one. Outside a frame loadScene calls activate itself. The persistent scene stands apart
 * from this and goes only in unloadAll or with the manager.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace engine {

Scene::~Scene() { destroyAll(); }

namespace {
GameObject* findActive(GameObject* o, const std::string& name) {
    // An inactive object hides its whole subtree, even active children. The search is depth first,
    // with a parent ahead of its children.
    if (!o->activeSelf()) return nullptr;
    if (o->name() == name) return o;
    for (size_t i = 0; i < o->childCount(); ++i)
        if (auto* f = findActive(o->child(i), name)) return f;
    return nullptr;
}
} // namespace

GameObject* Scene::find(const std::string& name) const {
    for (auto& r : _roots)
        if (auto* f = findActive(r.get(), name)) return f;
    return nullptr;
}

const std::vector<Vec3>* Scene::path(const std::string& name) const {
    auto it = _paths.find(name);
    return it == _paths.end() ? nullptr : &it->second;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> object) {
    object->_parent = nullptr;
    object->setSceneRecursive(this);
    _engine.treeChanged();
    _roots.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::releaseRoot(GameObject* object) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](auto& p) { return p.get() == object; });
    // Null when the object is not a root of this scene; otherwise the caller now owns it.
    if (it == _roots.end()) return nullptr;
    auto owned = std::move(*it);
    _roots.erase(it);
    _engine.treeChanged();
    return owned;
}

void Scene::destroyAll() {
    _engine.treeChanged();
    // All roots are torn down before the first is freed, so teardown code can still reach the
    // other roots.
    for (auto& r : _roots) r->teardown();
    _roots.clear();
}

void SceneManager::registerScene(const std::string& name, Builder builder, std::vector<std::string> preload) {
    registerScene(name, std::move(builder), PreloadList([list = std::move(preload)] { return list; }));
}

void SceneManager::registerScene(const std::string& name, Builder builder, PreloadList preload) {
    _registry[name] = {std::move(builder), std::move(preload)};
}

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> names;
    for (auto& [n, e] : _registry) names.push_back(n);
    return names;
}

Scene& SceneManager::persistentScene() {
    if (!_persistent) _persistent = std::make_unique<Scene>(_engine, "DontDestroyOnLoad");
    return *_persistent;
}

bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Scene", "no scene named \"" + name + "\"");
        return false;
    }
    // During a frame the running objects belong to the scene being replaced, so the switch waits.
    // A later request in the same frame overwrites the name.
    if (_engine._inFrame) _pending = name;
    else activate(name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Scene", "no scene named \"" + name + "\"");
        return nullptr;
    }
    // Replaces a load already under way, whose operation is then no longer updated.
    _async = std::make_shared<AsyncOperation>();
    _async->sceneName = name;
    const PreloadList& list = _registry[name].preload;
    _preload = list ? list() : std::vector<std::string>{};
    _preloaded = 0;
    _asyncFrames = 0;
    return _async;
}

void SceneManager::stepAsync() {
    if (!_async || !_pending.empty()) return;
    const auto& preload = _preload;
    // A few resources a frame; at least a few frames in all, so a loading
    // screen is seen to move.
    constexpr size_t PerFrame = 4;
    constexpr int MinimumFrames = 3;
    // The result is ignored, so a missing resource counts as done and cannot hold up the load.
    for (size_t n = 0; n < PerFrame && _preloaded < preload.size(); ++n) _engine.resources().preload(preload[_preloaded++]);
    ++_asyncFrames;
    float byWork = preload.empty() ? 1.f : static_cast<float>(_preloaded) / static_cast<float>(preload.size());
    float byFrames = std::min(1.f, static_cast<float>(_asyncFrames) / MinimumFrames);
    // The slower of work and frames decides. Ten resources are read as 4, 4 and 2, which gives
    // progress 0.3, 0.6 and 0.9.
    _async->progress = 0.9f * std::min(byWork, byFrames);
    if (byWork >= 1.f && byFrames >= 1.f && _async->allowSceneActivation) _pending = _async->sceneName;
}

void SceneManager::applyPending() {
    if (_pending.empty()) return;
    std::string name = std::move(_pending);
    // Emptied before activate, so a load requested by the builder is not wiped afterwards.
    _pending.clear();
    activate(name);
    // A plain load of the same scene completes the asynchronous one too; after a load of another
    // scene it carries on.
    if (_async && _async->sceneName == name) {
        _async->progress = 1.f;
        _async->isDone = true;
        _async.reset();
    }
}

void SceneManager::activate(const std::string& name) {
    auto it = _registry.find(name);
    if (it == _registry.end()) return;
    if (_active) {
        // Destroyed before the reset, so activeScene() still gives the old scene during its
        // teardown.
        _active->destroyAll();
        _active.reset();
    }
    // Between two scenes nothing waits on the store: its log goes into its file here.
    if (Prefs* prefs = _engine.prefs()) prefs->checkpoint();
    _active = std::make_unique<Scene>(_engine, name);
    _engine.treeChanged();
    Log::info("Scene", "loaded \"" + name + "\"");
    Engine::ConstructionScope scope(_engine);
    try {
        if (_beforeEachScene) _beforeEachScene();
        it->second.builder(*_active);
    } catch (const std::exception& ex) {
        // The new scene stays active with whatever was built before the exception, and loadScene
        // still returns true.
        Log::error("Scene", "building \"" + name + "\" failed: " + ex.what());
    }
}

void SceneManager::unloadAll() {
    // Both scenes are emptied before either pointer is reset, so teardown in one can still reach
    // the other. The registry is kept, so scenes can be loaded again.
    if (_active) _active->destroyAll();
    if (_persistent) _persistent->destroyAll();
    _active.reset();
    _persistent.reset();
    _engine.treeChanged();
    _async.reset();
    _pending.clear();
}

} // namespace engine
