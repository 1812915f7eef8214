#include "engine/input.h"

namespace engine {

void Input::beginFrame() {
    _pressed = _released = false;
    _keysDown.clear();
    _typed.clear();
    _wheel = {0, 0};
    size_t used = 0;
    for (; used < _queue.size(); ++used) {
        const InputEvent& e = _queue[used];
        bool stop = false;
        switch (e.type) {
        case InputEvent::Type::PointerDown:
            if (_released) { stop = true; break; } // a second tap in one frame waits
            _position = e.position;
            _pressed = _held = true;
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
        case InputEvent::Type::KeyDown:
            _keysDown.insert(e.key);
            _keysHeld.insert(e.key);
            break;
        case InputEvent::Type::KeyUp: _keysHeld.erase(e.key); break;
        case InputEvent::Type::Text: _typed += e.key; break;
        case InputEvent::Type::Wheel:
            _wheel += e.wheel;
            _wheelPosition = e.position;
            break;
        }
        if (stop) break;
    }
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<long>(used));
}

} // namespace engine
