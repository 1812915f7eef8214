#pragma once
// The engine: owns time, randomness, input, the scheduler, tweens, scenes and
// resources, and runs one frame at a time when the platform asks it to.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_device.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/render_device.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace engine {

class AdmobNetwork;
class Analytics;
class Camera;
class DrawList;
class FocusNavigator;
class LumoAdsNetwork;
class Prefs;
class RenderWalker;
class UiSystem;

// Distances in from the four edges of the screen, in pixels.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const Insets&) const = default;
};

// The ad networks and the analytics service of one run (engine/ad_networks.h);
// any may be absent.
struct AdNetworks {
    AdmobNetwork* admob = nullptr;
    LumoAdsNetwork* lumo = nullptr;
    Analytics* analytics = nullptr;
};

struct EngineConfig {
    std::string assetRoot = "assets";
    uint64_t seed = 1;
    // The player touches the screen first (a browser, a phone): help for the
    // keys waits until a key or a gamepad button is used.
    bool touchFirst = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Devices and services are owned by the platform and outlive the engine.
    void setRenderDevice(RenderDevice* device) { _render = device; }
    void setAudioDevice(AudioDevice* device) { _audio = device; }
    void setServices(Services* services) { _services = services; }
    // The ad networks and the analytics service of this run (each may be absent).
    void setAdNetworks(AdNetworks networks) { _adNetworks = networks; }
    const AdNetworks& adNetworks() const { return _adNetworks; }
    bool touchFirst() const { return _config.touchFirst; }
    void setPrefs(Prefs* prefs) { _prefs = prefs; }

    RenderDevice* renderDevice() const { return _render; }
    AudioDevice* audioDevice() const { return _audio; }
    Services& services() const { return *_services; }
    // The persistent store; null when none was opened.
    Prefs* prefs() const { return _prefs; }

    Time& time() { return _time; }
    const Time& time() const { return _time; }
    // The game's random source (the deal). Seeded from the config.
    Random& random() { return _random; }
    // Randomness for looks only (particles, wobble), so effects never change the game.
    Random& cosmeticRandom() { return _cosmetic; }
    Input& input() { return _input; }
    Scheduler& scheduler() { return _scheduler; }
    TweenManager& tweens() { return _tweens; }
    SceneManager& scenes() { return _scenes; }
    Resources& resources() { return _resources; }
    UiSystem& ui() { return *_ui; }
    // Keys and gamepads on the UI's buttons.
    FocusNavigator& navigator() { return *_navigator; }

    // Objects. A new object goes under `parent`, or to the root of the active scene.
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    // Destroys at the end of the frame.
    void destroy(GameObject* object);
    void destroy(Component* component);
    // Destroys now. Never call it on the object whose component is running.
    void destroyImmediate(GameObject* object);
    // Keeps the object (a root) across scene loads.
    void dontDestroyOnLoad(GameObject* object);
    // The first active object of that name in any loaded scene.
    GameObject* find(const std::string& name) const;

    // The main camera: the first active camera found in the scenes.
    Camera* mainCamera() const;

    // One whole frame: update, render, end of frame.
    void frame(double realDelta);
    // The parts of a frame, for tools and benchmarks.
    void update(double realDelta);
    // Draws the frame into the render device (composeFrame, then presentFrame).
    void render();
    void finishFrame();

    // Walks the scene into a list of what it would draw, drawing nothing;
    // true when that differs from the frame last presented in anything one
    // could see (see DrawList::key): the screen's size, a picture, a colour,
    // a text, a clip, a corner moved by a pixel.
    bool composeFrame();
    // Makes the frame composed last the one presented: drawn into the
    // render device when `draw`, else only taken as what the screen shows.
    // Drawn over a frame the device kept, only where the two differ (see
    // DrawList::changedRegion); a frame a picture is taken of is drawn whole.
    void presentFrame(bool draw = true);
    // Real seconds until something the engine runs is due to change by
    // itself: 0 when something moves every frame (a tween under way, a
    // routine waiting for a frame or a fixed step, work posted or a scene
    // loading or starting), the time to the next seconds wait, delayed call
    // or tween that has yet to set off, or infinity when nothing is
    // scheduled. A component's per-frame call may still change what it
    // draws at any frame: the engine cannot see that ahead.
    double nextChangeIn() const;

    // Focus changes reach components inside a frame: at once during one,
    // else at the start of the next. Losing focus then commits the store, as
    // a phone's store does when the application goes to the background.
    void setApplicationFocus(bool hasFocus);
    // The same, delivered at once even between frames: for a platform that
    // stops calling frames while the application is hidden (a browser tab).
    void setApplicationFocusNow(bool hasFocus) { deliverFocus(hasFocus); }
    bool hasFocus() const { return _hasFocus; }
    // Runs an action at the start of the next frame's update, where game code
    // may do anything (load a scene, destroy objects). For callers outside a frame.
    void post(std::function<void()> action) { _posted.push_back(std::move(action)); }

    // A layer that covers the whole application (a full-screen ad, say). While
    // one is set, a frame runs only that layer's components (the UI still takes
    // the pointer: the layer's own canvas lies on top); the scenes under it stand still:
    // no scaled time passes and no routine, tween or scene load of theirs runs.
    // Real time goes on; posted actions and focus changes still arrive.
    // The part of the screen the scenes use, in pixels from the top-left: the
    // screen's safe area (clear of a phone's notch, rounded corners and home
    // bar), less the strips kept at its top and its bottom (a banner).
    // Cameras and canvases fit into it, so nothing of a scene lies under a
    // strip or outside the safe area.
    void setScreenInsets(float top, float bottom);
    // The screen's unsafe edges, in pixels, as the platform reports them.
    void setSafeInsets(Insets insets);
    const Insets& safeInsets() const { return _safe; }
    // The screen less its unsafe edges (pixels, top-left origin): where the
    // banner lies, and the scenes beside it.
    Rect safeArea() const;
    Rect viewport() const;
    // Where the scenes' canvases may draw: the whole screen but the strips.
    Rect sceneArea() const;
    // How far the viewport lies from each edge of the screen, in pixels.
    float insetTop() const;
    float insetBottom() const;
    float insetLeft() const;
    float insetRight() const;
    // What the platform says of the screen beside its size: how many pixels
    // make a point of the page (a CSS pixel), and whether it is a handheld
    // held on its side. A desktop window is never a handheld.
    void setPixelsPerPoint(float ratio) { _pixelsPerPoint = ratio > 0 ? ratio : 1.f; }
    float pixelsPerPoint() const { return _pixelsPerPoint; }
    void setHandheldLandscape(bool sideways) { _handheldLandscape = sideways; }
    bool handheldLandscape() const { return _handheldLandscape; }

    void setCover(GameObject* layer) { _cover = layer ? layer->ref() : Ref<GameObject>(); }
    GameObject* cover() const { return _cover.get(); }
    bool inFrame() const { return _inFrame; }

    // While a scope is alive, awake and enable calls are held back, so a
    // template or scene is complete before its components first run.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Engine& engine);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
    private:
        Engine& _engine;
    };

    // Internal: the lifecycle of components, called by objects.
    void componentActivated(Component& component);
    void componentDeactivated(Component& component);
    void componentRemoved(Component& component);
    // Internal: the tree changed (an object or component came, went, moved,
    // was switched on or off), so the list of live components is stale.
    void treeChanged() { ++_treeVersion; }
    // Changes with every change of the tree; what is worked out from the tree
    // alone stays good while it stays the same.
    uint64_t treeVersion() const { return _treeVersion; }

private:
    friend class SceneManager;
    // The walks of a frame over the live components.
    enum class Walk { Start, FixedUpdate, Update, LateUpdate };
    template <class Fn>
    void forEachLive(Walk walk, Fn&& fn);
    template <class Fn>
    void forEachComponent(Walk walk, Fn&& fn);
    std::vector<Ref<Component>>& liveFor(Walk walk);
    void refreshLive();
    void collect(std::vector<Ref<Component>>& out);
    void runStarts();
    void updateCover();
    void flushPendingActivations();
    void processDestroyed();
    void deliverFocus(bool hasFocus);
    void runPosted();

    EngineConfig _config;
    uint64_t _treeVersion = 1; // first, so objects torn down with the engine may still count
    Time _time;
    Random _random;
    Random _cosmetic;
    Input _input;
    Scheduler _scheduler;
    TweenManager _tweens;
    SceneManager _scenes;
    Resources _resources;
    std::unique_ptr<UiSystem> _ui;
    std::unique_ptr<RenderWalker> _walker; // made with the first frame drawn
    std::unique_ptr<DrawList> _composed;    // the frame composed last
    std::vector<int32_t> _presentedKey;     // the key of the frame presented last
    RenderDevice* _presentedOn = nullptr;   // and the device it was presented on
    std::unique_ptr<DrawList> _drawn;       // the frame last drawn into _presentedOn, if that is the one presented
    std::unique_ptr<FocusNavigator> _navigator;
    RenderDevice* _render = nullptr;
    AudioDevice* _audio = nullptr;
    Services* _services = nullptr;
    AdNetworks _adNetworks;
    std::unique_ptr<Services> _ownedServices;
    Prefs* _prefs = nullptr;
    bool _hasFocus = true;
    bool _inFrame = false;
    Ref<GameObject> _cover;
    float _insetTop = 0, _insetBottom = 0;
    Insets _safe;
    float _pixelsPerPoint = 1;
    bool _handheldLandscape = false;
    int _constructionDepth = 0;
    std::vector<Ref<Component>> _pendingActivation;
    std::vector<Ref<GameObject>> _pendingDestroy;
    std::vector<Ref<Component>> _pendingComponentDestroy;
    // The live components in walking order, collected again only when the tree changed.
    std::vector<Ref<Component>> _live;
    uint64_t _liveVersion = 0;
    // Taken from it: the components whose start is still to come, and those
    // with each per-frame call that is not known to be empty. A walk drops
    // what it finds done with, so a quiet tree costs a frame next to nothing.
    std::vector<Ref<Component>> _waitingStart, _fixedUpdaters, _updaters, _lateUpdaters;
    mutable Camera* _mainCamera = nullptr;
    mutable uint64_t _mainCameraVersion = 0;
    int _liveWalks = 0; // walks over _live in progress
    std::vector<std::function<void()>> _posted;
};

} // namespace engine
