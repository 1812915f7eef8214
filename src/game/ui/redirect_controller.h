#pragma once
// Turns a redirect code, left in one slot for the whole run, into a scene
// change on the next frame. The codes are the Redirect constants of Const.
#include <string>

#include "engine/component.h"
#include "game/level/game_config.h"

namespace game {

class RedirectController : public engine::Component {
public:
    // The pending code; "none" when there is nothing to do.
    static std::string& REDIRECT_BY_EVENT;

    // "open_message" goes to the menu; the other known codes only clear
    // the slot, and a text that is not a code stays there untouched.
    void update() override;
};

} // namespace game
