#pragma once
// The screen stays on while a level is being played: the board taking taps or
// a turn under way. A pause, a result, a question, the menu or a hidden
// application let it dim again.
#include "engine/component.h"

namespace game {

class ScreenAwake : public engine::Component {
public:
    void update() override;
    void onApplicationFocus(bool hasFocus) override;
    void onDisable() override;

private:
    // Whether the board is being played now.
    bool playing() const;
    void keepOn(bool on);
    bool _on = false;
};

} // namespace game
