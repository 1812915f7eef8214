/*
 * Polls the shared redirect slot each frame and empties it after a known code, so one request acts
 * once.
 */
#include "game/ui/redirect_controller.h"

#include "game/ui/scene_flow.h"

namespace game {

// The slot is cleared even when no loading screen exists, so a menu request made then is dropped
// and not kept for later.
void RedirectController::update() {
    const std::string& code = REDIRECT_BY_EVENT;
    if (code == Const::RedirectOpenMessage) {
        // The loading screen stays put when the menu is already showing.
        if (LoadingScene* screen = LoadingScene::loadingScreen) screen->loadMain();
        REDIRECT_BY_EVENT = Const::RedirectNone;
        return;
    }
    for (const char* cleared : {Const::RedirectOpenStore, Const::RedirectOpenEvent, Const::RedirectOpenEventReward,
                                Const::RedirectOpenStoreItem, Const::RedirectOpenStoreUI, Const::RedirectOpenStoreCoin,
                                Const::RedirectOpenStoreOther}) {
        if (code == cleared) {
            REDIRECT_BY_EVENT = Const::RedirectNone;
            return;
        }
    }
}

} // namespace game
