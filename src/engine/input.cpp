#include "engine/input.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

struct Binding {
    const char* name;
    Action action;
};

// Keys by the names SDL gives them. Tab and Enter depend on the modifiers, below.
constexpr Binding KeyBindings[] = {
    {"Up", Action::Up},       {"W", Action::Up},        {"Down", Action::Down},     {"S", Action::Down},
    {"Left", Action::Left},   {"A", Action::Left},      {"Right", Action::Right},   {"D", Action::Right},
    {"Space", Action::Confirm}, {"Keypad Enter", Action::Confirm}, {"Escape", Action::Back},
    {"AC Back", Action::Back}, {"H", Action::Hint},     {"R", Action::Shuffle},     {"P", Action::Pause},
    {"F11", Action::ToggleFullscreen},
};

// Kept apart from the keys because the names overlap: "A" is Left on a keyboard but Confirm on a
// gamepad.
constexpr Binding ButtonBindings[] = {
    {"Up", Action::Up},     {"Down", Action::Down}, {"Left", Action::Left},  {"Right", Action::Right},
    {"A", Action::Confirm}, {"B", Action::Back},    {"X", Action::Hint},     {"Y", Action::Shuffle},
    {"Start", Action::Pause},
};

// Actions that a system key repeat may fire again. Others need a fresh press, so holding Space
// confirms once.
bool repeats(Action a) {
    return a == Action::Up || a == Action::Down || a == Action::Left || a == Action::Right || a == Action::Next ||
           a == Action::Previous;
}

bool isDirection(const std::string& button) {
    return button == "Up" || button == "Down" || button == "Left" || button == "Right";
}

// Shift, Ctrl, Alt and the system key, held with another key rather than pressed for themselves.
bool isModifier(const std::string& key) {
    for (const char* side : {"Left ", "Right "})
        for (const char* name : {"Shift", "Ctrl", "Alt", "GUI"})
            if (key == std::string(side) + name) return true;
    return false;
}

} // namespace

const std::vector<std::string>& Input::gamepadButtons() {
    static const std::vector<std::string> names = {"A", "B", "X", "Y", "Start", "Up", "Down", "Left", "Right"};
    return names;
}

std::optional<Action> Input::keyAction(const InputEvent& e) const {
    bool shift = keyHeld("Left Shift") || keyHeld("Right Shift");
    bool alt = keyHeld("Left Alt") || keyHeld("Right Alt");
    std::optional<Action> a;
    if (e.key == "Tab") a = shift ? Action::Previous : Action::Next;
    else if (e.key == "Return") a = alt ? Action::ToggleFullscreen : Action::Confirm;
    else
        for (const Binding& b : KeyBindings)
            if (e.key == b.name) a = b.action;
    if (a && e.repeat && !repeats(*a)) return std::nullopt;
    return a;
}

bool Input::isKeyPress(const InputEvent& e) const { return e.repeat ? keyAction(e).has_value() : !isModifier(e.key); }

void Input::buttonActions(const std::string& button) {
    for (const Binding& b : ButtonBindings)
        if (button == b.name) fire(b.action);
}

void Input::beginFrame(double dt) {
    _pressed = _released = false;
    _keysDown.clear();
    _buttonsDown.clear();
    _typed.clear();
    _wheel = {0, 0};
    _actions.fill(false);
    // One key or button press a frame: a later one waits for the next frame,
    // so presses made close together each act, in the order they came.
    bool pressed = false;
    // A gamepad direction held down repeats, as a held key does.
    if (!_repeating.empty() && _buttonsHeld.count(_repeating)) {
        _repeatIn -= dt;
        if (_repeatIn <= 0) {
            buttonActions(_repeating);
            _repeatIn = std::max(_repeatIn + RepeatInterval, 0.0);
            pressed = true;
        }
    }
    size_t used = 0;
    for (; used < _queue.size(); ++used) {
        const InputEvent& e = _queue[used];
        bool stop = false;
        switch (e.type) {
        case InputEvent::Type::PointerDown:
            if (_released) { stop = true; break; } // a second tap in one frame waits
            _position = e.position;
            _pressed = _held = true;
            _steering = false;
            break;
        case InputEvent::Type::PointerUp:
            if (_pressed) { stop = true; break; } // the release comes a frame after the press
            _position = e.position;
            _released = _held;
            _held = false;
            break;
        case InputEvent::Type::PointerMove:
            if (_released) { stop = true; break; } // the release keeps its own position this frame
            _position = e.position;
            break;
        case InputEvent::Type::KeyDown: {
            bool press = isKeyPress(e);
            if (press && pressed) { stop = true; break; }
            pressed = pressed || press;
            if (!e.repeat) _keysDown.insert(e.key);
            std::optional<Action> a = keyAction(e); // with the modifiers held before this key
            _keysHeld.insert(e.key);
            if (a) fire(*a);
            break;
        }
        case InputEvent::Type::KeyUp: _keysHeld.erase(e.key); break;
        case InputEvent::Type::Text: _typed += e.key; break;
        case InputEvent::Type::Wheel:
            _wheel += e.wheel;
            _wheelPosition = e.position;
            _steering = false;
            break;
        case InputEvent::Type::ButtonDown:
            if (_buttonsHeld.count(e.key)) break; // already down
            if (pressed) { stop = true; break; }
            pressed = true;
            _buttonsDown.insert(e.key);
            _buttonsHeld.insert(e.key);
            buttonActions(e.key);
            if (isDirection(e.key)) {
                _repeating = e.key;
                _repeatIn = RepeatDelay;
            }
            break;
        case InputEvent::Type::ButtonUp:
            _buttonsHeld.erase(e.key);
            if (_repeating == e.key) _repeating.clear();
            break;
        }
        if (stop) break;
    }
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<long>(used));
}

} // namespace engine
