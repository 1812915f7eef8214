#pragma once
// Where keys and gamepads start on the menu: its main action, Continue when it
// shows (a game is saved), else Play.
namespace engine {
class Button;
class FocusNavigator;
} // namespace engine

namespace game {

class MenuFocus {
public:
    // The menu's main action now: Continue while a game can be continued, else Play.
    static engine::Button* mainAction(engine::Button* continueButton, engine::Button* playButton);
    // Gives the main action the focus, and makes it where the focus goes when
    // nothing else can take it (as when a popup over the menu closes). The menu
    // calls it as it is built, on the first start and on every way back to it,
    // so the focus never stays on a button of the scene before.
    static void focusMainAction(engine::FocusNavigator& navigator, engine::Button* continueButton,
                                engine::Button* playButton);
};

} // namespace game
