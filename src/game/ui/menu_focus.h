#pragma once
// Where keys and gamepads start on the menu: the newest open level of the strip.
#include <cstdint>

#include "engine/component.h"

namespace game {

class ListLevel;

// Once the strip has its buttons, makes the newest open level's button the
// one the focus goes to when the player first steers.
class MenuFocus : public engine::Component {
public:
    ListLevel* list = nullptr;
    // The newest open level, as the menu's Play button picks it.
    static int32_t newestOpenLevel();
    void update() override;

private:
    bool _done = false;
};

} // namespace game
