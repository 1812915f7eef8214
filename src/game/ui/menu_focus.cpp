/*
 * Looks through the strip each frame until the newest open level's button exists, then hands it to
 * the navigator and stops looking.
 */
#include "game/ui/menu_focus.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/focus.h"
#include "engine/ui.h"
#include "game/level/game_config.h"
#include "game/ui/level_select.h"

namespace game {

// The lock is the first closed level, so 7 gives 6; the clamp keeps the result within 1 to
// MaxLevel.
int32_t MenuFocus::newestOpenLevel() { return std::clamp(ListLevel::level_lock, 2, GameConfig::MaxLevel + 1) - 1; }

void MenuFocus::update() {
    if (_done || !list) return;
    std::vector<Level*> levels;
    list->gameObject()->getComponentsInChildren(levels);
    int32_t newest = newestOpenLevel();
    for (Level* level : levels)
        if (level->_level == newest)
            if (auto* b = level->gameObject()->getComponent<engine::Button>()) {
                engine().navigator().prefer(b);
                _done = true;
            }
}

} // namespace game
