/*
 * Passes a component's requests on to the engine and its scheduler, and keeps the named calls that
 * can be invoked later. Whatever goes through engine() needs the component to be on an object,
 * since the engine is reached through _gameObject. setEnabled calls onDisable only to match an
 * onEnable already delivered.
 */
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

const Time& Component::time() const { return engine().time(); }

void Component::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (_gameObject) engine().treeChanged();
    if (!_gameObject || !_gameObject->activeInHierarchy()) return;
    if (enabled) {
        engine().componentActivated(*this);
    } else if (_enableCalled) {
        // Cleared before the hook runs, so that a component enabled again from inside onDisable no
        // longer counts as having had its onEnable.
        _enableCalled = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy() && !_gameObject->isDestroying();
}

// Returns 0 when nothing was started, either without an object or on an inactive one. The
// component's own enabled flag is not checked.
RoutineHandle Component::startRoutine(RoutineStep step) {
    if (!_gameObject || !_gameObject->activeInHierarchy()) {
        Log::warn("Routine", "not started: object \"" + (_gameObject ? _gameObject->name() : std::string()) +
                                 "\" is inactive");
        return 0;
    }
    return engine().scheduler().start(*this, std::move(step));
}

void Component::stopRoutine(RoutineHandle handle) { engine().scheduler().stop(handle); }

void Component::registerCall(const std::string& name, std::function<void()> call) {
    if (!_calls) _calls = std::make_unique<std::map<std::string, std::function<void()>>>();
    (*_calls)[name] = std::move(call);
}

const std::function<void()>* Component::registeredCall(const std::string& name) const {
    if (_calls)
        if (auto it = _calls->find(name); it != _calls->end()) return &it->second;
    Log::warn("Invoke", "no call named \"" + name + "\"");
    return nullptr;
}

// The registered function is copied into the pending call, so registering the name again later
// leaves this one as it was.
void Component::invoke(const std::string& name, float delaySeconds) {
    if (const auto* call = registeredCall(name)) invoke(name, delaySeconds, *call);
}

void Component::invoke(const std::string& name, float delaySeconds, std::function<void()> call) {
    engine().scheduler().invoke(*this, name, delaySeconds, -1, std::move(call));
}

void Component::invokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds) {
    // A repeat of zero or less becomes 0.0001 seconds, which keeps it positive; the one-shot
    // invoke passes -1 instead.
    if (const auto* call = registeredCall(name))
        engine().scheduler().invoke(*this, name, delaySeconds, repeatSeconds > 0 ? repeatSeconds : 1e-4, *call);
}

bool Component::isInvoking(const std::string& name) const { return engine().scheduler().isInvoking(*this, &name); }
bool Component::isInvoking() const { return engine().scheduler().isInvoking(*this, nullptr); }
void Component::cancelInvoke(const std::string& name) { engine().scheduler().cancelInvoke(*this, &name); }
void Component::cancelInvoke() { engine().scheduler().cancelInvoke(*this, nullptr); }

} // namespace engine
