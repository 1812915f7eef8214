#pragma once
// An animation state machine: named states that sample the object over
// time, and transitions fired by triggers, booleans or the end of a state.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

struct AnimatorState {
    std::string name;
    float length = 1.f; // seconds
    bool loop = false;
    // Applies the pose at `seconds` into the state.
    std::function<void(GameObject&, float seconds)> sample;
};

struct AnimatorTransition {
    std::string from;      // empty: from any state
    std::string to;
    std::string trigger;   // fires when this trigger is set (consumed)
    std::string boolName;  // or when this boolean has boolValue
    bool boolValue = true;
    float exitTime = -1;   // or, when >= 0, once the state's normalised time reaches it

    static AnimatorTransition onTrigger(std::string from, std::string to, std::string trigger) {
        AnimatorTransition t;
        t.from = std::move(from);
        t.to = std::move(to);
        t.trigger = std::move(trigger);
        return t;
    }
    static AnimatorTransition atExit(std::string from, std::string to, float exitTime) {
        AnimatorTransition t;
        t.from = std::move(from);
        t.to = std::move(to);
        t.exitTime = exitTime;
        return t;
    }
    static AnimatorTransition onBool(std::string from, std::string to, std::string name, bool value) {
        AnimatorTransition t;
        t.from = std::move(from);
        t.to = std::move(to);
        t.boolName = std::move(name);
        t.boolValue = value;
        return t;
    }
};

struct AnimatorController {
    std::string entryState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

class Animator : public Component {
public:
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return _controller.get(); }

    void setTrigger(const std::string& name) { _triggers.insert(name); }
    void resetTrigger(const std::string& name) { _triggers.erase(name); }
    bool isTriggerSet(const std::string& name) const { return _triggers.count(name) > 0; }
    void setBool(const std::string& name, bool value) { _bools[name] = value; }
    bool getBool(const std::string& name) const;
    void play(const std::string& stateName);

    // Name of the current state of a layer (this machine has one layer, 0).
    const std::string& currentStateName(int layer = 0) const;
    bool isInState(const std::string& name) const { return currentStateName() == name; }
    // Time in the current state over its length.
    float normalizedTime() const;

    void awake() override;
    void update() override;

private:
    const AnimatorState* state(const std::string& name) const;
    void enter(const std::string& name);
    bool tryTransitions();

    std::shared_ptr<const AnimatorController> _controller;
    std::string _current;
    float _stateTime = 0;
    std::set<std::string> _triggers;
    std::map<std::string, bool> _bools;
};

} // namespace engine
