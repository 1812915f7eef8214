#pragma once
// Game controllers, plugged in and out while the game runs, turned into the
// engine's gamepad buttons: A, B, X, Y, Start, and the four directions from
// the D-pad or the left stick of any controller.
#include <SDL.h>

#include <array>
#include <map>

namespace engine {
class Input;
}

namespace platform {

class Gamepads {
public:
    // How far the stick must lean to hold a direction, and how far back to let it go.
    static constexpr int StickPress = 16384, StickRelease = 9830;

    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Takes the controller events among SDL's; false for every other event.
    bool handle(const SDL_Event& e, engine::Input& in);
    int connected() const { return static_cast<int>(_pads.size()); }

private:
    enum Direction { Up, Down, Left, Right, DirectionCount };
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::array<bool, DirectionCount> dpad{}, stick{};
        std::map<int, bool> buttons; // SDL button held
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id, engine::Input& in);
    void stickAxis(Pad& pad, bool vertical, int value);
    // Sends the directions whose held state changed since the last call.
    void sendDirections(engine::Input& in);

    std::map<SDL_JoystickID, Pad> _pads;
    std::array<bool, DirectionCount> _held{};
};

} // namespace platform
