/*
 * Turns SDL's controller events into named button presses and releases for the engine. `handle`
 * finds the pad by its joystick id and updates that pad's state. Face buttons go straight to the
 * engine, while directions are merged: `sendDirections` combines the D-pad and stick of all pads,
 * compares the result with `_held` and sends only the changes. A change to a pad's directions must
 * therefore be followed by `sendDirections`.
 */
#include "platform/sdl/gamepads.h"

#include "engine/input.h"
#include "engine/log.h"

namespace platform {

namespace {

// Indexed by Direction, so the order must match that enum and the numbers `dpadDirection` returns.
const char* const DirectionNames[] = {"Up", "Down", "Left", "Right"};

// The engine's name of a controller button; null for the ones the game leaves alone.
const char* buttonName(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "A";
    case SDL_CONTROLLER_BUTTON_B: return "B";
    case SDL_CONTROLLER_BUTTON_X: return "X";
    case SDL_CONTROLLER_BUTTON_Y: return "Y";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    default: return nullptr;
    }
}

int dpadDirection(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 0;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 2;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 3;
    default: return -1;
    }
}

} // namespace

Gamepads::~Gamepads() {
    for (auto& [id, pad] : _pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

void Gamepads::open(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        engine::Log::warn("Platform", std::string("cannot open the game controller: ") + SDL_GetError());
        return;
    }
    // Added events name a device index, which can shift as controllers come and go; later events
    // carry this instance id, so it is the key.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (_pads.count(id)) { // already open: SDL reports controllers present at start twice
        // SDL counts opens of the same controller, so this gives back only the extra one and the
        // stored pointer stays valid.
        SDL_GameControllerClose(c);
        return;
    }
    _pads[id].controller = c;
    const char* name = SDL_GameControllerName(c);
    engine::Log::info("Platform", std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void Gamepads::close(SDL_JoystickID id, engine::Input& in) {
    auto it = _pads.find(id);
    if (it == _pads.end()) return;
    // What it held is let go, so nothing stays pressed or repeats.
    for (auto& [button, down] : it->second.buttons)
        if (down)
            if (const char* name = buttonName(button)) in.buttonUp(name);
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    _pads.erase(it);
    // Must follow the erase: the directions are then worked out without this pad, and one that
    // another pad still holds stays pressed.
    sendDirections(in);
    engine::Log::info("Platform", "game controller disconnected");
}

// Between the two limits the old state stays, so a stick trembling near one doesn't flicker. At
// 20000 right is held, at 12000 it still is, at 9000 it is let go.
void Gamepads::stickAxis(Pad& pad, bool vertical, int value) {
    int negative = vertical ? Up : Left, positive = vertical ? Down : Right; // SDL's y grows downwards
    auto lean = [&](int dir, int amount) {
        if (amount >= StickPress) pad.stick[static_cast<size_t>(dir)] = true;
        else if (amount < StickRelease) pad.stick[static_cast<size_t>(dir)] = false;
    };
    // Both sides are updated each time: at -20000 left gets 20000 and is pressed, while right gets
    // -20000 and is released, even when the stick jumps across without passing the centre.
    lean(negative, -value);
    lean(positive, value);
}

void Gamepads::sendDirections(engine::Input& in) {
    for (int d = 0; d < DirectionCount; ++d) {
        bool held = false;
        for (auto& [id, pad] : _pads) held = held || pad.dpad[static_cast<size_t>(d)] || pad.stick[static_cast<size_t>(d)];
        // Pressing D-pad up while the stick already holds up sends no second press, and up is
        // released only when both have let go.
        if (held == _held[static_cast<size_t>(d)]) continue;
        _held[static_cast<size_t>(d)] = held;
        if (held) in.buttonDown(DirectionNames[d]);
        else in.buttonUp(DirectionNames[d]);
    }
}

bool Gamepads::handle(const SDL_Event& e, engine::Input& in) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which, in); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = _pads.find(e.cbutton.which);
        // Still a controller event, so it counts as taken even though no open pad has this id.
        if (it == _pads.end()) return true;
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (int d = dpadDirection(e.cbutton.button); d >= 0) {
            it->second.dpad[static_cast<size_t>(d)] = down;
            sendDirections(in);
        } else if (const char* name = buttonName(e.cbutton.button)) {
            it->second.buttons[e.cbutton.button] = down;
            if (down) in.buttonDown(name);
            else in.buttonUp(name);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = _pads.find(e.caxis.which);
        if (it == _pads.end()) return true;
        // Other axes, such as the right stick and the triggers, are taken but change nothing.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            stickAxis(it->second, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY, e.caxis.value);
            sendDirections(in);
        }
        return true;
    }
    default: return false;
    }
}

} // namespace platform
