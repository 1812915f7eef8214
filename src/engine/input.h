#pragma once
// Pointer, key and gamepad state for the current frame. The backend (or a
// script) queues events; the engine turns them into per-frame state at frame
// start.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct InputEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text, Wheel, ButtonDown, ButtonUp };
    Type type;
    Vec2f position; // screen pixels, bottom-left origin (y up)
    // Key name ("Escape", "Return", "Backspace", "A", ...), gamepad button name
    // ("A", "B", "X", "Y", "Start", "Up", "Down", "Left", "Right") or typed text.
    std::string key;
    // Wheel notches: x to the right, y away from the user (up); fractions from touchpads.
    Vec2f wheel{0, 0};
    bool repeat = false; // a key held down, sent again by the system
};

// What the player asks for with a key or a gamepad button, whichever they hold.
enum class Action {
    Up, Down, Left, Right, // arrows, WASD, the D-pad or the left stick
    Next, Previous,        // Tab, Shift+Tab
    Confirm,               // Enter, Space, gamepad A
    Back,                  // Escape, gamepad B
    Hint,                  // H, gamepad X
    Shuffle,               // R, gamepad Y
    Pause,                 // P, gamepad Start
    ToggleFullscreen,      // F11, Alt+Enter
};
constexpr int ActionCount = static_cast<int>(Action::ToggleFullscreen) + 1;

class Input {
public:
    // A held gamepad direction repeats after this long, then at this interval.
    static constexpr double RepeatDelay = 0.4;
    static constexpr double RepeatInterval = 0.1;

    void push(InputEvent event) { _queue.push_back(std::move(event)); }
    void pointerDown(Vec2f p) { push({InputEvent::Type::PointerDown, p, {}}); }
    void pointerUp(Vec2f p) { push({InputEvent::Type::PointerUp, p, {}}); }
    void pointerMove(Vec2f p) { push({InputEvent::Type::PointerMove, p, {}}); }
    void keyDown(const std::string& k, bool repeat = false) { push({InputEvent::Type::KeyDown, {}, k, {0, 0}, repeat}); }
    void keyUp(const std::string& k) { push({InputEvent::Type::KeyUp, {}, k}); }
    void text(const std::string& t) { push({InputEvent::Type::Text, {}, t}); }
    // The wheel turned by `notches` with the pointer at `p`.
    void wheel(Vec2f p, Vec2f notches) { push({InputEvent::Type::Wheel, p, {}, notches}); }
    void buttonDown(const std::string& b) { push({InputEvent::Type::ButtonDown, {}, b}); }
    void buttonUp(const std::string& b) { push({InputEvent::Type::ButtonUp, {}, b}); }

    // Per-frame state.
    bool pointerPressedThisFrame() const { return _pressed; }
    bool pointerReleasedThisFrame() const { return _released; }
    bool pointerHeld() const { return _held; }
    // Where the pointer is, in screen pixels from the bottom-left corner.
    Vec2f pointerPosition() const { return _position; }
    // Pressed this frame (a system repeat of a held key does not count).
    bool keyPressed(const std::string& key) const { return _keysDown.count(key) > 0; }
    bool keyHeld(const std::string& key) const { return _keysHeld.count(key) > 0; }
    const std::string& typedText() const { return _typed; }
    // Wheel notches turned this frame (zero when the wheel was still), and
    // where the pointer was when it last turned.
    Vec2f wheelDelta() const { return _wheel; }
    Vec2f wheelPosition() const { return _wheelPosition; }
    bool buttonPressed(const std::string& button) const { return _buttonsDown.count(button) > 0; }
    bool buttonHeld(const std::string& button) const { return _buttonsHeld.count(button) > 0; }

    // Whether the action was asked for this frame. Directions and Tab also
    // fire again while their key or gamepad button is held.
    bool actionPressed(Action a) const { return _actions[static_cast<size_t>(a)]; }
    // Whether the player is steering with keys or a gamepad: set by a key or
    // button that asks for an action, cleared by a press of the pointer or the wheel.
    bool steering() const { return _steering; }
    // Whether a key or a gamepad button has asked for an action in this run.
    bool keysUsed() const { return _keysUsed; }
    // The gamepad buttons the game knows, by the names events and scripts use.
    static const std::vector<std::string>& gamepadButtons();

    // Whether queued events wait for a later frame.
    bool hasQueuedEvents() const { return !_queue.empty(); }
    // Whether the pointer, a key or a gamepad button is held down now.
    bool anythingHeld() const { return _held || !_keysHeld.empty() || !_buttonsHeld.empty(); }

    // Engine: applies the queued events, `dt` seconds after the last frame. A
    // press and release queued for the same frame are split so that the press
    // is seen on its own frame first. Keys and gamepad buttons are pressed one
    // a frame: a second press queued for the same frame (four quick taps of an
    // arrow, Right then Enter) waits for the next one, so every press acts, in
    // order. Shift, Ctrl, Alt and the system key do not count as presses.
    void beginFrame(double dt = 0);

private:
    // The action a key event asks for, with the modifiers held now; none for
    // a system repeat of a key whose action does not repeat.
    std::optional<Action> keyAction(const InputEvent& e) const;
    // Whether a key event is a press of its own, one a frame: a new press of
    // a key other than a modifier, or a system repeat that moves.
    bool isKeyPress(const InputEvent& e) const;
    void buttonActions(const std::string& button);
    void fire(Action a) { _actions[static_cast<size_t>(a)] = true; _steering = _keysUsed = true; }

    std::vector<InputEvent> _queue;
    bool _pressed = false, _released = false, _held = false;
    Vec2f _position;
    Vec2f _wheel, _wheelPosition;
    std::set<std::string> _keysDown, _keysHeld, _buttonsDown, _buttonsHeld;
    std::string _typed;
    std::array<bool, ActionCount> _actions{};
    bool _steering = false;
    bool _keysUsed = false;
    // The gamepad direction held longest, and how long until it repeats.
    std::string _repeating;
    double _repeatIn = 0;
};

} // namespace engine
