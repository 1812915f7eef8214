#pragma once
// The popup that invites the player to rate the game in the store.
#include "game/ui/popup.h"

namespace game {

class RatePopup : public Popup {
public:
    // The "Rate now" button: quits first where the platform wants it, then
    // opens the game's store page.
    void RateNow();
    // On the menu of an Android phone the application is asked to end, as
    // the store takes over.
    void HandleQuitApp();
};

} // namespace game
