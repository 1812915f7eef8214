#include "game/ui/menu_focus.h"

#include "engine/focus.h"
#include "game/progress/save.h"

namespace game {

engine::Button* MenuFocus::mainAction(engine::Button* continueButton, engine::Button* playButton) {
    // The same test that shows or hides Continue as the menu starts.
    return continueButton && Save::canContinue() ? continueButton : playButton;
}

void MenuFocus::focusMainAction(engine::FocusNavigator& navigator, engine::Button* continueButton,
                                engine::Button* playButton) {
    engine::Button* main = mainAction(continueButton, playButton);
    if (!main) return;
    navigator.prefer(main);
    navigator.focus(main);
}

} // namespace game
