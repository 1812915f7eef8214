/*
 * Runs a state machine that poses its game object. Each update adds the frame time to the current
 * state's clock, lets transitions switch state, then samples the resulting state at that clock.
 * Every switch goes through enter(), which restarts the clock and applies the first pose at once.
 * Triggers and booleans live in the animator, not the controller, so they survive a controller
 * change.
 */
#include "engine/animator.h"

#include <cmath>

#include "engine/time.h"

namespace engine {

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _current.clear();
    if (_controller) enter(_controller->entryState);
}

bool Animator::getBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

const AnimatorState* Animator::state(const std::string& name) const {
    if (!_controller) return nullptr;
    for (auto& s : _controller->states)
        if (s.name == name) return &s;
    return nullptr;
}

// An unknown name leaves the current state and its clock untouched. The object check allows a
// state to be entered before the component is attached.
void Animator::enter(const std::string& name) {
    if (!state(name)) return;
    _current = name;
    _stateTime = 0;
    if (const AnimatorState* s = state(name); s && s->sample && gameObject()) s->sample(*gameObject(), 0);
}

void Animator::play(const std::string& name) { enter(name); }

const std::string& Animator::currentStateName(int) const { return _current; }

float Animator::normalizedTime() const {
    const AnimatorState* s = state(_current);
    // Looping time isn't wrapped here: 5 seconds into a 2 second state gives 2.5. No state or a
    // zero length counts as finished, 1.
    return s && s->length > 0 ? _stateTime / s->length : 1.f;
}

void Animator::awake() {
    // A state already entered, by setController() or play(), is kept.
    if (_controller && _current.empty()) enter(_controller->entryState);
}

bool Animator::tryTransitions() {
    if (!_controller) return false;
    // List order is priority: the first transition that fires wins.
    for (auto& t : _controller->transitions) {
        if (!t.from.empty() && t.from != _current) continue;
        // Without this skip, an any-state transition whose boolean stays true would restart its
        // own target on every pass. A trigger may still restart it.
        if (t.from.empty() && t.to == _current && t.trigger.empty()) continue;
        bool fire = false;
        if (!t.trigger.empty()) {
            if (_triggers.count(t.trigger)) {
                _triggers.erase(t.trigger);
                fire = true;
            }
        } else if (!t.boolName.empty()) {
            fire = getBool(t.boolName) == t.boolValue;
        } else if (t.exitTime >= 0) {
            fire = normalizedTime() >= t.exitTime;
        }
        if (fire) {
            enter(t.to);
            return true;
        }
    }
    return false;
}

void Animator::update() {
    if (!_controller) return;
    _stateTime += time().deltaTime();
    // A few transitions a frame at most, so a loop of instant states cannot hang.
    for (int i = 0; i < 4 && tryTransitions(); ++i) {}
    const AnimatorState* s = state(_current);
    if (!s || !s->sample) return;
    float t = _stateTime;
    // At 5 seconds, a looping 2 second state samples at 1, while a non-looping one holds its end
    // pose at 2.
    if (s->loop && s->length > 0) t = std::fmod(t, s->length);
    else if (t > s->length) t = s->length;
    s->sample(*gameObject(), t);
}

} // namespace engine
