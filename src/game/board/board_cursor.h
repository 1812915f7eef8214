#pragma once
// The board's cursor for keys and gamepads: a ring on one tile, moved by the
// arrows, WASD, the D-pad or the stick. It shows on the first key or button
// press on the board and hides while the pointer is in use. Enter, Space or
// A is a tap on its cell; H or X, R or Y and P or Start are clicks of the
// hint, shuffle and pause buttons. While a popup is open over the board it
// neither moves nor acts.
#include <vector>

#include "engine/component.h"
#include "game/board/cursor_step.h"
#include "game/board/vec2.h"

namespace engine {
class Button;
}

namespace game {

class Map;

class BoardCursor : public engine::Component {
public:
    // How many cells across the ring's picture spans: the frame sits just
    // outside the tile's plate, its corner marks further out.
    static constexpr float RingSpan = 1.36f;
    // Drawn over the tiles and the hint's ring, under the path of a removed pair.
    static constexpr int RingOrder = 950;

    Map* map = nullptr;
    engine::GameObject* ring = nullptr; // the ring's picture, moved onto the cursor's cell
    engine::Button* hintButton = nullptr;
    engine::Button* shuffleButton = nullptr;
    engine::Button* pauseButton = nullptr;
    // The popups over the board (their full-screen containers): while one is
    // active the board takes no keys.
    std::vector<engine::GameObject*> popups;

    // The cell the cursor stands on; none until it first shows.
    const Cell& cell() const { return _cell; }
    // Whether the ring is on screen.
    bool shown() const;
    bool popupOpen() const;

    void update() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void step(CursorStep direction);
    static void click(engine::Button* button);
    Cell _cell;
    bool _showing = false; // shown by a key, and no pointer press since
};

} // namespace game
