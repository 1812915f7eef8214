/*
 * Checks each frame whether a level is being played and hands the keep-screen-on service only
 * changes of that answer; losing focus or disabling the component releases the screen at once.
 */
#include "game/ui/screen_awake.h"

#include "engine/engine.h"
#include "game/board/map.h"

namespace game {

bool ScreenAwake::playing() const {
    const Map* map = Map::ins;
    if (!map || !engine().hasFocus()) return false;
    return map->mapState == MapState::playing || map->mapState == MapState::eating || map->mapState == MapState::moving;
}

void ScreenAwake::keepOn(bool on) {
    if (on == _on) return;
    _on = on;
    engine().services().keepScreenOn(on);
}

void ScreenAwake::update() { keepOn(playing()); }

void ScreenAwake::onApplicationFocus(bool hasFocus) { keepOn(hasFocus && playing()); }

void ScreenAwake::onDisable() { keepOn(false); }

} // namespace game
