#pragma once
// Pointer and key state for the current frame. The backend (or a script)
// queues events; the engine turns them into per-frame state at frame start.
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct InputEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Text, Wheel };
    Type type;
    Vec2f position; // screen pixels, bottom-left origin (y up)
    std::string key; // key name ("Escape", "Return", "Backspace", "A", ...) or typed text
    // Wheel notches: x to the right, y away from the user (up); fractions from touchpads.
    Vec2f wheel{0, 0};
};

class Input {
public:
    void push(InputEvent event) { _queue.push_back(std::move(event)); }
    void pointerDown(Vec2f p) { push({InputEvent::Type::PointerDown, p, {}}); }
    void pointerUp(Vec2f p) { push({InputEvent::Type::PointerUp, p, {}}); }
    void pointerMove(Vec2f p) { push({InputEvent::Type::PointerMove, p, {}}); }
    void keyDown(const std::string& k) { push({InputEvent::Type::KeyDown, {}, k}); }
    void keyUp(const std::string& k) { push({InputEvent::Type::KeyUp, {}, k}); }
    void text(const std::string& t) { push({InputEvent::Type::Text, {}, t}); }
    // The wheel turned by `notches` with the pointer at `p`.
    void wheel(Vec2f p, Vec2f notches) { push({InputEvent::Type::Wheel, p, {}, notches}); }

    // Per-frame state.
    bool pointerPressedThisFrame() const { return _pressed; }
    bool pointerReleasedThisFrame() const { return _released; }
    bool pointerHeld() const { return _held; }
    // Where the pointer is, in screen pixels from the bottom-left corner.
    Vec2f pointerPosition() const { return _position; }
    bool keyPressed(const std::string& key) const { return _keysDown.count(key) > 0; }
    bool keyHeld(const std::string& key) const { return _keysHeld.count(key) > 0; }
    const std::string& typedText() const { return _typed; }
    // Wheel notches turned this frame (zero when the wheel was still), and
    // where the pointer was when it last turned.
    Vec2f wheelDelta() const { return _wheel; }
    Vec2f wheelPosition() const { return _wheelPosition; }

    // Whether queued events wait for a later frame.
    bool hasQueuedEvents() const { return !_queue.empty(); }

    // Engine: applies the queued events. A press and release queued for the
    // same frame are split so that the press is seen on its own frame first.
    void beginFrame();

private:
    std::vector<InputEvent> _queue;
    bool _pressed = false, _released = false, _held = false;
    Vec2f _position;
    Vec2f _wheel, _wheelPosition;
    std::set<std::string> _keysDown, _keysHeld;
    std::string _typed;
};

} // namespace engine
