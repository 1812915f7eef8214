#pragma once
// Behaviour attached to a scene object. The engine calls the hooks below; a
// component overrides the ones it needs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/routine.h"

namespace engine {

class Time;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return _gameObject; }
    Engine& engine() const { return _gameObject->engine(); }
    const Time& time() const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return _started; }

    // Engine calls.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The per-frame calls. Those a component leaves as they are here note
    // that they are empty when first called, and the engine calls them no
    // more, so a tree of many quiet components costs only what runs. An
    // override need not call these.
    virtual void update() { _emptyHooks |= UpdateHook; }
    virtual void lateUpdate() { _emptyHooks |= LateUpdateHook; }
    virtual void fixedUpdate() { _emptyHooks |= FixedUpdateHook; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*hasFocus*/) {}

    // Timed routines owned by this component. The step runs at once and then
    // whenever the wait it returned is over. They stop when the object is
    // destroyed or deactivated.
    RoutineHandle startRoutine(RoutineStep step);
    void stopRoutine(RoutineHandle handle);

    // Delayed calls by name, on scaled time. A call registered under a name can
    // be invoked by that name alone.
    void registerCall(const std::string& name, std::function<void()> call);
    void invoke(const std::string& name, float delaySeconds);
    void invoke(const std::string& name, float delaySeconds, std::function<void()> call);
    void invokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds);
    bool isInvoking(const std::string& name) const;
    bool isInvoking() const;
    void cancelInvoke(const std::string& name);
    void cancelInvoke();

    Ref<Component> ref() { return Ref<Component>(this, _token); }
    template <class T>
    Ref<T> refAs() { return Ref<T>(static_cast<T*>(this), _token); }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false; // onEnable delivered and not yet matched by onDisable
    enum : uint8_t { UpdateHook = 1, LateUpdateHook = 2, FixedUpdateHook = 4 };
    uint8_t _emptyHooks = 0; // the per-frame calls found to be the empty ones above
    // The calls registered by name; most components have none.
    std::unique_ptr<std::map<std::string, std::function<void()>>> _calls;
    const std::function<void()>* registeredCall(const std::string& name) const; // logged when missing
    LifeToken _token = std::make_shared<const bool>(true);
};

} // namespace engine
