#pragma once
// Scenes: trees of objects, registered by name and built by a function.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class Engine;
class GameObject;

class Scene {
public:
    Scene(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    Engine& engine() const { return _engine; }

    size_t rootCount() const { return _roots.size(); }
    GameObject* root(size_t i) const { return _roots[i].get(); }
    // The first active object with that name, searching the whole tree.
    GameObject* find(const std::string& name) const;

    // Named paths that objects can be tweened along (world points).
    void setPath(const std::string& name, std::vector<Vec3> points) { _paths[name] = std::move(points); }
    const std::vector<Vec3>* path(const std::string& name) const;

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;
    void adoptRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> releaseRoot(GameObject* object);
    void destroyAll();

    Engine& _engine;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
    std::map<std::string, std::vector<Vec3>> _paths;
};

// A scene load that runs over several frames.
struct AsyncOperation {
    float progress = 0;      // 0 to 1; holds at 0.9 while activation is not allowed
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string sceneName;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // The resources to read ahead, asked for when an asynchronous load begins.
    using PreloadList = std::function<std::vector<std::string>()>;

    explicit SceneManager(Engine& engine) : _engine(engine) {}

    // Registers a scene. `preload` lists resources an asynchronous load
    // reads ahead, a few per frame, so its progress moves with real work.
    void registerScene(const std::string& name, Builder builder, std::vector<std::string> preload = {});
    // The same, with a list that depends on what holds when the load begins.
    void registerScene(const std::string& name, Builder builder, PreloadList preload);
    bool hasScene(const std::string& name) const { return _registry.count(name) > 0; }
    std::vector<std::string> sceneNames() const;

    // Replaces the active scene at the end of the current frame (at once when no frame runs).
    bool loadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);

    // Called each time a scene is about to be built, before its builder
    // runs: for what every scene's objects are made with (its texts' language, say).
    void setBeforeEachScene(std::function<void()> call) { _beforeEachScene = std::move(call); }

    Scene* activeScene() const { return _active.get(); }
    // Holds the objects kept across scene loads.
    Scene& persistentScene();
    bool isLoading() const { return _async != nullptr || !_pending.empty(); }

    // Engine phases.
    void stepAsync();
    void applyPending();
    void unloadAll();

private:
    friend class Engine;
    struct Entry {
        Builder builder;
        PreloadList preload;
    };
    void activate(const std::string& name);

    Engine& _engine;
    std::map<std::string, Entry> _registry;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::string _pending;
    std::shared_ptr<AsyncOperation> _async;
    std::function<void()> _beforeEachScene;
    std::vector<std::string> _preload; // of the asynchronous load under way
    size_t _preloaded = 0;
    int _asyncFrames = 0;
};

} // namespace engine
