#include "game/board/board_cursor.h"

#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/renderers.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/game_config.h"

namespace game {

using engine::Action;

bool BoardCursor::popupOpen() const {
    for (const engine::GameObject* p : popups)
        if (p && p->activeSelf()) return true;
    return false;
}

bool BoardCursor::shown() const { return _showing && _cell && engine().input().steering() && !popupOpen(); }

void BoardCursor::click(engine::Button* button) {
    // As a tap on it: only a button the player could press now.
    if (button && button->isActiveAndEnabled() && button->interactable) button->click();
}

void BoardCursor::step(CursorStep direction) {
    if (_cell) _cell = nextCursorCell(map->MAP, *_cell, direction);
}

void BoardCursor::update() {
    engine::Input& in = engine().input();
    // The keys are the board's while no popup is open; the popups' buttons take them otherwise.
    engine().navigator().setEnabled(!map || !map->hasGrid() || popupOpen());
    if (!in.steering()) {
        _showing = false; // the pointer took over; the next key shows the cursor again
        return;
    }
    if (!map || !map->hasGrid() || popupOpen()) return;
    const bool up = in.actionPressed(Action::Up), down = in.actionPressed(Action::Down);
    const bool left = in.actionPressed(Action::Left), right = in.actionPressed(Action::Right);
    const bool confirm = in.actionPressed(Action::Confirm);
    const bool hint = in.actionPressed(Action::Hint), shuffle = in.actionPressed(Action::Shuffle);
    const bool pause = in.actionPressed(Action::Pause);
    const bool onCell = up || down || left || right || confirm;
    if (!onCell && !hint && !shuffle && !pause) return;
    if (!_showing) {
        // Back where it was left, or on the top-left tile the first time.
        _cell = _cell ? settledCursorCell(map->MAP, *_cell) : firstCursorCell(map->MAP);
        _showing = true;
        if (onCell) return; // this press only shows it
    }
    if (up) step(CursorStep::Up);
    if (down) step(CursorStep::Down);
    if (left) step(CursorStep::Left);
    if (right) step(CursorStep::Right);
    if (confirm && _cell) map->tapCell(*_cell);
    if (hint) click(hintButton);
    if (shuffle) click(shuffleButton);
    if (pause) click(pauseButton);
}

void BoardCursor::onDisable() { engine().navigator().setEnabled(true); }

void BoardCursor::lateUpdate() {
    // Removals and shifts may have emptied its cell: it keeps to a tile near it.
    if (_cell && map && map->hasGrid()) _cell = settledCursorCell(map->MAP, *_cell);
    if (!ring) return;
    bool visible = shown() && map && map->hasGrid();
    if (ring->activeSelf() != visible) ring->setActive(visible);
    if (!visible) return;
    engine::Vec3 p = map->POS(_cell->R, _cell->C);
    ring->setPosition({p.x, p.y + GameConfig::ValuePositionYBottom, p.z});
    auto* picture = ring->getComponent<engine::SpriteRenderer>();
    if (picture && picture->sprite && picture->sprite->bounds().x > 0) {
        float k = RingSpan * static_cast<float>(Map::CELL_WIDH) / picture->sprite->bounds().x;
        ring->setLocalScale({k, k, 1});
    }
}

} // namespace game
