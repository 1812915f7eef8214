/*
 * Quits only when the main scene is active on Android; in other cases RateNow() just opens the
 * store page and the game keeps running.
 */
#include "game/ui/rate_popup.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/ads/api.h"
#include "game/ui/scene_flow.h"

namespace game {

void RatePopup::RateNow() {
    HandleQuitApp();
    API::OpenRateGame();
}

void RatePopup::HandleQuitApp() {
    engine::Scene* active = engine().scenes().activeScene();
    if (active && active->name() == MainSceneName && engine().services().isAndroid()) engine().services().quit();
}

} // namespace game
